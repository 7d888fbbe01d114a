#pragma once
// The recorder's own texts, exactly as the program shows them.

namespace recorder::texts {

// String resource 103, question marks as stored.
inline constexpr const char* kSocketsFailed = "Windows sockets ?????";

// AVI rendering: the first as the recorder always showed it; the others are ours, for the
// failures it did not report.
inline constexpr const char* kErrorCreatingAvi = "Error Creating AVI";
inline constexpr const char* kErrorWritingAvi = "Error Writing AVI";
// printf form: the number of frames left out.
inline constexpr const char* kFramesLeftOut = "%u frames could not be read or decoded and were left out.";
// The "Playback" dialog (dialog 130). printf forms where they take values.
inline constexpr const char* kPlaybackCaption = "Playback";
inline constexpr const char* kChannelEntry = "(%02d)%s";
inline constexpr const char* kOtherFileEntry = "Other File ...";
inline constexpr const char* kOtherFileName = "Other File";
inline constexpr const char* kSpeedEntry = "%d X";
inline constexpr const char* kDefaultAviPath = "C:\\chl%.2d.avi";
inline constexpr const char* kAviFileName = "chl%.2d";
inline constexpr const char* kDbtFilter = "DBT Files (*.dbt)|*.dbt|All Files (*.*)|*.*||";
inline constexpr const char* kAviFilter = "AVI Files (*.avi)|*.avi|All Files (*.*)|*.*||";
// Ours: the dialog's refusals the recorder did not report.
inline constexpr const char* kNoFramesRecorded = "This recording holds no frames.";
inline constexpr const char* kPathTooLong = "The file path is too long (at most 259 bytes).";

} // namespace recorder::texts
