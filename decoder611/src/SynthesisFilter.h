#pragma once
// The 9/7 synthesis filter pair in the 16-bit fixed-point arithmetic that defines the decoder's
// output: P(x, t) is the high half of the 32-bit product, sums wrap to 16 bits before the
// product, and the final x 4 wraps too.
#include <cstdint>
#include <span>

namespace zunder {

// Q15 taps.
inline constexpr int32_t TapA0 = 19757;
inline constexpr int32_t TapA1 = 8745;
inline constexpr int32_t TapA2 = -2562;
inline constexpr int32_t TapA3 = -552;
inline constexpr int32_t TapA4 = 877;
inline constexpr int32_t TapB0 = 18270;
inline constexpr int32_t TapB1 = 9687;
inline constexpr int32_t TapB2 = -942;
inline constexpr int32_t TapB3 = -1494;

inline int32_t mulHigh(int16_t x, int32_t tap) { return (int32_t(x) * tap) >> 16; }
inline int32_t pairProduct(int16_t a, int16_t b, int32_t tap) {
    return mulHigh(int16_t(a + b), tap);
}

// Output at an even index from s[e], s[e -+ 1], s[e -+ 2], s[e -+ 3].
inline int16_t evenSample(int16_t s0, int16_t m1, int16_t p1, int16_t m2, int16_t p2, int16_t m3,
                          int16_t p3) {
    const int32_t sum = mulHigh(s0, TapB0) - pairProduct(m1, p1, TapA1) +
                        pairProduct(m2, p2, TapB2) - pairProduct(m3, p3, TapA3);
    return int16_t(sum * 4);
}

// Output at an odd index from s[o] and its neighbours up to distance 4.
inline int16_t oddSample(int16_t s0, int16_t m1, int16_t p1, int16_t m2, int16_t p2, int16_t m3,
                         int16_t p3, int16_t m4, int16_t p4) {
    const int32_t sum = mulHigh(s0, TapA0) + pairProduct(m1, p1, TapB1) +
                        pairProduct(m2, p2, TapA2) + pairProduct(m3, p3, TapB3) +
                        pairProduct(m4, p4, TapA4);
    return int16_t(sum * 4);
}

// The symmetric extension about both end samples: index -k maps to k, N - 1 + k to N - 1 - k.
inline int32_t mirrorIndex(int32_t k, int32_t n) {
    if (k < 0) return -k;
    if (k >= n) return 2 * (n - 1) - k;
    return k;
}

// One-dimensional synthesis of N = low.size() + high.size() samples (low has ceil(N/2)).
// out may not overlap the inputs. N must be at least 5.
void SynthesizeLine(std::span<const int16_t> low, std::span<const int16_t> high,
                    std::span<int16_t> out);

} // namespace zunder
