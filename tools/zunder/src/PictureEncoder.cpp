/*
 * Turns a picture into the compressed data of one frame. The picture's size gives the band layout,
 * which both the wavelet transform and the quantiser follow, and the frame writer then codes the
 * integer bands. Each band keeps its quantiser beside its coefficients, and the magnitudes are
 * limited so that the decoder's multiplication stays in range.
 */
#include "PictureEncoder.h"

#include "InverseWavelet.h"

#include <algorithm>
#include <cmath>

namespace zunder::enc {
namespace {

// Step factor by level (0 for H0 up to 4): the coarse levels carry most of the picture.
constexpr float LevelWeight[5] = {1.0f, 1.0f, 0.7f, 0.45f, 0.3f};

int16_t clampTo16(long v) { return int16_t(std::clamp(v, -32768L, 32767L)); }

void quantiseHigh(const std::vector<float>& in, float step, float deadZone, BandData& out) {
    // The cap of 8191 keeps 4 * gain at 32764 or less, within int16_t.
    const int32_t gain = std::clamp(int32_t(std::lround(step * 64.0f)), 1, 8191);
    out.quantiser = int16_t(4 * gain); // g(q) = (q + 2) >> 2 gives gain back
    const long limit = 32767 / gain;   // the decoder's 16-bit product must not wrap
    out.coefficients.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // At step 6, weight 1 and dead zone 0.25 the gain is 384: 280 (0.73) becomes 0, 300 (0.78)
        // becomes 1.
        const float scaled = std::fabs(in[i]) / float(gain);
        const long magnitude =
            scaled < 0.5f + deadZone ? 0 : std::min(long(std::lround(scaled)), limit);
        out.coefficients[i] = clampTo16(in[i] < 0 ? -magnitude : magnitude);
    }
}

// q must be positive, as it divides and sets both clamp bounds. q = 64 limits magnitudes to 2047;
// below 4 the limit exceeds 16 bits and clampTo16 takes over.
void quantiseLow(const std::vector<float>& in, int16_t q, BandData& out) {
    out.quantiser = q;
    const long limit = 32767L * 4 / q;
    out.coefficients.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out.coefficients[i] =
            clampTo16(std::clamp(std::lround(in[i] * 4.0f / float(q)), -limit, limit));
}

} // namespace

FrameBands quantiseBands(const FloatBands& bands, const BandLayout& layout,
                         const EncodeSettings& settings) {
    FrameBands out;
    for (int b = 0; b < BandCount; ++b) {
        const BandRecord& band = layout.bands[size_t(b)];
        out[size_t(b)].codingClass = settings.codingClass;
        if (b / 3 == RoleLL)
            quantiseLow(bands[size_t(b)], settings.llQuantiser, out[size_t(b)]);
        else
            quantiseHigh(bands[size_t(b)], settings.step * LevelWeight[band.level],
                         settings.deadZone, out[size_t(b)]);
    }
    return out;
}

std::vector<uint8_t> encodePicture(const YuvPicture& picture, const EncodeSettings& settings) {
    const BandLayout layout = SetupBandGeometry(picture.width, picture.height);
    FrameBands bands = quantiseBands(ForwardWavelet(picture, layout), layout, settings);
    return writeFrameData(bands, settings.write);
}

} // namespace zunder::enc
