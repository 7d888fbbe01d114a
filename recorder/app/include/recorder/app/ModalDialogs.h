#pragma once
// The modal dialogs the main dialog runs. "Setting ..." and "Playback ..." run theirs while
// every channel is stopped; until a dialog exists its entry stays empty and the button only
// stops and restarts the channels. Wiring one is one line in pellumModalDialogs.
#include "recorder/ChannelTable.h"

#include <functional>

class QWidget;

namespace recorder::app {

struct ModalDialogs {
    std::function<void(QWidget* parent)> about;
    // Given the current channel; the setting dialog copies its table back over `table` on OK.
    std::function<void(QWidget* parent, int currentChannel)> setting;
    std::function<void(QWidget* parent, int currentChannel)> playback;
};

// The program's dialogs, working on `table`.
ModalDialogs pellumModalDialogs(ChannelTable& table);

} // namespace recorder::app
