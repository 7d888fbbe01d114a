#pragma once
// FastIdct: the separable integer inverse DCT of the decoder, and MismatchControl (7.4.4).
#include <cstdint>

namespace mpeg {

// In place: rows, then columns; results limited to -256..255.
void FastIdct(std::int16_t* block);
// Saturates the 64 coefficients to -2048..2047 and, when their sum is even, inverts the least
// significant bit of coefficient 63.
void MismatchControl(std::int16_t* block);

}  // namespace mpeg
