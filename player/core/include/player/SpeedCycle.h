#pragma once
// The speed steps of the Forward and Backward buttons and the caption of a speed.
#include <cstdint>
#include <string>

namespace player {

// 1 -> 5 -> 9 -> 17 -> 33 -> 65 -> 1; any other value -> 1.
int32_t NextForwardSpeed(int32_t speed);
// -1 -> -5 -> -9 -> -17 -> -33 -> -65 -> -1; any other value -> -1.
int32_t NextBackwardSpeed(int32_t speed);
// "1X" for +-1, else "%dX" of |speed| - 1 forward and |speed| + 1 backward, as the buttons
// show them.
std::string SpeedCaption(int32_t speed);

} // namespace player
