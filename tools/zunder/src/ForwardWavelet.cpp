/*
 * Splits the three picture planes into wavelet bands by filtering lines into a low and a high
 * half. ForwardWavelet calls analysePlane per plane, which halves the width once and then runs
 * four levels of column and row splits on the remaining low corner. All splits work in place in
 * one Plane, and storeBand copies finished bands out by the layout's sizes. synthesiseLine is the
 * inverse of analyseLine and takes no part in that path.
 */
#include "ForwardWavelet.h"

#include "SynthesisFilter.h"

#include <algorithm>

namespace zunder::enc {
namespace {

constexpr double Q = 16384.0; // 4 x P(x, t) = x t / 16384
// Synthesis filters by distance from the output sample: low part at even, high part at odd
// distances for even outputs and the reverse for odd ones.
constexpr double SynthLow[4] = {TapB0 / Q, TapB1 / Q, TapB2 / Q, TapB3 / Q};
// The sign alternates with distance here and in AnalysisHigh; this pairing of the two filters
// cancels the aliasing that halving the sample rate causes.
constexpr double SynthHigh[5] = {TapA0 / Q, -TapA1 / Q, TapA2 / Q, -TapA3 / Q, TapA4 / Q};
// Analysis filters of the biorthogonal pair: h0[k] = (-1)^k g1[k] / 2, h1[k] = (-1)^k g0[k] / 2.
constexpr double AnalysisLow[5] = {TapA0 / Q / 2, TapA1 / Q / 2, TapA2 / Q / 2, TapA3 / Q / 2,
                                   TapA4 / Q / 2};
constexpr double AnalysisHigh[4] = {TapB0 / Q / 2, -TapB1 / Q / 2, TapB2 / Q / 2, -TapB3 / Q / 2};

// Positions beyond either end are folded back into the line, so the filter loops need no edge
// cases.
float at(std::span<const float> x, int32_t k) {
    return x[size_t(mirrorIndex(k, int32_t(x.size())))];
}

// The stride stays at the full plane width while the region being split shrinks, so row(r) remains
// valid at every level.
struct Plane {
    int32_t stride = 0;
    std::vector<float> values;
    float* row(int32_t r) { return values.data() + size_t(r) * size_t(stride); }
};

// Width and height come from the layout, so they must match the split sizes computed in
// analysePlane, where the low part gets the extra sample of an odd length.
void storeBand(FloatBands& out, const BandRecord& band, int number, Plane& plane, int32_t x0,
               int32_t y0) {
    std::vector<float>& dst = out[size_t(number)];
    dst.resize(size_t(band.width) * size_t(band.height));
    for (int32_t r = 0; r < band.height; ++r)
        std::copy_n(plane.row(y0 + r) + x0, band.width, dst.begin() + ptrdiff_t(r) * band.width);
}

// Splits rows 0..rows-1 (width w) in place: low part to columns 0.., high part after it.
void splitRows(Plane& plane, int32_t rows, int32_t w, int32_t firstRow = 0) {
    std::vector<float> line(static_cast<size_t>(w));
    const int32_t lowWidth = (w + 1) / 2;
    for (int32_t r = firstRow; r < firstRow + rows; ++r) {
        // The row is copied first because analyseLine writes its results over the same row while
        // it still needs the original neighbours.
        std::copy_n(plane.row(r), w, line.begin());
        analyseLine(line, {plane.row(r), size_t(lowWidth)},
                    {plane.row(r) + lowWidth, size_t(w - lowWidth)});
    }
}

// Splits columns 0..w-1 (height h) in place: low rows first, high rows after them.
void splitColumns(Plane& plane, int32_t w, int32_t h) {
    std::vector<float> column(static_cast<size_t>(h)), low(static_cast<size_t>(h + 1) / 2),
        high(static_cast<size_t>(h) / 2);
    for (int32_t x = 0; x < w; ++x) {
        for (int32_t r = 0; r < h; ++r) column[size_t(r)] = plane.row(r)[x];
        analyseLine(column, low, high);
        for (size_t r = 0; r < low.size(); ++r) plane.row(int32_t(r))[x] = low[r];
        for (size_t r = 0; r < high.size(); ++r) plane.row(int32_t(low.size() + r))[x] = high[r];
    }
}

void analysePlane(const std::vector<uint8_t>& samples, int32_t width, int32_t height,
                  const BandLayout& layout, int plane, FloatBands& out) {
    Plane p{width, std::vector<float>(size_t(width) * size_t(height))};
    // Plane units: 64 per level around 128, centred so that the decoder's >> 6 rounds.
    std::transform(samples.begin(), samples.end(), p.values.begin(),
                   [](uint8_t v) { return float((int32_t(v) - 128) * 64 + 32); });
    auto band = [&](int role) -> const BandRecord& {
        return layout.bands[size_t(bandNumber(plane, role))];
    };
    // This first split is horizontal only, so band H0 keeps the full height.
    splitRows(p, height, width);
    storeBand(out, band(RoleH0), bandNumber(plane, RoleH0), p, (width + 1) / 2, 0);
    int32_t w = (width + 1) / 2;
    int32_t h = height;
    for (int level = 1; level <= 4; ++level) {
        splitColumns(p, w, h);
        const int32_t lowW = (w + 1) / 2;
        const int32_t lowH = (h + 1) / 2;
        splitRows(p, lowH, w);
        // With the call above, all h rows are split at the same width, leaving four quadrants: low
        // at top left, HL at its right, LH below and HH diagonal.
        splitRows(p, h - lowH, w, lowH);
        storeBand(out, band(roleHL(level)), bandNumber(plane, roleHL(level)), p, lowW, 0);
        storeBand(out, band(roleLH(level)), bandNumber(plane, roleLH(level)), p, 0, lowH);
        storeBand(out, band(roleHH(level)), bandNumber(plane, roleHH(level)), p, lowW, lowH);
        // The next level touches only the low quadrant. A 720x480 plane enters the loop as 360x480
        // and leaves a 23x30 LL band, which is stored after the loop because each level rewrites
        // that corner.
        w = lowW;
        h = lowH;
    }
    storeBand(out, band(RoleLL), bandNumber(plane, RoleLL), p, 0, 0);
}

} // namespace

// Low outputs are centred on even samples and high outputs on odd ones. Low output 0 reads
// positions -4 to 4, high output 0 reads -2 to 4. The outputs must not overlap x.
void analyseLine(std::span<const float> x, std::span<float> low, std::span<float> high) {
    for (size_t k = 0; k < low.size(); ++k) {
        const int32_t c = int32_t(2 * k);
        double sum = AnalysisLow[0] * at(x, c);
        for (int32_t d = 1; d <= 4; ++d) sum += AnalysisLow[d] * (at(x, c - d) + at(x, c + d));
        low[k] = float(sum);
    }
    for (size_t k = 0; k < high.size(); ++k) {
        const int32_t c = int32_t(2 * k + 1);
        double sum = AnalysisHigh[0] * at(x, c);
        for (int32_t d = 1; d <= 3; ++d) sum += AnalysisHigh[d] * (at(x, c - d) + at(x, c + d));
        high[k] = float(sum);
    }
}

void synthesiseLine(std::span<const float> low, std::span<const float> high, std::span<float> out) {
    const int32_t n = int32_t(out.size());
    std::vector<float> s(out.size());
    // Puts low samples back at even and high samples at odd positions, so low must hold ceil(N/2)
    // and high floor(N/2) entries.
    for (size_t i = 0; i < low.size(); ++i) s[2 * i] = low[i];
    for (size_t i = 0; i < high.size(); ++i) s[2 * i + 1] = high[i];
    for (int32_t i = 0; i < n; ++i) {
        const bool even = i % 2 == 0;
        double sum = (even ? SynthLow[0] : SynthHigh[0]) * s[size_t(i)];
        for (int32_t d = 1; d <= 4; ++d) {
            // At odd distance from an even output sit high samples, and the reverse.
            const bool lowSample = even == (d % 2 == 0);
            // The low filter reaches only distance 3, so its tap at distance 4 is zero; the high
            // filter uses all five taps.
            const double tap = lowSample ? (d <= 3 ? SynthLow[d] : 0.0) : SynthHigh[d];
            sum += tap * (s[size_t(mirrorIndex(i - d, n))] + s[size_t(mirrorIndex(i + d, n))]);
        }
        out[size_t(i)] = float(sum);
    }
}

FloatBands ForwardWavelet(const YuvPicture& picture, const BandLayout& layout) {
    FloatBands bands;
    analysePlane(picture.y, picture.width, picture.height, layout, 0, bands);
    // Chroma is narrower than luma but has the full picture height.
    analysePlane(picture.u, picture.chromaWidth(), picture.height, layout, 1, bands);
    analysePlane(picture.v, picture.chromaWidth(), picture.height, layout, 2, bands);
    return bands;
}

} // namespace zunder::enc
