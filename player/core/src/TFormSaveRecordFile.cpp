/*
 * Runs the dialog that names an export file and shows the time range of the recording. FormCreate
 * prepares the time texts and the file filter, and the name then comes from the file chooser or
 * from typing. Both routes add a missing extension and clear a name that belongs to a file in use.
 * OK also asks before an existing file is replaced. The file system, chooser and message box are
 * optional services, each with a fallback when absent.
 */
#include "player/TFormSaveRecordFile.h"

#include <platform/AsciiCase.h>
#include <platform/ConfirmReplace.h>
#include <platform/FileChooser.h>
#include <platform/FileSystem.h>
#include <platform/FileTime.h>
#include <platform/MessageBoxService.h>
#include <platform/TimeText.h>

#include "player/PlayerState.h"
#include "player/player_texts.h"

namespace player {
namespace {
std::string upper(std::string text) {
    for (char& c : text) c = platform::toUpperAscii(c);
    return text;
}

std::string lower(std::string text) {
    for (char& c : text) c = platform::toLowerAscii(c);
    return text;
}

// Both sides are uppercased, so the type "DVR" is found in "clip.dvr" as well as in "clip.DVR".
bool hasType(const std::string& name, const std::string& typeText) {
    // Appended, not "." + text: g++ 12 warns falsely (-Wrestrict) on that form at -O2.
    std::string extension = ".";
    extension += upper(typeText);
    return upper(name).find(extension) != std::string::npos;
}

// Years 2001 to 4999 only: a recorder clock left at 2000 means "not set".
bool showableDate(const platform::SYSTEMTIME& t) {
    // The day is tested against 31 whatever the month; the conversion in timeText is the further
    // test a date has to pass.
    return t.wYear >= 2001 && t.wYear <= 4999 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= 31;
}

// The time text: the date text, a blank and the time text; nothing when it does not convert.
std::optional<std::pair<uint64_t, std::string>> timeText(const platform::SYSTEMTIME& t) {
    platform::FILETIME converted;
    if (!platform::SystemTimeToFileTime(t, converted)) return std::nullopt;
    return std::pair{converted.ticks, platform::formatSystemTime(t, texts::kDateFormat) + " " +
                                          platform::formatSystemTime(t, texts::kTimeFormat)};
}
} // namespace

std::string ExportTypeText(int recordingKind, const std::string& fileType) {
    return recordingKind == kKindDat ? "DAT" : fileType;
}

// Accepts either slash as the end of a folder, so "/out/" counts as empty while "/out/a" does not.
bool IsEmptyExportName(const std::string& name) {
    return name.empty() || name.back() == '/' || name.back() == '\\';
}

TFormSaveRecordFile::TFormSaveRecordFile(ExportSource source, Services services)
    : StaticTextRecordFileName(texts::kRecordFileNameLabel), source_(std::move(source)),
      services_(services) {}

void TFormSaveRecordFile::FormCreate() {
    StaticTextStart.clear();
    StaticTextEnd.clear();
    // The start date decides for both texts: if it is not showable, the end time is not tried
    // either and both stay blank. StartDateTime and EndDateTime are written only when their own
    // conversion succeeds.
    if (showableDate(source_.StartTime)) {
        if (const auto start = timeText(source_.StartTime)) {
            StartDateTime = start->first;
            StaticTextStart = start->second;
        }
        if (const auto end = timeText(source_.EndTime)) {
            EndDateTime = end->first;
            StaticTextEnd = end->second;
        }
    }
    SaveDialogFilter = source_.TypeText + texts::kFilesFilter + lower(source_.TypeText);
}

bool TFormSaveRecordFile::IsInUse(const std::string& path) const {
    platform::FileSystem& files =
        services_.Files ? *services_.Files : platform::FileSystem::posix();
    // Files are compared by identity and not by the text of their paths. A target without an
    // identity cannot match a source, so it counts as not in use.
    const auto target = files.identityOf(path);
    if (!target) return false;
    // Blank entries in the list are skipped before any lookup.
    for (const std::string& used : source_.InUse)
        if (!used.empty() && files.identityOf(used) == target) return true;
    return false;
}

// Clears the caller's string when the file is in use, so the refused name cannot be used
// afterwards. This happens even without a message box to report it.
bool TFormSaveRecordFile::refuseInUse(std::string& name) {
    if (!IsInUse(name)) return false;
    if (services_.MessageBox)
        services_.MessageBox->show({texts::kError, texts::kFileInUse, platform::MB_OK});
    name.clear();
    return true;
}

void TFormSaveRecordFile::BrowseClick() {
    if (services_.Chooser == nullptr) return;
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogRequest::Mode::Save;
    request.directory = Folder;
    request.filter = SaveDialogFilter;
    const auto chosen = services_.Chooser->choose(request);
    if (!chosen) return;
    std::string name = chosen->path;
    // The chooser route adds the type in lower case: with the type "DVR", "/out/clip" becomes
    // "/out/clip.dvr".
    if (!hasType(name, source_.TypeText)) name.append(".").append(lower(source_.TypeText));
    // The result is not needed here: a refused name comes back empty, and the field and its label
    // are then set from that empty string.
    refuseInUse(name);
    LabeledEditFileName = name;
    StaticTextRecordFileName = std::string(texts::kRecordFileNameLabel) + " " + name;
}

void TFormSaveRecordFile::LabeledEditFileNameChange() {
    StaticTextRecordFileName = std::string(texts::kRecordFileNameLabel) + " " + LabeledEditFileName;
}

bool TFormSaveRecordFile::BitBtnOKClick() {
    // A folder is no file name: appending the extension would make a hidden ".DVR" file.
    if (IsEmptyExportName(LabeledEditFileName)) return true;
    if (!hasType(LabeledEditFileName, source_.TypeText))
        LabeledEditFileName += "." + source_.TypeText;
    // Checked after the extension is added, because the completed name is the one that may match a
    // file in use.
    if (refuseInUse(LabeledEditFileName)) {
        LabeledEditFileNameChange();
        return false;
    }
    // The label is rebuilt here because the extension may have just been added to the field.
    LabeledEditFileNameChange();
    return confirmReplace(LabeledEditFileName);
}

// Without a message box there is nobody to ask, so the answer is yes.
bool TFormSaveRecordFile::confirmReplace(const std::string& name) const {
    platform::FileSystem& files =
        services_.Files ? *services_.Files : platform::FileSystem::posix();
    return services_.MessageBox == nullptr ||
           platform::confirmReplace(files, *services_.MessageBox, texts::kConfirmSaveAs, name);
}

void TFormSaveRecordFile::SpeedButtonAllChClick() {
    // Boxes are numbered from 1 to 16 like the channels on screen. Disabled boxes keep their
    // state.
    for (int n = 1; n <= 16; ++n)
        if (CheckBox[size_t(n)].Enabled) CheckBox[size_t(n)].Checked = true;
}

void TFormSaveRecordFile::SpeedButtonClearChClick() {
    for (int n = 1; n <= 16; ++n)
        if (CheckBox[size_t(n)].Enabled) CheckBox[size_t(n)].Checked = false;
}

} // namespace player
