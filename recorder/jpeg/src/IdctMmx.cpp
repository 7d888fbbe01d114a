// IdctMmx, the 16-bit AAN fast inverse DCT as plain code. Its integer results define the
// transform: every sum wraps to 16 bits and nothing saturates before the final clamp.
#include <algorithm>

#include "JpegInternal.h"

namespace {
constexpr int16_t C1 = 23170;  // sqrt(2)
constexpr int16_t Ca = -12540; // -0.765367
constexpr int16_t Cb = 30273;  // 1.847717, kept as written
constexpr int16_t Cc = -30353; // -1.852600, kept as written

int16_t Wrap(int value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

// a << 2 in 16 bits, times C, upper half of the 32-bit product (a floor).
int16_t Mul(int16_t a, int16_t c) {
    const int16_t shifted = Wrap(static_cast<int>(static_cast<uint16_t>(a)) << 2);
    return static_cast<int16_t>((static_cast<int32_t>(shifted) * c) >> 16);
}

void Butterfly(const int16_t x[8], int16_t y[8]) {
    const int16_t t10 = Wrap(x[0] + x[4]);
    const int16_t t11 = Wrap(x[0] - x[4]);
    const int16_t t13 = Wrap(x[2] + x[6]);
    const int16_t t12 = Wrap(Mul(Wrap(x[2] - x[6]), C1) - t13);
    const int16_t e0 = Wrap(t10 + t13);
    const int16_t e3 = Wrap(t10 - t13);
    const int16_t e1 = Wrap(t11 + t12);
    const int16_t e2 = Wrap(t11 - t12);
    const int16_t z13 = Wrap(x[5] + x[3]);
    const int16_t z10 = Wrap(x[5] - x[3]);
    const int16_t z11 = Wrap(x[1] + x[7]);
    const int16_t z12 = Wrap(x[1] - x[7]);
    const int16_t o7 = Wrap(z11 + z13);
    const int16_t w = Mul(Wrap(z11 - z13), C1);
    const int16_t a = Wrap(Mul(z10, Ca) + Mul(z12, Cb));
    const int16_t b = Wrap(Mul(z10, Cc) + Mul(z12, Ca));
    const int16_t o6 = Wrap(a - o7);
    const int16_t o5 = Wrap(w - o6);
    const int16_t o4 = Wrap(b + o5);
    y[0] = Wrap(e0 + o7);
    y[7] = Wrap(e0 - o7);
    y[1] = Wrap(e1 + o6);
    y[6] = Wrap(e1 - o6);
    y[2] = Wrap(e2 + o5);
    y[5] = Wrap(e2 - o5);
    y[4] = Wrap(e3 + o4);
    y[3] = Wrap(e3 - o4);
}
} // namespace

void IdctMmxScalar(const int16_t* coef, const int16_t* quant, unsigned char* const rows[8],
                   int column) {
    int16_t work[64];
    int16_t x[8];
    int16_t y[8];
    for (int v = 0; v < 8; ++v) {
        for (int u = 0; u < 8; ++u) x[u] = Wrap(coef[8 * u + v] * quant[8 * u + v]);
        Butterfly(x, y);
        for (int u = 0; u < 8; ++u) work[8 * u + v] = y[u];
    }
    for (int u = 0; u < 8; ++u) {
        Butterfly(work + 8 * u, y);
        // No rounding term before the shift: the MMX kernel truncates, and its bytes are the reference.
        for (int v = 0; v < 8; ++v)
            rows[u][column + v] = static_cast<unsigned char>(std::clamp((y[v] >> 5) + 128, 0, 255));
    }
}
