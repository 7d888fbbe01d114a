// The SSSE3 colour row against the scalar one that defines it: random and extreme samples, both
// chroma phases and every width around the vector length, with guard bytes after the row.
#include "MpegColour.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

TEST(MpegColour, Ssse3RowMatchesScalar) {
    if (!__builtin_cpu_supports("ssse3")) GTEST_SKIP() << "no SSSE3";
    std::mt19937 rng(2160);
    std::uniform_int_distribution<int> anyByte(0, 255), pick(0, 5);
    static constexpr std::array<std::uint8_t, 6> Extremes = {0, 255, 16, 128, 235, 240};
    for (int fill = 0; fill < 2; ++fill) {
        for (int phase = 0; phase < 2; ++phase) {
            for (int width : {0, 1, 2, 15, 16, 17, 31, 32, 33, 47, 352, 704, 720}) {
                auto sample = [&] { return fill == 0 ? std::uint8_t(anyByte(rng)) : Extremes[size_t(pick(rng))]; };
                std::vector<std::uint8_t> y(static_cast<size_t>(width)), cb(static_cast<size_t>(width / 2 + 1)),
                    cr(static_cast<size_t>(width / 2 + 1));
                for (auto* plane : {&y, &cb, &cr})
                    for (std::uint8_t& b : *plane) b = sample();
                std::vector<std::uint8_t> scalar(size_t(3 * width + 16), 0xA5), ssse3(size_t(3 * width + 16), 0xA5);
                mpeg::ConvertRowScalar(y.data(), cb.data(), cr.data(), phase, width, scalar.data());
                mpeg::ConvertRowSsse3(y.data(), cb.data(), cr.data(), phase, width, ssse3.data());
                ASSERT_EQ(ssse3, scalar) << "width " << width << " phase " << phase << " fill " << fill;
            }
        }
    }
}

TEST(MpegColour, RowIsPixelByPixel) {
    // Phase 1: pixel 0 takes chroma 0, pixels 1 and 2 chroma 1 (black would show chroma 0 on pixel 1).
    const std::uint8_t y[3] = {235, 16, 210};
    const std::uint8_t cb[2] = {128, 16};
    const std::uint8_t cr[2] = {128, 146};
    std::uint8_t bgr[9];
    mpeg::ConvertRow(y, cb, cr, 1, 3, bgr);
    EXPECT_EQ((std::array<std::uint8_t, 9>{bgr[0], bgr[1], bgr[2], bgr[3], bgr[4], bgr[5], bgr[6], bgr[7], bgr[8]}),
              (std::array<std::uint8_t, 9>{219, 219, 219, 0, 26, 24, 0, 220, 218}));
}

}  // namespace
