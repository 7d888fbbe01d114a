// Constant tables of the JPEG decoder.
#include <cstddef>

#include "JpegInternal.h"

// round(16384 x a(u) x a(v)) at natural index 8u + v, with a(0) = 1 and
// a(w) = sqrt(2) x cos(w x pi / 16): the scale factors of the AAN fast inverse DCT.
constexpr std::array<uint16_t, 64> JpegAanScales = {
    16384, 22725, 21407, 19266, 16384, 12873, 8867,  4520,  22725, 31521, 29692, 26722, 22725,
    17855, 12299, 6270,  21407, 29692, 27969, 25172, 21407, 16819, 11585, 5906,  19266, 26722,
    25172, 22654, 19266, 15137, 10426, 5315,  16384, 22725, 21407, 19266, 16384, 12873, 8867,
    4520,  12873, 17855, 16819, 15137, 12873, 10114, 6967,  3552,  8867,  12299, 11585, 10426,
    8867,  6967,  4799,  2446,  4520,  6270,  5906,  5315,  4520,  3552,  2446,  1247,
};

// T.81 Figure F.12: the smallest positive value of each magnitude category.
constexpr std::array<int32_t, 17> JpegExtendThresholds = {
    0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768,
};

// Clamp to 0-255 by lookup for values -256..511 (index value + 256).
constexpr std::array<uint8_t, 768> JpegRangeLimit = [] {
    std::array<uint8_t, 768> table{};
    for (int i = 0; i < 768; ++i)
        table[static_cast<size_t>(i)] =
            static_cast<uint8_t>(i < 256 ? 0 : (i < 512 ? i - 256 : 255));
    return table;
}();
