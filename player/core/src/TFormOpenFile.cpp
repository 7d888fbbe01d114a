/*
 * Drives the dialog that picks a recording and lists its folder in a grid with start time, end
 * time and type. Browsing sets the folder, probes the chosen file and fills the name column; a
 * search then probes each row and stores the texts in the grid. Searched tells a row click whether
 * to reuse those texts or to probe the file again. Result hands over the chosen path and the
 * listed names.
 */
#include "player/TFormOpenFile.h"

#include <algorithm>
#include <filesystem>

#include <platform/AsciiCase.h>

#include "player/FrameTimeText.h"
#include "player/player_texts.h"

namespace player {
namespace {

// Only the comparison is lowercased, the names keep their case. Names that differ only in case
// count as equal, so their relative order is not fixed.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return platform::toLowerAscii(x) < platform::toLowerAscii(y);
    });
}

// The type column has a title only when the format is 0, the one setting in which the type cells
// are filled.
GridRow titles(int videoFormat) {
    return {texts::kColumnFileName, texts::kColumnStartTime, texts::kColumnEndTime,
            videoFormat == 0 ? texts::kColumnType : ""};
}

} // namespace

std::vector<std::string> ListRecordingNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The error code overloads report failure without throwing. A folder that cannot be opened
    // gives an empty list, and an error midway ends the loop with the names found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        // A separate error code keeps a failed check of one entry from ending the whole listing;
        // that entry is just skipped.
        std::error_code statusError;
        if (!it->is_regular_file(statusError)) continue;
        const std::string name = it->path().filename().string();
        if (!name.empty() && (platform::endsWithIgnoringCase(name, ".DVR") ||
                              platform::endsWithIgnoringCase(name, ".MPG")))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), lessIgnoringCase);
    return names;
}

// The fault text stands both for a time that was not found and for one that MakeFrameTime cannot
// turn into text.
std::string ProbeTimeText(bool found, const platform::SYSTEMTIME& time) {
    if (found)
        if (const auto text = MakeFrameTime(time)) return text->Date + " " + text->Time;
    return texts::kGetFault;
}

TFormOpenFile::TFormOpenFile(platform::FileChooser& chooser, RecordingProber& prober,
                             int videoFormat)
    : VideoFormat(videoFormat), chooser_(chooser), prober_(prober) {}

void TFormOpenFile::FormCreate() {
    OpenDeviceDialogFilter = texts::kOpenDeviceFilter;
    // Row 0 holds the titles and recordings start at row 1. One blank row stands in while nothing
    // is listed.
    StringGridFileList = {titles(VideoFormat), GridRow{}};
    if (VideoFormat != 0) {
        // A fixed NTSC or PAL setting: no type, and nothing to search before a browse.
        TypeVisible = false;
        SearchEnabled = false;
        GridEnabled = false;
    }
}

std::optional<ProbeInfo> TFormOpenFile::probe(const std::string& name) {
    return prober_.ProbeRecordingFile(Folder + name, VideoFormat);
}

std::string TFormOpenFile::typeText(const ProbeInfo& info) const {
    return info.IsPal ? texts::kPal : texts::kNtsc;
}

void TFormOpenFile::fillCaptions(const std::optional<ProbeInfo>& info) {
    if (!info) {
        StaticTextStartTime.clear();
        StaticTextEndTime.clear();
        StaticTextType.clear();
        return;
    }
    StaticTextStartTime = ProbeTimeText(info->StartTimeFound, info->StartTime);
    StaticTextEndTime = ProbeTimeText(info->EndTimeFound, info->EndTime);
    if (VideoFormat == 0) StaticTextType = typeText(*info);
}

void TFormOpenFile::SpeedButtonBrowseClick() {
    // Reset before the dialog opens, so even after a cancel a row click probes its file instead of
    // reading the grid.
    Searched = 0;
    platform::FileDialogRequest request;
    request.filter = OpenDeviceDialogFilter;
    request.directory = Folder;
    request.fileName = OpenDeviceDialogFileName;
    request.fileMustExist = true;
    const auto chosen = chooser_.choose(request);
    if (!chosen) return;
    const size_t slash = chosen->path.find_last_of('/');
    // The folder keeps its trailing slash, which lets Folder + name form a path: "/rec/a.dvr"
    // splits into "/rec/" and "a.dvr".
    const std::string folder = slash == std::string::npos ? "" : chosen->path.substr(0, slash + 1);
    const std::string name = chosen->path.substr(folder.size());
    const bool newFolder = folder != Folder;
    if (newFolder) SearchBold = true;
    Folder = folder;
    FileName = name;
    OpenDeviceDialogFileName = chosen->path;
    StaticTextFileName = Folder + FileName;
    fillCaptions(probe(FileName));
    listFolder(newFolder);
    SearchEnabled = true;
    GridEnabled = true;
}

void TFormOpenFile::listFolder(bool newFolder) {
    // Only the titles survive a change of folder, since the old rows' times belong to other files.
    if (newFolder) StringGridFileList = {StringGridFileList[0], GridRow{}};
    const std::vector<std::string> names = ListRecordingNames(Folder);
    if (names.empty()) return; // the grid keeps its rows
    // In the same folder the rows keep their search results.
    StringGridFileList.resize(names.size() + 1);
    // Only the name cell is rewritten; the time and type cells stay with the row number, not with
    // the name.
    for (size_t i = 0; i < names.size(); ++i) StringGridFileList[i + 1][0] = names[i];
}

void TFormOpenFile::StringGridFileListSelectCell(int row) {
    // Row 0 is the title row and cannot be selected.
    if (row < 1 || row >= RowCount()) return;
    const GridRow& cells = StringGridFileList[size_t(row)];
    FileName = cells[0];
    StaticTextFileName = OpenDeviceDialogFileName = Folder + FileName;
    // After a search the row already holds its texts, so the file is not opened again.
    if (Searched) {
        StaticTextStartTime = cells[1];
        StaticTextEndTime = cells[2];
        if (VideoFormat == 0) StaticTextType = cells[3];
        return;
    }
    fillCaptions(probe(FileName));
}

void TFormOpenFile::SpeedButtonSearchClick(const std::function<void()>& rowDone) {
    ProgressVisible = true;
    ProgressMax = RowCount() - 1;
    for (int row = 1; row < RowCount(); ++row) {
        ProgressPosition = row;
        GridRow& cells = StringGridFileList[size_t(row)];
        // Cleared before the probe, so that a file which cannot be probed shows blanks and not the
        // texts of an earlier search.
        cells[1].clear();
        cells[2].clear();
        cells[3].clear();
        if (const auto info = probe(cells[0])) {
            cells[1] = ProbeTimeText(info->StartTimeFound, info->StartTime);
            cells[2] = ProbeTimeText(info->EndTimeFound, info->EndTime);
            if (VideoFormat == 0) cells[3] = typeText(*info);
        }
        // Runs after each row, probed or not, when the row's cells and the progress position are
        // up to date.
        if (rowDone) rowDone();
    }
    SearchBold = false;
    Searched = 1;
    ProgressVisible = false;
}

// Returns 1 for an accepted dialog, which needs both Choice 1 and a file name, and 2 otherwise.
int TFormOpenFile::FormClose() const {
    return !OpenDeviceDialogFileName.empty() && Choice == 1 ? 1 : 2;
}

OpenFileChoice TFormOpenFile::Result() const {
    OpenFileChoice choice;
    choice.Accepted = FormClose() == 1;
    choice.Folder = Folder;
    choice.FileName = OpenDeviceDialogFileName;
    for (size_t row = 1; row < StringGridFileList.size(); ++row)
        if (!StringGridFileList[row][0].empty()) choice.Names.push_back(StringGridFileList[row][0]);
    return choice;
}

} // namespace player
