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

// The program and its document strings (template 128, string 57344).
inline constexpr std::string_view kAppTitle = "Fenwit";
inline constexpr std::string_view kUntitled = "Untitled";
inline constexpr std::string_view kFileFilter = "Fenw Files (*.fwp)|*.fwp|All Files (*.*)|*.*||";
inline constexpr std::string_view kFileExtension = "fwp";
inline constexpr std::string_view kDocumentTypeName = "Fenw Document";
inline constexpr std::string_view kReady = "Ready";
// String 105.
inline constexpr std::string_view kReplaceQuestion =
    "Mac Address already in list.\r\n\r\nReplace it ?";
// String 109: the device's web page, the address first, then the port.
inline constexpr std::string_view kOpenWebFormat = "http://%s:%s/";
// String 3256.
inline constexpr std::string_view kUnknownModel = "Unknown";
// Dialog templates 100, 130 and 137.
inline constexpr std::string_view kAboutCaption = "About Fenwit";
inline constexpr std::string_view kAboutLine = "Fenwit Version 2.12";
inline constexpr std::string_view kPropertyCaption = "Property Page";
inline constexpr std::string_view kBatchCaption = "Batch Setting";
inline constexpr std::string_view kIncreaseIp = "Increase IP";
inline constexpr std::string_view kSynchronizeButton = "Synchronize";

} // namespace installer::texts
