#pragma once
// What the Channel Setting dialog needs from outside: message boxes, file dialogs, the
// clipboard and the sockets of the live preview. The program passes the Qt services; tests
// pass the scripted fakes.
#include "recorder/AsyncStreamSocket.h"

namespace platform {
class ClipboardService;
class FileChooser;
class MessageBoxService;
} // namespace platform

namespace recorder {

struct ChannelSettingServices {
    platform::MessageBoxService& messages;
    platform::FileChooser& files;
    platform::ClipboardService& clipboard;
    AsyncStreamSocketFactory sockets; // the live preview's connections
};

} // namespace recorder
