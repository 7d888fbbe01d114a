/*
 * Keeps the one document, its path and the recent files in step. The command line, the Open
 * dialog, the recent files and dropped files all load through TryOpen, and both save commands
 * write through SaveTo. These two change the path and the recent list only after the document
 * reports success, and then notify the view and the frame. An empty path means an untitled
 * document, which sends Save on to Save As.
 */
#include "installer/CFenwitApp.h"

#include "installer/FenwitCommands.h"
#include "installer/InstallerTexts.h"
#include "platform/ConfirmReplace.h"
#include "platform/FileSystem.h"

#include <filesystem>

namespace installer {

namespace {

std::string absolutePath(const std::string& path) {
    std::error_code error;
    // The error_code overload reports a failure without throwing, and the text is then used as
    // given. Normalizing works on the text alone: "/a/b/../c.fwp" becomes "/a/c.fwp".
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// The same file under either name, or the same text when either is missing.
bool sameFile(const std::string& a, const std::string& b) {
    return a == b || platform::FileSystem::posix().sameFile(a, b);
}

platform::FileDialogRequest fileRequest(platform::FileDialogRequest::Mode mode,
                                        const char* caption) {
    platform::FileDialogRequest request;
    request.mode = mode;
    request.caption = caption;
    request.filter = std::string(texts::kFileFilter);
    request.defaultExtension = std::string(texts::kFileExtension);
    return request;
}

} // namespace

// AppServices holds references, so the services must outlive this object.
CFenwitApp::CFenwitApp(AppServices services)
    : services_(services), recent_(services.recentStore, size_t(kRecentFileCount)) {}

std::string CFenwitApp::GetTitle() const {
    const std::string name = pathName_.empty()
                                 ? std::string(texts::kUntitled)
                                 : std::filesystem::path(pathName_).filename().string();
    return name + " - " + std::string(texts::kAppTitle);
}

bool CFenwitApp::InitInstance(const std::vector<std::string>& args) {
    StartNewDocument();
    // Only the first argument is opened. The new document is already in place by then, so the
    // callbacks should be set before this call.
    return args.empty() || OpenDocumentFile(args.front());
}

bool CFenwitApp::OnFileNew() {
    if (!SaveModified()) return false;
    StartNewDocument();
    return true;
}

void CFenwitApp::StartNewDocument() {
    doc_.OnNewDocument();
    pathName_.clear();
    // The callbacks run after both the document and the path are cleared, since the view rebuilds
    // from the one and the title is made from the other.
    Notify(onDocumentReset);
    Notify(onFrameChanged);
}

// The chosen file may be the open, modified document: Yes saves it through Save As, No starts
// a new document so that the file is read afresh, Cancel keeps everything.
void CFenwitApp::OnFileOpen() {
    platform::FileDialogRequest request =
        fileRequest(platform::FileDialogRequest::Mode::Open, "Open");
    request.fileMustExist = true;
    const auto chosen = services_.files.choose(request);
    if (!chosen) return;
    const std::string path = absolutePath(chosen->path);
    // TryOpen would answer AlreadyOpen for this file and leave the edits in place, so the case is
    // settled first. After No the path is empty, the file no longer matches and is read from disk.
    if (!pathName_.empty() && sameFile(path, pathName_) && doc_.IsModified()) {
        const int answer = AskToSave();
        if (answer == platform::IDCANCEL) return;
        if (answer == platform::IDYES && !OnFileSaveAs()) return;
        if (answer == platform::IDNO) StartNewDocument();
    }
    OpenDocumentFile(path);
}

bool CFenwitApp::OnFileSave() { return pathName_.empty() ? OnFileSaveAs() : SaveTo(pathName_); }

bool CFenwitApp::OnFileSaveAs() {
    platform::FileDialogRequest request =
        fileRequest(platform::FileDialogRequest::Mode::Save, "Save As");
    request.fileName = pathName_.empty() ? std::string(texts::kUntitled) : pathName_;
    const auto chosen = services_.files.choose(request);
    if (!chosen) return false;
    // Asked here, not by the dialog, so that the name asked about is the one written.
    const std::string path = absolutePath(chosen->path);
    // The && keeps SaveTo from running when the replacement is refused, and the refusal is
    // returned as a failed save.
    return platform::confirmReplace(platform::FileSystem::posix(), services_.messages,
                                    platform::kConfirmSaveAs, path) &&
           SaveTo(path);
}

bool CFenwitApp::SaveTo(const std::string& path) {
    std::string error;
    // A failed save keeps the old path and recent list. The false also travels back through
    // SaveModified, so New or Open stops before the unsaved document is replaced.
    if (!doc_.OnSaveDocument(path, error)) {
        services_.messages.show({std::string(texts::kAppTitle),
                                 "Failed to save document.\n\n" + error,
                                 platform::MB_OK | platform::MB_ICONWARNING});
        return false;
    }
    pathName_ = path;
    recent_.Add(path);
    Notify(onFrameChanged);
    return true;
}

bool CFenwitApp::OnOpenRecentFile(size_t index) {
    if (index >= recent_.GetPaths().size()) return false;
    // A copy, because TryOpen may reorder the list this string comes from.
    const std::string path = recent_.GetPaths()[index];
    const OpenOutcome outcome = TryOpen(path);
    if (outcome == OpenOutcome::Failed) {
        recent_.Remove(index);
        Notify(onFrameChanged);
    }
    return outcome == OpenOutcome::Opened || outcome == OpenOutcome::AlreadyOpen;
}

void CFenwitApp::OnDropFiles(const std::vector<std::string>& paths) {
    // There is one document, so each file that opens replaces the one before, and the save
    // question may come up in between.
    for (const std::string& path : paths) OpenDocumentFile(path);
}

void CFenwitApp::OnAppAbout() { Notify(onAbout); }

int CFenwitApp::AskToSave() {
    const std::string name = pathName_.empty() ? std::string(texts::kUntitled) : pathName_;
    return services_.messages.show({std::string(texts::kAppTitle), "Save changes to " + name + "?",
                                    platform::MB_YESNOCANCEL | platform::MB_ICONWARNING});
}

bool CFenwitApp::SaveModified() {
    if (!doc_.IsModified()) return true;
    switch (AskToSave()) {
    // For an untitled document this leads to Save As, and cancelling there counts as cancelling
    // the whole command.
    case platform::IDYES: return OnFileSave();
    // The document stays modified here; the caller goes on to replace it.
    case platform::IDNO: return true;
    default: return false;
    }
}

bool CFenwitApp::OpenDocumentFile(const std::string& path) {
    const OpenOutcome outcome = TryOpen(path);
    // AlreadyOpen counts as success, so naming the open file again is no error.
    return outcome == OpenOutcome::Opened || outcome == OpenOutcome::AlreadyOpen;
}

// A file that cannot be read leaves the document as it was; a damaged one leaves a new,
// untitled document, and the view is rebuilt from it.
CFenwitApp::OpenOutcome CFenwitApp::TryOpen(const std::string& requested) {
    const std::string path = absolutePath(requested);
    // Checked before the save question, so opening the current file again asks nothing and keeps
    // its edits.
    if (!pathName_.empty() && sameFile(path, pathName_)) return OpenOutcome::AlreadyOpen;
    if (!SaveModified()) return OpenOutcome::Cancelled;
    std::string error;
    bool reset = false;
    if (!doc_.OnOpenDocument(path, error, &reset)) {
        services_.messages.show({std::string(texts::kAppTitle),
                                 "Failed to open document.\n\n" + error,
                                 platform::MB_OK | platform::MB_ICONWARNING});
        // Clears the old path too, so a later Save asks for a name and does not write the empty
        // document over the earlier file.
        if (reset) StartNewDocument();
        return OpenOutcome::Failed;
    }
    pathName_ = path;
    recent_.Add(path);
    Notify(onDocumentReset);
    Notify(onFrameChanged);
    return OpenOutcome::Opened;
}

} // namespace installer
