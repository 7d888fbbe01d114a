#pragma once
// The recorder's own texts, exactly as the program shows them.
#include <string>

namespace recorder::texts {

// String resource 103, question marks as stored.
inline constexpr const char* kSocketsFailed = "Windows sockets ?????";

// AVI rendering: the first as the recorder always showed it; the others are ours, for the
// failures it did not report.
inline constexpr const char* kErrorCreatingAvi = "Error Creating AVI";
inline constexpr const char* kErrorWritingAvi = "Error Writing AVI";
// The number of frames left out.
inline std::string framesLeftOut(unsigned count) {
    return count == 1
               ? "1 frame could not be read or decoded and was left out."
               : std::to_string(count) + " frames could not be read or decoded and were left out.";
}
// A part's file is a recording or a file the recorder has open.
inline std::string outputIsRecording(const std::string& path) {
    return path + " is a recording or a file in use and is not replaced.";
}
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
