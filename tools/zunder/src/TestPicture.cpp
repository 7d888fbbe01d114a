/*
 * Paints a synthetic picture in layers, each over the last: gradients in all three planes, a disc
 * placed by the frame index, optional luma noise, then the channel number. The order matters,
 * because the digits must cover the disc where they meet and stay free of noise. The result
 * depends on the spec alone, so equal specs give identical pictures.
 */
#include "TestPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace zunder::enc {
namespace {

// Seven-segment digits: bits a b c d e f g.
constexpr std::array<uint8_t, 10> Segments{0x7E, 0x30, 0x6D, 0x79, 0x33,
                                           0x5B, 0x5F, 0x70, 0x7F, 0x7B};

struct Rect {
    int32_t x, y, w, h;
};

// Clips the rectangle to the picture, so shapes may reach past the edges. Chroma is left as it
// was.
void fillLuma(YuvPicture& p, Rect r, uint8_t luma) {
    for (int32_t y = std::max(0, r.y); y < std::min(p.height, r.y + r.h); ++y)
        for (int32_t x = std::max(0, r.x); x < std::min(p.width, r.x + r.w); ++x)
            p.y[size_t(y) * size_t(p.width) + size_t(x)] = luma;
}

void drawDigit(YuvPicture& p, int32_t digit, int32_t x, int32_t y, int32_t size) {
    const int32_t t = size / 6; // stroke
    const int32_t w = size / 2; // digit width
    const int32_t half = size / 2;
    // The order must match the bits tested below, from 0x40 for the first entry down to 0x01 for
    // the last.
    const Rect segs[7] = {
        {x, y, w, t},                   // a
        {x + w - t, y, t, half},        // b
        {x + w - t, y + half, t, half}, // c
        {x, y + size - t, w, t},        // d
        {x, y + half, t, half},         // e
        {x, y, t, half},                // f
        {x, y + half - t / 2, w, t},    // g
    };
    for (int s = 0; s < 7; ++s)
        if (Segments[size_t(digit)] & (0x40 >> s)) fillLuma(p, segs[s], 225);
}

} // namespace

YuvPicture makeTestPicture(const TestPictureSpec& spec) {
    YuvPicture p = YuvPicture::blank(spec.height);
    const int32_t cw = p.chromaWidth();
    for (int32_t y = 0; y < p.height; ++y) {
        for (int32_t x = 0; x < p.width; ++x)
            p.y[size_t(y) * 720 + size_t(x)] =
                uint8_t(40 + (150 * x) / p.width + (20 * y) / p.height);
        for (int32_t x = 0; x < cw; ++x) {
            p.u[size_t(y) * size_t(cw) + size_t(x)] = uint8_t(96 + (64 * y) / p.height);
            p.v[size_t(y) * size_t(cw) + size_t(x)] = uint8_t(160 - (64 * x) / cw);
        }
    }
    // A disc that moves with the frame index, bright with a blue tint.
    const double cx = 100 + std::fmod(spec.frameIndex * 7.0, 520.0);
    const double cy = p.height * 0.7;
    const double radius = p.height / 8.0;
    for (int32_t y = 0; y < p.height; ++y) {
        for (int32_t x = 0; x < p.width; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            if (d > radius) continue;
            p.y[size_t(y) * 720 + size_t(x)] = 180;
            p.u[size_t(y) * size_t(cw) + size_t(x / 2)] = 200;
        }
    }
    if (spec.noise > 0) {
        // The fixed seed repeats the same texture in each picture. The top byte is used because
        // the low bits of such a generator have short periods; noise 10 gives deltas from -10 to
        // 10.
        uint32_t state = 0x2545F491u;
        for (uint8_t& y : p.y) {
            state = state * 1664525u + 1013904223u;
            const int32_t delta = int32_t(state >> 24) % (2 * spec.noise + 1) - spec.noise;
            y = uint8_t(std::clamp(int32_t(y) + delta, 16, 235));
        }
    }
    // The channel must not be negative: a minus sign would index outside the digit table. Channel
    // 11 draws "12", at height 288 with digits at x = 40 and 136.
    const std::string number = std::to_string(spec.channel + 1);
    const int32_t size = p.height / 2;
    for (size_t i = 0; i < number.size(); ++i)
        drawDigit(p, number[i] - '0', 40 + int32_t(i) * (size * 2 / 3), p.height / 8, size);
    return p;
}

} // namespace zunder::enc
