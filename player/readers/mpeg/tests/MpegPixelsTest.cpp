// The SSE2 and AVX2 prediction loops give the scalar loops' bytes: every prediction kind at both
// widths. (Block storing and adding is checked fused with the transform, in MpegIdctTest.)
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "MpegPixels.h"
#include "mpeg/MpegSimd.h"

namespace {

constexpr int kStride = 48;

std::vector<std::uint8_t> RandomPlane(std::mt19937& random, int rows) {
    std::uniform_int_distribution<int> sample(0, 255);
    std::uniform_int_distribution<int> coin(0, 3);
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(kStride) * rows);
    // Many samples at the ends of the range, where rounding and saturation show.
    for (auto& v : plane)
        v = static_cast<std::uint8_t>(coin(random) == 0 ? 255 * (sample(random) & 1)
                                                        : sample(random));
    return plane;
}

struct PredictVersion {
    const char* name;
    const mpeg::PredictRowsTable& table;
};

// The vector versions this processor runs.
std::vector<PredictVersion> PredictVersions() {
    std::vector<PredictVersion> versions{{"SSE2", mpeg::PredictRowsSse2()}};
    if (mpeg::Simd().UseAvx2()) versions.push_back({"AVX2", mpeg::PredictRowsAvx2()});
    return versions;
}

void Predict(const mpeg::PredictRowsTable& table, mpeg::PredictionKind kind, int width,
             const std::uint8_t* src, int stride, std::uint8_t* dst, int rows) {
    table.For(kind, width)(src, stride, dst, stride, rows);
}

// Every kind at both widths, heights 16, 8, 4 and an odd one, even and odd strides and source
// columns; the destination's neighbours must stay as they were.
TEST(PredictPixels, VectorEqualsScalarForEveryKind) {
    std::mt19937 random(1316u);
    for (int index = 0; index < 8; ++index) {
        const mpeg::PredictionKind kind{(index & 4) != 0, (index & 2) != 0, (index & 1) != 0};
        for (const int width : {8, 16}) {
            for (int trial = 0; trial < 80; ++trial) {
                const int rows = (trial % 4 == 3) ? 5 : 16 >> (trial % 3);
                const int stride = kStride - trial % 2;
                const auto source = RandomPlane(random, rows + 1);
                const auto before = RandomPlane(random, rows + 1);
                auto scalar = before;
                const int column = trial % (stride - width - 1);
                Predict(mpeg::PredictRowsScalar(), kind, width, source.data() + column, stride,
                        scalar.data() + 3, rows);
                for (const auto& version : PredictVersions()) {
                    auto samples = before;
                    Predict(version.table, kind, width, source.data() + column, stride,
                            samples.data() + 3, rows);
                    ASSERT_EQ(scalar, samples) << version.name << " kind " << index << " width "
                                               << width << " trial " << trial;
                }
            }
        }
    }
}

// The four-sample mean, which the vector versions form from rounded pair means and a correction:
// samples drawn from the values around the rounding and range edges, so every combination of
// their low bits meets every other, with and without averaging into the destination.
TEST(PredictPixels, FourSampleMeanRoundsLikeScalar) {
    constexpr std::uint8_t kEdges[] = {0, 1, 2, 3, 126, 127, 128, 129, 253, 254, 255};
    std::mt19937 random(4u);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kEdges)) - 1);
    auto edgePlane = [&] {
        std::vector<std::uint8_t> plane(static_cast<std::size_t>(kStride) * 17);
        for (auto& v : plane) v = kEdges[pick(random)];
        return plane;
    };
    for (const bool average : {false, true}) {
        for (int trial = 0; trial < 300; ++trial) {
            const auto source = edgePlane();
            const auto before = edgePlane();
            auto scalar = before;
            Predict(mpeg::PredictRowsScalar(), {true, true, average}, 16, source.data(), kStride,
                    scalar.data(), 16);
            for (const auto& version : PredictVersions()) {
                auto samples = before;
                Predict(version.table, {true, true, average}, 16, source.data(), kStride,
                        samples.data(), 16);
                ASSERT_EQ(scalar, samples)
                    << version.name << " average " << average << " trial " << trial;
            }
        }
    }
}

} // namespace
