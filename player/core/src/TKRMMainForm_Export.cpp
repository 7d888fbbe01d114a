// Export, go-to, snapshot, print, web and about: the buttons that act on the open recording
// or on the picture, and the dialogs they run.
#include <algorithm>
#include <cerrno>

#include <readers/IndexFileName.h>

#include <platform/ConfirmReplace.h>
#include <platform/File.h>
#include <platform/FileChooser.h>
#include <platform/FileSystem.h>
#include <platform/JpegWriter.h>
#include <platform/PrinterService.h>
#include <platform/UrlOpener.h>

#include "player/SnapshotName.h"
#include "player/TFormGotoDT.h"
#include "player/TFormSaveRecordFile.h"
#include "player/TKRMMainForm.h"
#include "player/TVeltLogoForm.h"
#include "player/player_texts.h"

namespace player {
namespace {
// A top-down picture as a bottom-up DIB with 4-byte rows, the form the printer takes.
struct DibPicture {
    std::vector<uint8_t> bits;
    platform::PictureView view;

    explicit DibPicture(const platform::BgrImage& image) {
        const int stride = platform::dibStride(image.width);
        bits.assign(size_t(stride) * size_t(std::max(image.height, 0)), 0);
        for (int row = 0; row < image.height; ++row)
            std::copy_n(
                image.pixels.begin() + std::ptrdiff_t(size_t(row) * image.stride()), image.stride(),
                bits.begin() + std::ptrdiff_t(size_t(image.height - 1 - row) * size_t(stride)));
        view = {bits.data(), bits.size(), image.width, image.height, stride};
    }
};
// The program's own message, then the file and why (empty: the message alone).
std::string withReason(const char* message, const std::string& reason) {
    return reason.empty() ? std::string(message) : std::string(message) + "\n\n" + reason;
}
} // namespace

std::vector<std::string> TKRMMainForm::recordingInUse() const {
    const CVImageData& source = *ActiveImageData.get();
    std::vector<std::string> inUse{source.FileName};
    if (OpenFileType == kKindMpg) inUse.push_back(IndexFileNameFor(source.FileName));
    return inUse;
}

void TKRMMainForm::Record() {
    if (Exporting.load() == 0) {
        if (SetupRecordExport()) {
            bool opened = false;
            {
                std::lock_guard sourceLock(FrameSourceMutex);
                opened = ActiveImageData->OpenRecordFile();
            }
            if (opened) {
                PlayCommand = kCommandPlay;
                ActiveImageData->Speed = 1;
                StaticTextSpeed.Caption = texts::kOneX;
                Shape1.Width = 0;
                Shape1.Left = ProgressBarTime.Position * ProgressBarTime.Width /
                                  std::max(ProgressBarTime.Max, 1) +
                              ProgressBarTime.Left;
                Exporting = 1;
            } else {
                // Appending to a file that is not there would fail frame after frame unseen.
                DisplayOn = 1;
                showMessage(
                    texts::kError,
                    withReason(texts::kCannotCreateFile, ActiveImageData->RecordFileError()),
                    platform::MB_OK);
            }
        } else {
            DisplayOn = 1;
        }
        if (Exporting.load() && !Playing.load()) {
            drawButtonActive(skin::kEntryPlay);
            PlayClick();
        }
    } else {
        Exporting = 0;
        endExport();
        DisplayOn = 1;
    }
    setLatch(skin::kEntryRecord, Exporting.load() != 0);
    controlsChanged();
}

// The export's file takes its name now; when it cannot (or writing it failed on the way), the
// user is told which file and why, and that an old file there was left as it was.
void TKRMMainForm::endExport() {
    std::string error;
    {
        std::lock_guard sourceLock(FrameSourceMutex);
        ActiveImageData->CloseRecordFile();
        error = ActiveImageData->RecordFileError();
    }
    if (error.empty()) return;
    // The buttons show the export ended before the message holds the window.
    setLatch(skin::kEntryRecord, false);
    controlsChanged();
    showMessage(texts::kError, withReason(texts::kCannotCreateFile, error), platform::MB_OK);
}

void TKRMMainForm::presetExportChannels(TFormSaveRecordFile& dialog) const {
    const int side = SplitSide.load();
    for (int n = 1; n <= 16; ++n) {
        bool shown = false;
        if (side == 1)
            shown = n == SingleChannel.load();
        else
            for (int cell = 0; cell < side * side; ++cell)
                shown = shown || ChannelOfCell(cell) == n - 1;
        dialog.CheckBox[size_t(n)] = {shown, shown};
    }
}

bool TKRMMainForm::SetupRecordExport() {
    if (!FileOpen.load()) {
        showMessage(texts::kWarning, texts::kNoOpenFile, platform::MB_OK);
        return false;
    }
    HaltPlayback();
    ExportSource summary;
    {
        std::lock_guard sourceLock(FrameSourceMutex);
        summary.StartTime = ActiveImageData->StartTime;
        summary.EndTime = ActiveImageData->EndTime;
        summary.TypeText = ExportTypeText(OpenFileType, ActiveImageData->FileType);
        summary.InUse = recordingInUse();
    }
    TFormSaveRecordFile dialog(std::move(summary),
                               {services_.Chooser, services_.MessageBox, nullptr});
    dialog.FormCreate();
    dialog.Folder = ExeFolder;
    dialog.StaticTextRecordFileName += ExeFolder;
    dialog.LabeledEditFileName = ExeFolder;
    dialog.LabeledEditFileNameChange();
    presetExportChannels(dialog);
    if (services_.Export == nullptr || !services_.Export->Run(dialog) ||
        IsEmptyExportName(dialog.LabeledEditFileName))
        return false;
    for (int n = 1; n <= 16; ++n)
        ExportChannels[size_t(n)] = dialog.CheckBox[size_t(n)].Checked ? 1 : 0;
    DisplayOn = dialog.CheckBoxDisplay.Checked ? 0 : 1;
    std::lock_guard sourceLock(FrameSourceMutex);
    ActiveImageData->RecordFileName = dialog.LabeledEditFileName;
    return true;
}

void TKRMMainForm::GotoClick() {
    if (!FileOpen.load()) return;
    HaltPlayback();
    TFormGotoDT dialog;
    {
        std::lock_guard sourceLock(FrameSourceMutex);
        dialog.FormCreate(ActiveImageData->StartTimeFound != 0, ActiveImageData->CurrentTime);
    }
    if (services_.Goto == nullptr || !services_.Goto->Run(dialog)) return;
    int found = 0;
    {
        std::lock_guard sourceLock(FrameSourceMutex);
        CVImageData& source = *ActiveImageData.get();
        source.TargetTime = dialog.Target(source.TargetTime);
        const platform::SYSTEMTIME target = source.TargetTime;
        found = source.seek_datatime(&target);
        PacingReset = true;
    }
    if (found == 1) {
        Playing = 0;
        drawButtonActive(skin::kEntryPlay);
        PlayClick();
    } else {
        showMessage(texts::kWarning, found == 0 ? texts::kFindFail : texts::kTargetNotInFile,
                    platform::MB_OK);
    }
    controlsChanged();
}

void TKRMMainForm::SaveJPGClick() {
    SnapshotCaption = 1;
    OnMessage(WM_PAINT, 0, 0);
    std::optional<std::vector<uint8_t>> jpeg;
    if (services_.Grabber) {
        const platform::BgrImage panel =
            services_.Grabber->GrabVideoPanel(PaintBoxImage.Width + 5, PaintBoxImage.Height);
        if (panel.width > 0 && panel.height > 0) jpeg = platform::JpegWriter().encode(panel, 90);
    }
    if (jpeg && services_.Chooser) {
        platform::FileDialogRequest request;
        request.mode = platform::FileDialogRequest::Mode::Save;
        request.filter = texts::kSaveJpegFilter;
        if (const auto chosen = services_.Chooser->choose(request))
            writeSnapshot(SnapshotFileName(chosen->path), *jpeg);
    }
    SnapshotCaption = 0;
    controlsChanged();
}

bool TKRMMainForm::writeSnapshot(const std::string& path, const std::vector<uint8_t>& jpeg) {
    // Never over the recording being played, and that is said before anything is asked.
    platform::FileSystem& files = platform::FileSystem::posix();
    std::vector<platform::FileIdentity> refused;
    {
        std::lock_guard sourceLock(FrameSourceMutex);
        if (FileOpen.load())
            for (const std::string& used : recordingInUse())
                if (const auto identity = files.identityOf(used)) refused.push_back(*identity);
    }
    const auto target = files.identityOf(path);
    if (target && std::find(refused.begin(), refused.end(), *target) != refused.end()) {
        showMessage(texts::kError, texts::kFileInUse, platform::MB_OK);
        return false;
    }
    // The upper-cased name is the file written, which the dialog did not ask about.
    if (services_.MessageBox &&
        !platform::confirmReplace(files, *services_.MessageBox, texts::kConfirmSaveAs, path))
        return false;
    // Written aside and renamed over the old picture only when whole (the save policy).
    platform::File file;
    uint32_t written = 0;
    if (file.beginSave(path, 0666, refused) &&
        file.write(jpeg.data(), uint32_t(jpeg.size()), &written) && file.commitSave())
        return true;
    const bool inUse = file.lastError() == EBUSY;
    const std::string reason = file.lastErrorText();
    file.close(); // its temporary file is gone before the user is told
    if (inUse)
        showMessage(texts::kError, texts::kFileInUse, platform::MB_OK);
    else
        showMessage(texts::kError, withReason(texts::kCannotCreateFile, reason), platform::MB_OK);
    return false;
}

void TKRMMainForm::PrintClick() {
    HaltPlayback();
    if (!FileOpen.load() || services_.Printer == nullptr || !services_.Printer->runPrintDialog())
        return;
    OnMessage(WM_PAINT, 0, 0);
    sleepUi(100);
    const platform::BgrImage window =
        services_.Grabber ? services_.Grabber->GrabWindow() : platform::BgrImage{};
    if (!services_.Printer->hasDefaultPrinter()) {
        if (services_.MessageBox) services_.MessageBox->beep(platform::MB_ICONWARNING);
        showMessage(texts::kWarning, texts::kNoDefaultPrinter,
                    platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    const DibPicture picture(window);
    services_.Printer->printLandscape(picture.view);
}

void TKRMMainForm::OpenWebClick() {
    // Only http and https addresses open (the opener refuses the rest), never through a shell.
    if (!WebAddress.empty() && services_.Web != nullptr) services_.Web->openUrl(WebAddress);
}

void TKRMMainForm::About1Click() {
    TVeltLogoForm dialog;
    dialog.FormCreate(services_.ExeFolder, ProgramVersion());
    if (services_.About) services_.About->Run(dialog);
}

} // namespace player
