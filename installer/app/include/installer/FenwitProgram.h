#pragma once
// The whole program `Fenwit` (the work of `CFenwitApp::InitInstance` on Qt): the services, the
// document model, the main frame and the view, wired together. Any service left null in
// FenwitServices gets its Qt form; tests pass scripted ones.
#include "installer/CFenwitApp.h"
#include "installer/CFenwitView.h"
#include "installer/CMainFrame.h"
#include "platform/EventLoop.h"

#include <memory>
#include <string>
#include <vector>

namespace installer {

struct FenwitServices {
    platform::MessageBoxService* messages = nullptr;
    platform::FileChooser* files = nullptr;
    platform::ClipboardService* clipboard = nullptr;
    platform::UrlOpener* urls = nullptr;
    RecentFileStore* recentStore = nullptr;
    ExchangeRunner* exchanges = nullptr;
    ViewDialogs* dialogs = nullptr;
};

class FenwitProgram {
public:
    FenwitProgram(platform::EventLoop& loop, FenwitServices services = {});
    ~FenwitProgram();

    // Shows the window, then opens the file named on the command line; one that cannot be
    // opened is reported over the window and leaves a new document. True: the program runs.
    bool InitInstance(const std::vector<std::string>& args);

    CMainFrame& GetMainFrame() { return *frame_; }
    CFenwitApp& GetApp() { return *app_; }
    CFenwitView& GetView() { return *view_; }

private:
    struct Defaults;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<Defaults> defaults_;
    std::unique_ptr<CFenwitApp> app_;
    std::unique_ptr<CFenwitView> view_;
};

} // namespace installer
