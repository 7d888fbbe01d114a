#pragma once
// CPellumApp: the recorder's start-up and exit around the main dialog. The windows, the event
// loop and the socket layer come in through Shell, so the logic runs without Qt.
#include "recorder/ChannelTable.h"
#include "recorder/ChannelTableFile.h"

#include <string>
#include <string_view>

namespace recorder {

class CPellumApp {
public:
    class Shell {
    public:
        virtual ~Shell() = default;
        virtual bool InitSockets() = 0;
        virtual void ShowMessageBox(std::string_view text) = 0;
        // Runs CPellumDlg modally; returns when it has closed (or the event loop was told to end).
        virtual void RunMainDialog() = 0;
    };

    CPellumApp(ChannelTable& table, Shell& shell, std::string tablePath = kChannelTableFileName);

    // Always false, so the program ends once the dialog has closed.
    bool InitInstance();
    int ExitInstance();
    void LoadChannelTable();
    void SaveChannelTable();

    // What the class library does with the application object: InitInstance, then ExitInstance.
    int Run();

private:
    ChannelTable& table_;
    Shell& shell_;
    std::string tablePath_;
};

} // namespace recorder
