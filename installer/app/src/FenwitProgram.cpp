#include "installer/FenwitProgram.h"

#include "installer/CAboutDlg.h"
#include "installer/QtExchangeRunner.h"
#include "installer/QtRecentFileStore.h"
#include "installer/QtViewDialogs.h"
#include "platform/QtClipboard.h"
#include "platform/QtFileChooser.h"
#include "platform/QtMessageBox.h"
#include "platform/QtUrlOpener.h"

namespace installer {

// The Qt services made for those the caller left null.
struct FenwitProgram::Defaults {
    std::unique_ptr<platform::MessageBoxService> messages;
    std::unique_ptr<platform::FileChooser> files;
    std::unique_ptr<platform::ClipboardService> clipboard;
    std::unique_ptr<platform::UrlOpener> urls;
    std::unique_ptr<RecentFileStore> recentStore;
    std::unique_ptr<ExchangeRunner> exchanges;
    std::unique_ptr<ViewDialogs> dialogs;
};

namespace {

template <typename Interface, typename Make>
Interface& pick(Interface* given, std::unique_ptr<Interface>& made, Make make) {
    if (given) return *given;
    made = make();
    return *made;
}

} // namespace

FenwitProgram::FenwitProgram(platform::EventLoop& loop, FenwitServices services)
    : frame_(std::make_unique<CMainFrame>()), defaults_(std::make_unique<Defaults>()) {
    CMainFrame* frame = frame_.get();
    Defaults& d = *defaults_;
    auto& messages = pick(services.messages, d.messages,
                          [frame] { return std::make_unique<platform::QtMessageBox>(frame); });
    auto& files = pick(services.files, d.files,
                       [frame] { return std::make_unique<platform::QtFileChooser>(frame); });
    auto& clipboard = pick(services.clipboard, d.clipboard,
                           [] { return std::make_unique<platform::QtClipboard>(); });
    auto& urls =
        pick(services.urls, d.urls, [] { return std::make_unique<platform::QtUrlOpener>(); });
    auto& recent = pick(services.recentStore, d.recentStore,
                        [] { return std::make_unique<QtRecentFileStore>(); });
    auto& exchanges = pick(services.exchanges, d.exchanges, [&loop, frame] {
        return std::make_unique<QtExchangeRunner>(loop, frame);
    });
    auto& dialogs = pick(services.dialogs, d.dialogs, [frame, &messages, &exchanges] {
        return std::make_unique<QtViewDialogs>(frame, messages, exchanges);
    });

    app_ = std::make_unique<CFenwitApp>(AppServices{messages, files, recent});
    view_ =
        std::make_unique<CFenwitView>(app_->GetDocument(), frame->List(),
                                      ViewServices{messages, clipboard, urls, dialogs, exchanges});
    app_->onDocumentReset = [this] {
        frame_->SetIdleText({}); // it told of the list that is gone
        view_->OnUpdate();
        frame_->UpdateCommandUI();
    };
    app_->onFrameChanged = [this] { frame_->UpdateFrame(); };
    app_->onAbout = [this] {
        CAboutDlg about(frame_.get());
        about.exec();
    };
    frame->Attach(*app_, *view_);
}

// The window goes first: nothing may call into the app or the view while it is torn down.
FenwitProgram::~FenwitProgram() { frame_.reset(); }

bool FenwitProgram::InitInstance(const std::vector<std::string>& args) {
    // The window first: a file on the command line that cannot be opened (a pipe, a folder, a
    // missing file) is reported over it, and the program goes on with a new document.
    frame_->show();
    (void)app_->InitInstance(args);
    return true;
}

} // namespace installer
