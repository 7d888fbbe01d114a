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
// The playback dialog's refusal of a recording that holds no picture.
inline constexpr const char* kNoFramesRecorded = "This recording holds no frames.";

} // namespace recorder::texts
