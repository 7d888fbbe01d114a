#pragma once
// The open-file list ("Open File List") without its widgets: browse for a recording, list the
// folder's ".dvr" and ".mpg" files, probe ".dvr" files for their start and end, search them
// all, and the close rule. The Qt dialog (QtOpenFileDialog) shows these fields and forwards
// its events here.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <platform/FileChooser.h>

#include "player/PlayerDialogs.h"
#include "player/RecordingProbe.h"

namespace player {

using GridRow = std::array<std::string, 4>; // file name, start, end, type

class TFormOpenFile {
public:
    TFormOpenFile(platform::FileChooser& chooser, RecordingProber& prober, int videoFormat);

    void FormCreate();
    void SpeedButtonBrowseClick();
    void StringGridFileListSelectCell(int row);
    // rowDone runs after each row (the dialog repaints its grid and bar there).
    void SpeedButtonSearchClick(const std::function<void()>& rowDone = {});
    void StringGridFileListDblClick() { Choice = 1; }
    void BitBtnOkClick() { Choice = 1; }
    void BitBtnCancelClick() { Choice = 2; }
    // The modal result: 1 (OK) or 2 (cancel).
    int FormClose() const;
    // What LoadFileClick reads after the dialog.
    OpenFileChoice Result() const;

    int RowCount() const { return int(StringGridFileList.size()); }

    uint8_t Searched = 0;
    std::string Folder; // with a trailing '/'
    std::string FileName;
    int Choice = 0; // 0 none, 1 open, 2 cancel
    int VideoFormat = 0;

    std::string OpenDeviceDialogFileName;
    std::string OpenDeviceDialogFilter;
    std::string StaticTextFileName;
    std::string StaticTextStartTime;
    std::string StaticTextEndTime;
    std::string StaticTextType;
    bool TypeVisible = true; // StaticTextType and its label
    bool SearchEnabled = true;
    bool SearchBold = true;
    bool GridEnabled = true;
    bool ProgressVisible = false;
    int ProgressMax = 0;
    int ProgressPosition = 0;
    std::vector<GridRow> StringGridFileList; // row 0 holds the titles

private:
    std::optional<ProbeInfo> probe(const std::string& name);
    void fillCaptions(const std::optional<ProbeInfo>& info);
    void listFolder(bool newFolder);
    std::string typeText(const ProbeInfo& info) const;

    platform::FileChooser& chooser_;
    RecordingProber& prober_;
};

// The ".dvr" and ".mpg" files of a folder (any letter case), regular files only, sorted
// without regard to case.
std::vector<std::string> ListRecordingNames(const std::string& folder);

// "date time" of a found time, "get fault!" otherwise.
std::string ProbeTimeText(bool found, const platform::SYSTEMTIME& time);

} // namespace player
