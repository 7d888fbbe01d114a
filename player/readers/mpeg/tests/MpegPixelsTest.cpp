// The SSE2 pixel loops give the scalar loops' bytes: every prediction kind at both widths, and
// block storing and adding at the ends of the sample and residual ranges.
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "MpegPixels.h"

namespace {

constexpr int kStride = 48;

std::vector<std::uint8_t> RandomPlane(std::mt19937& random, int rows) {
    std::uniform_int_distribution<int> sample(0, 255);
    std::uniform_int_distribution<int> coin(0, 3);
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(kStride) * rows);
    // Many samples at the ends of the range, where rounding and saturation show.
    for (auto& v : plane) v = static_cast<std::uint8_t>(coin(random) == 0 ? 255 * (sample(random) & 1) : sample(random));
    return plane;
}

TEST(PredictPixels, Sse2EqualsScalarForEveryKind) {
    std::mt19937 random(1316u);
    for (int index = 0; index < 8; ++index) {
        const mpeg::PredictionKind kind{(index & 4) != 0, (index & 2) != 0, (index & 1) != 0};
        for (const int width : {8, 16}) {
            for (int trial = 0; trial < 50; ++trial) {
                const int rows = trial % 2 == 0 ? 16 : 8;
                const auto source = RandomPlane(random, rows + 1);
                auto scalar = RandomPlane(random, rows);
                auto sse2 = scalar;
                const int column = trial % (kStride - width - 1);
                mpeg::PredictPixelsScalar(kind, width, source.data() + column, kStride, scalar.data() + 3, kStride, rows);
                mpeg::PredictPixelsSse2(kind, width, source.data() + column, kStride, sse2.data() + 3, kStride, rows);
                ASSERT_EQ(scalar, sse2) << "kind " << index << " width " << width << " trial " << trial;
            }
        }
    }
}

TEST(AddBlockPixels, Sse2EqualsScalarAtRangeEnds) {
    std::mt19937 random(64u);
    std::uniform_int_distribution<int> residual(-256, 255);
    std::uniform_int_distribution<int> end(0, 3);
    for (const bool add : {false, true}) {
        for (int trial = 0; trial < 200; ++trial) {
            std::int16_t block[64];
            for (auto& v : block) {
                const int pick = end(random);
                v = static_cast<std::int16_t>(pick == 0 ? -256 : pick == 1 ? 255 : residual(random));
            }
            auto scalar = RandomPlane(random, 8);
            auto sse2 = scalar;
            mpeg::AddBlockPixelsScalar(block, scalar.data() + 5, kStride, add);
            mpeg::AddBlockPixelsSse2(block, sse2.data() + 5, kStride, add);
            ASSERT_EQ(scalar, sse2) << "add " << add << " trial " << trial;
        }
    }
}

}  // namespace
