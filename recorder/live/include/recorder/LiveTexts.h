#pragma once
// The live view's own texts, exactly as the program shows and writes them.
#include <string>

namespace recorder::texts {

// The Message column of the log (channel supervision).
inline constexpr const char* kNetworkConnect = "Network connect.";
inline constexpr const char* kNetworkClose = "Network close.";
inline constexpr const char* kNetworkError = "Network error.";
inline constexpr const char* kUnknownError = "Unknown Error.";
// Ours: a channel whose chain could not be built, with the reason ("<file> cannot be
// written", "<file>: <system error text>").
inline std::string channelStartFailed(const std::string& reason) {
    return "Channel start failed: " + reason + ".";
}
inline constexpr const char* kCameraSettingNotValid = "the camera settings are not valid";
// Ours: a channel starts recording with a larger limit than its Max size (in MB, rounded up).
inline std::string maxSizeRaised(unsigned long long limitBytes) {
    return "Max size raised to " + std::to_string((limitBytes + (1u << 20) - 1) >> 20) + " MB.";
}
// Ours: the first frame of a channel start that could not be stored (disk full).
inline constexpr const char* kRecordingWriteFailed = "Recording write failed.";

// Ours: a channel window while its recording's frames move to a new size limit.
inline constexpr const char* kRelocating = "relocating";

// The message list.
inline constexpr const char* kMessageListHeadings = "ID,20;CH,54;Time,115;Message,192";
inline constexpr const char* kLogFileName = "message.csv";
inline constexpr const char* kLogFileExtension = "csv";
inline constexpr const char* kLogFileFilter = "CVS Files (*.csv)|*.csv|All Files (*.*)|*.*||";
// Ours: the export could not be written.
inline std::string fileCannotBeWritten(const std::string& path) {
    return path + " cannot be written.";
}

// The channel window's pop-up.
inline constexpr const char* kInfoChannelLabel = "Channel No.";
inline constexpr const char* kInfoNameLabel = "Name";
inline constexpr const char* kInfoTimeLabel = "Time";

} // namespace recorder::texts
