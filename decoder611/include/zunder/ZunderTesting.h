#pragma once
// Test-only hooks of the static library (not exported by libzunder.so).

namespace zunder {

// Frees every buffer and returns the process-wide decoder state to its state at load time
// (no frame size, LastError 0, no stripe, quantisers 0).
void resetDecoderForTests();

} // namespace zunder
