#pragma once
// The recorder's own texts, exactly as the program shows them.

namespace recorder::texts {

// String resource 103, question marks as stored.
inline constexpr const char* kSocketsFailed = "Windows sockets ?????";

} // namespace recorder::texts
