#pragma once
// pshufb masks that interleave three vectors of sixteen channel bytes into 48 bytes B, G, R:
// byte q of the output is pixel q / 3 of channel q % 3 (0 blue, 1 green, 2 red), so
// bytes[chunk][channel] picks that channel's bytes of output bytes 16 x chunk to 16 x chunk + 15
// and leaves the others zero (-128) for the OR of the three. An AVX2 user broadcasts each mask
// to both 128-bit lanes.
#include <cstdint>

namespace platform {

struct BgrInterleaveMasks {
    alignas(16) std::int8_t bytes[3][3][16]{};

    constexpr BgrInterleaveMasks() {
        for (int chunk = 0; chunk < 3; ++chunk)
            for (int channel = 0; channel < 3; ++channel)
                for (int p = 0; p < 16; ++p) {
                    const int q = 16 * chunk + p;
                    bytes[chunk][channel][p] =
                        q % 3 == channel ? static_cast<std::int8_t>(q / 3) : std::int8_t(-128);
                }
    }
};

inline constexpr BgrInterleaveMasks kBgrInterleave;

} // namespace platform
