#pragma once
// TFormSaveRecordFile ("Save Record File Menu"), the export dialog, as a plain class: the
// channel boxes, "No Display", the export file name and the recording's start and end time.
// The Qt dialog shows it and forwards its clicks; tests drive it directly.
//
// An export target is refused when it is the recording being played or its index (the same
// file by device and inode, so links and other spellings are caught too), after the
// extension was added; an existing file is replaced only when the user says so, as the save
// dialogs ask.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <platform/SystemTime.h>

namespace platform {
class FileChooser;
class FileSystem;
class MessageBoxService;
} // namespace platform

namespace player {

struct CheckBoxControl {
    bool Enabled = true;
    bool Checked = false;
};

// What the dialog knows of the open recording.
struct ExportSource {
    platform::SYSTEMTIME StartTime{};
    platform::SYSTEMTIME EndTime{};
    std::string TypeText;           // "DVR", "MPG" or "DAT": extension and filter
    std::vector<std::string> InUse; // the recording and its index: never an export target
};

// The export's type text: the source's FileType, except that a ".dat" recording (whose source
// says "DVR") exports to ".dat", as its records are JPEG frames.
std::string ExportTypeText(int recordingKind, const std::string& fileType);

// An export name that names no file: empty, or a folder (ends with a separator).
bool IsEmptyExportName(const std::string& name);

class TFormSaveRecordFile {
public:
    struct Services {
        platform::FileChooser* Chooser = nullptr;
        platform::MessageBoxService* MessageBox = nullptr;
        platform::FileSystem* Files = nullptr; // null: the real file system
    };

    TFormSaveRecordFile(ExportSource source, Services services);

    void FormCreate();
    void BrowseClick();
    void SpeedButtonAllChClick();
    void SpeedButtonClearChClick();
    void LabeledEditFileNameChange();
    // OK: completes the extension and checks the target. False when the target was refused
    // (the name is emptied and the dialog stays open) or is a file the user chose not to
    // replace (the dialog stays open).
    bool BitBtnOKClick();

    // True when path is the recording or its index (through links too).
    bool IsInUse(const std::string& path) const;

    // The controls; CheckBox[1] to CheckBox[16] are "CH1" to "CH16" (entry 0 is unused).
    std::array<CheckBoxControl, 17> CheckBox{};
    CheckBoxControl CheckBoxDisplay;
    std::string LabeledEditFileName;
    std::string StaticTextRecordFileName;
    std::string StaticTextStart;
    std::string StaticTextEnd;
    std::string SaveDialogFilter;

    // FILETIME ticks of the shown start and end (0: not shown).
    uint64_t StartDateTime = 0;
    uint64_t EndDateTime = 0;
    std::string Folder; // given by the caller: where the save dialog starts

    const ExportSource& Source() const { return source_; }

private:
    bool refuseInUse(std::string& name);
    bool confirmReplace(const std::string& name) const;

    ExportSource source_;
    Services services_;
};

} // namespace player
