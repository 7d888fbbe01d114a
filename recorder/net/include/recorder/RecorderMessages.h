#pragma once
// The recorder's private window messages (WM_USER = 0x400) and the events of WM_NET_EVENT.
#include <cstdint>

namespace recorder {

inline constexpr uint32_t WM_HOVER_CHANNEL = 0x0400 + 1;
inline constexpr uint32_t WM_NET_EVENT = 0x0400 + 100;
inline constexpr uint32_t WM_DECODE_FRAME = 0x0400 + 200;
inline constexpr uint32_t WM_DECODER_EXIT = 0x0400 + 201;
static_assert(WM_NET_EVENT == 0x464);

// wParam of WM_NET_EVENT; lParam is the sink's CHANNEL_INFO pointer.
inline constexpr uint32_t NET_EVENT_CONNECT = 256;
inline constexpr uint32_t NET_EVENT_CLOSE = 257;
inline constexpr uint32_t NET_EVENT_ERROR = 258;

} // namespace recorder
