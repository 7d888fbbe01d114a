#pragma once
// The installer's own texts, used exactly as the system shows or stores them.
#include <string_view>

namespace installer::texts {

// String 104.
inline constexpr std::string_view kSocketInitFailed = "Windows sockets initialization failed.";
// String 110.
inline constexpr std::string_view kSocketReceiveFailed = "Windows sockets Receive failed.";
// String 108: the name of the installer's clipboard format.
inline constexpr std::string_view kClipboardFormatName = "{0E861DFF-B368-466d-A687-9E44F626611E}";
// Dialog template 136.
inline constexpr std::string_view kNetCommCaption = "Network Communication";
inline constexpr std::string_view kStopButton = "Stop";

} // namespace installer::texts
