#pragma once
// Fenwit's single-document model: the one document with its path and title, New, Open, Save,
// Save As, the save question, the recent files, the command line and dropped files. The main
// frame forwards the File and Help commands here and redraws on the notifications.
#include "installer/CFenwitDoc.h"
#include "installer/RecentFileList.h"
#include "platform/FileChooser.h"
#include "platform/MessageBoxService.h"

#include <functional>
#include <string>
#include <vector>

namespace installer {

struct AppServices {
    platform::MessageBoxService& messages;
    platform::FileChooser& files;
    RecentFileStore& recentStore;
};

class CFenwitApp {
public:
    explicit CFenwitApp(AppServices services);

    CFenwitDoc& GetDocument() { return doc_; }
    // Absolute path of the open file; empty for an untitled document.
    const std::string& GetPathName() const { return pathName_; }
    // "Untitled - Fenwit", or the file's name before " - Fenwit".
    std::string GetTitle() const;
    const RecentFileList& GetRecentFiles() const { return recent_; }

    // The document was started afresh or loaded: the view rebuilds its rows from it.
    std::function<void()> onDocumentReset;
    // Title or recent files changed.
    std::function<void()> onFrameChanged;
    std::function<void()> onAbout;

    // A new document, then the file named on the command line (args without the program
    // name). False when that file cannot be opened: the program then ends.
    bool InitInstance(const std::vector<std::string>& args);

    bool OnFileNew();
    void OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();
    // A recent file that fails to load leaves the list.
    bool OnOpenRecentFile(size_t index);
    void OnDropFiles(const std::vector<std::string>& paths);
    void OnAppAbout();

    // Asks whether to save a modified document: true to go on (saved or discarded).
    bool SaveModified();
    // Opens path unless it is already the open document (which is not read again).
    bool OpenDocumentFile(const std::string& path);

private:
    enum class OpenOutcome { Opened, AlreadyOpen, Cancelled, Failed };
    OpenOutcome TryOpen(const std::string& path);
    bool SaveTo(const std::string& path);
    void StartNewDocument();
    int AskToSave();
    void Notify(const std::function<void()>& fn) const {
        if (fn) fn();
    }

    AppServices services_;
    CFenwitDoc doc_;
    std::string pathName_;
    RecentFileList recent_;
};

} // namespace installer
