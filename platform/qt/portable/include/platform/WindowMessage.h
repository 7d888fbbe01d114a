#pragma once
// Window message numbers and parameter types of the message stand-ins.
#include <cstdint>

namespace platform {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr std::uint32_t WM_USER = 0x0400;
// Below WM_USER: the system messages the stand-ins themselves use.
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
// A period below this is raised to it, as SetTimer does.
inline constexpr std::uint32_t USER_TIMER_MINIMUM = 10;

} // namespace platform
