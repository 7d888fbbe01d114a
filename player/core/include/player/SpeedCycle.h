#pragma once
// The speed steps of the Forward and Backward buttons and the caption of a speed.
#include <cstdint>
#include <string>

namespace player {

// 1 -> 5 -> 9 -> 17 -> 33 -> 65 -> 1; any other value -> 1.
int32_t NextForwardSpeed(int32_t speed);
// -1 -> -5 -> -9 -> -17 -> -33 -> -65 -> -1; any other value -> -1.
int32_t NextBackwardSpeed(int32_t speed);
// "%dX" of the rate: 1, 4, 8, 16, 32 or 64 in either direction ("1X" for 0 and +-1).
std::string SpeedCaption(int32_t speed);

} // namespace player
