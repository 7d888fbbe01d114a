// WinMain of the player: the application object, the main form and its window, the message
// loop. An exception that reaches here is shown and the program still returns 0.
#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include <exception>
#include <filesystem>
#include <string>

#include <platform/Paths.h>
#include <platform/QtEventLoop.h>
#include <platform/QtFileChooser.h>
#include <platform/QtMessageBox.h>
#include <platform/QtPrinter.h>
#include <platform/QtUrlOpener.h>
#include <platform/StopSignals.h>
#include <platform/TopDownCloser.h>
#include <player/CommandLinePath.h>
#include <player/FrameSourceFactory.h>
#include <player/TKRMMainForm.h>

#include "AboutWindow.h"
#include "GotoWindow.h"
#include "KrmMainWindow.h"
#include "SaveRecordFileWindow.h"
#include "QtOpenFileDialog.h"
#include "QtSetupDialog.h"
#include "VistrelIcon.h"

namespace {
// The command line after the program name, as one text.
std::string commandLineOf(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text;
}

// GetSystemMetrics for the skin's window size.
skin::ScreenMetrics screenMetrics() {
    skin::ScreenMetrics metrics;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        metrics.CxScreen = screen->geometry().width();
        metrics.CyScreen = screen->geometry().height();
        metrics.CxMaximized = screen->availableGeometry().width();
        metrics.CyMaximized = screen->availableGeometry().height();
    }
    return metrics;
}

int runPlayer(QApplication& application, const std::string& commandLine) {
    // Caught from the start; heard once the window can close (a signal before waits in its pipe).
    platform::StopSignals stopSignals;
    platform::QtEventLoop loop;
    platform::QtMessageBox messageBox;
    QtSetupDialog setupDialog(nullptr);
    platform::QtFileChooser fileChooser;
    QtOpenFileDialog openFileDialog(nullptr, fileChooser);
    QtSaveRecordFileDialog exportDialog(nullptr);
    QtGotoDialog gotoDialog(nullptr);
    QtAboutDialog aboutDialog(nullptr);
    platform::QtPrinter printer;
    platform::QtUrlOpener web;
    WindowGrabs grabs;
    player::FormServices services;
    services.ExeFolder = platform::programFolder();
    services.ChangeDirectory = true;
    services.MessageBox = &messageBox;
    services.Factory = player::MakeRecordingReader();
    services.Setup = &setupDialog;
    services.OpenFileList = &openFileDialog;
    services.Export = &exportDialog;
    services.Goto = &gotoDialog;
    services.About = &aboutDialog;
    services.Chooser = &fileChooser;
    services.Printer = &printer;
    services.Web = &web;
    services.Grabber = &grabs;
    services.StopSignalled = [] { return platform::StopSignals::arrived(); };
    player::TKRMMainForm form(loop, std::move(services));
    openFileDialog.SetProber(&form);
    form.Screen = screenMetrics();
    player::KRMMainForm = &form;
    form.FormCreate();
    form.CommandLine = commandLine;
    KrmMainWindow window(form);
    grabs.window = &window;
    // SIGTERM and SIGINT close the window as its close box does, after ending the dialogs over
    // it as cancelled, so the settings are written as at any other exit. Only from the main
    // loop (the start-up open runs in it, after the window's first paint): a window closed in a
    // loop before it would not end the program. A search that keeps the loop busy asks
    // StopSignals::arrived and gives up.
    bool mainLoopRuns = false;
    platform::TopDownCloser closer(window, [&window, &mainLoopRuns] {
        if (mainLoopRuns && window.isVisible()) window.close();
    });
    const auto stopWatch = stopSignals.watch(loop, [&closer](int) { closer.Start(); });
    window.show();
    mainLoopRuns = true;
    application.exec();
    form.FormClose();
    form.FormDestroy();
    player::KRMMainForm = nullptr;
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setWindowIcon(VistrelIcon());
    // Made absolute before the form changes the current directory.
    std::error_code error;
    const std::string commandLine = player::AbsoluteCommandLine(
        commandLineOf(argc, argv), std::filesystem::current_path(error).string());
    try {
        return runPlayer(application, commandLine);
    } catch (const std::exception& exception) {
        QMessageBox::critical(nullptr, QString(), QString::fromLocal8Bit(exception.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, QString(), QString());
    }
    return 0;
}
