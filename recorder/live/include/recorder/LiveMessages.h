#pragma once
// Messages and flags of the live view besides those of RecorderMessages.h.
#include <cstdint>

namespace recorder {

// CChannelWnd::Flags.
inline constexpr uint32_t CHANNEL_FLAG_SELECTED = 1;  // current channel: red border
inline constexpr uint32_t CHANNEL_FLAG_CONNECTED = 2; // connection up: connected icon
// Recording on, as the buttons set it; it survives every restart of the channel.
inline constexpr uint32_t CHANNEL_FLAG_RECORDING = 4;
// Ours: the recording's stored frames are moving to a new size limit: "relocating".
inline constexpr uint32_t CHANNEL_FLAG_RELOCATING = 8;
// Ours: frames are being written (recording on and the recording file open): the recording
// icon. A channel without a host, with Max size 0, stopped or relocating writes none.
inline constexpr uint32_t CHANNEL_FLAG_WRITING = 16;

// Ours: posted by a controller to its dialog once per start when a frame could not be stored
// (lParam the channel's record).
inline constexpr uint32_t WM_RECORD_WRITE_FAILED = 0x0400 + 102;
// Ours: posted by a controller's limit-change worker to its dialog when it has ended (lParam
// the channel's record).
inline constexpr uint32_t WM_RECORD_RELOCATED = 0x0400 + 103;

// The supervision's timers: the watchdog, and one reconnect timer per channel whose id is the
// channel number 0-15.
inline constexpr uintptr_t TIMER_WATCHDOG = 17;
inline constexpr uint32_t kWatchdogPeriodMs = 30000;
inline constexpr uint32_t kReconnectDelayMs = 5000;

} // namespace recorder
