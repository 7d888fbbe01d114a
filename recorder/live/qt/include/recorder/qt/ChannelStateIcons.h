#pragma once
// g_ChannelStateIcons: the state images shared by all channel windows and their pop-ups,
// drawn here. Each is 32 pixels wide; image 0 a diskette (recording), 1 a pair of connectors
// (connected), 2 and 3 their coloured forms.
#include <QPixmap>

namespace recorder::qt {

inline constexpr int kStateIconRecording = 0;
inline constexpr int kStateIconConnected = 1;
inline constexpr int kStateIconWidth = 32;
inline constexpr int kStateIconHeight = 16;

// Made on first use (UI thread, after the application exists).
const QPixmap& g_ChannelStateIcons(int image);

} // namespace recorder::qt
