#include "InverseWavelet.h"

#include "SynthesisFilter.h"
#include "SynthesisKernels.h"
#include "ZunderSimd.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zunder {

void SynthesizeLine(std::span<const int16_t> low, std::span<const int16_t> high, std::span<int16_t> out) {
    const int32_t n = int32_t(out.size());
    const int32_t lowCount = int32_t(low.size());
    const int32_t highCount = int32_t(high.size());
    // The interleaved line s is kept as its low (even) and high (odd) halves, each with the
    // symmetric extension around it, so that both loops read contiguous values.
    constexpr int32_t Margin = 4;
    constexpr int32_t StackValues = 400;
    int16_t stack[2][StackValues + 2 * Margin];
    std::vector<int16_t> heap;
    int16_t* buffers[2] = {stack[0], stack[1]};
    if (lowCount > StackValues) {
        heap.resize(2 * (size_t(lowCount) + 2 * Margin));
        for (size_t k = 0; k < 2; ++k) buffers[k] = heap.data() + k * (size_t(lowCount) + 2 * Margin);
    }
    int16_t* lo = buffers[0] + Margin;
    int16_t* hi = buffers[1] + Margin;
    std::copy(low.begin(), low.end(), lo);
    std::copy(high.begin(), high.end(), hi);
    auto sample = [&](int32_t i) { return i % 2 == 0 ? low[size_t(i / 2)] : high[size_t(i / 2)]; };
    auto extend = [&](int32_t k) {
        const int16_t v = sample(mirrorIndex(k, n));
        if (k % 2 == 0) lo[k >> 1] = v;  // >> floors: s[-2] is lo[-1], s[-3] is hi[-2]
        else hi[k >> 1] = v;
    };
    for (int32_t k = 1; k <= 4; ++k) {
        extend(-k);
        extend(n - 1 + k);
    }
    if (UseSse2()) SynthesizePairsSse2(lo, hi, highCount, out.data());
    else SynthesizePairsScalar(lo, hi, highCount, out.data());
    if (lowCount > highCount) {
        const int32_t m = lowCount - 1;
        out[size_t(n - 1)] = evenSample(lo[m], hi[m - 1], hi[m], lo[m - 1], lo[m + 1], hi[m - 2], hi[m + 1]);
    }
}

namespace {

const BandRecord& bandOf(const BandLayout& layout, int plane, int role) {
    return layout.bands[size_t(bandNumber(plane, role))];
}

// Multiplies a row of high-band values by the gain into dst; 16-bit wrapping product.
void scaleRow(const int16_t* src, int32_t count, int16_t gain, int16_t* dst) {
    for (int32_t i = 0; i < count; ++i) dst[i] = int16_t(int32_t(src[i]) * gain);
}

// LL: c := (c x q) >> 2 with a 32-bit product.
void DequantiseBand(const BandRecord& band, int16_t q) {
    for (int32_t r = 0; r < band.height; ++r) {
        int16_t* row = band.row(r);
        for (int32_t c = 0; c < band.width; ++c) row[c] = int16_t((int32_t(row[c]) * q) >> 2);
    }
}

// Synthesizes rows: for each r < rows, low values from lowRow(r) (lowWidth of them, taken as
// they are) and high values from highBand row r times the gain, written to outRow(r).
template <typename LowRow, typename OutRow>
void horizontalRows(int32_t rows, LowRow lowRow, int32_t lowWidth, const BandRecord& highBand, int16_t gain,
                    OutRow outRow, int16_t* line) {
    const int32_t n = lowWidth + highBand.width;
    int16_t* low = line;
    int16_t* high = line + lowWidth;
    for (int32_t r = 0; r < rows; ++r) {
        std::memcpy(low, lowRow(r), size_t(lowWidth) * sizeof(int16_t));
        scaleRow(highBand.row(r), highBand.width, gain, high);
        SynthesizeLine({low, size_t(lowWidth)}, {high, size_t(highBand.width)}, {outRow(r), size_t(n)});
    }
}

// HorizontalSynthesis on the region's rows with a high band beside them.
void HorizontalSynthesis(int16_t* plane, int32_t stride, int32_t rows, int32_t width, const BandRecord& high,
                         int16_t gain, int16_t* line) {
    auto regionRow = [&](int32_t r) { return plane + size_t(r) * size_t(stride); };
    horizontalRows(rows, regionRow, width, high, gain, regionRow, line);
}

// HorizontalSynthesis2: LHj (times its gain) with HHj, written over LHj's rows.
void HorizontalSynthesis2(const BandRecord& lh, int16_t lhGain, const BandRecord& hh, int16_t hhGain,
                          int16_t* line) {
    int16_t* lowScaled = line + 2 * (lh.width + hh.width) + 16;
    auto lowRow = [&](int32_t r) {
        scaleRow(lh.row(r), lh.width, lhGain, lowScaled);
        return static_cast<const int16_t*>(lowScaled);
    };
    auto outRow = [&](int32_t r) { return lh.row(r); };
    horizontalRows(lh.height, lowRow, lh.width, hh, hhGain, outRow, line);
}

// VerticalSynthesis: columns 0 to width - 1; low rows 0 to lowRows - 1 of the plane, high rows
// from highTop on. Output rows go to scratch first, since they overwrite their own inputs.
void VerticalSynthesis(int16_t* plane, int32_t stride, int32_t width, int32_t lowRows, int32_t highTop,
                       int32_t highRows, int16_t* scratch) {
    const int32_t m = lowRows + highRows;
    std::vector<const int16_t*> rowsStorage(size_t(m) + 8);
    const int16_t** rows = rowsStorage.data() + 4;
    for (int32_t k = -4; k < m + 4; ++k) {
        const int32_t i = mirrorIndex(k, m);
        const int32_t planeRow = (i % 2 == 0) ? i / 2 : highTop + i / 2;
        rows[k] = plane + size_t(planeRow) * size_t(stride);
    }
    const bool sse2 = UseSse2();
    for (int32_t e = 0; e < m; ++e) {
        const int16_t* const* s = rows + e;
        int16_t* out = scratch + size_t(e) * size_t(width);
        if (e % 2 == 0) {
            if (sse2) SynthesizeEvenRowSse2(s, width, out);
            else SynthesizeEvenRowScalar(s, width, out);
        } else {
            if (sse2) SynthesizeOddRowSse2(s, width, out);
            else SynthesizeOddRowScalar(s, width, out);
        }
    }
    for (int32_t e = 0; e < m; ++e)
        std::memcpy(plane + size_t(e) * size_t(stride), scratch + size_t(e) * size_t(width),
                    size_t(width) * sizeof(int16_t));
}

void synthesizePlane(const BandLayout& layout, int plane, const std::array<int16_t, BandCount>& q,
                     int16_t* scratch) {
    auto gain = [&](int role) { return quantiserGain(q[size_t(bandNumber(plane, role))]); };
    int16_t* base = layout.planes[size_t(plane)];
    const int32_t stride = layout.planeWidth[size_t(plane)];
    int16_t* line = layout.lineBuffer;

    const BandRecord& ll = bandOf(layout, plane, RoleLL);
    DequantiseBand(ll, q[size_t(bandNumber(plane, RoleLL))]);
    int32_t width = ll.width;
    int32_t height = ll.height;
    for (int level = 4; level >= 1; --level) {
        const BandRecord& hl = bandOf(layout, plane, roleHL(level));
        const BandRecord& lh = bandOf(layout, plane, roleLH(level));
        const BandRecord& hh = bandOf(layout, plane, roleHH(level));
        HorizontalSynthesis(base, stride, height, width, hl, gain(roleHL(level)), line);
        HorizontalSynthesis2(lh, gain(roleLH(level)), hh, gain(roleHH(level)), line);
        width += hl.width;
        VerticalSynthesis(base, stride, width, height, lh.y, lh.height, scratch);
        height += lh.height;
    }
    HorizontalSynthesis(base, stride, height, width, bandOf(layout, plane, RoleH0), gain(RoleH0), line);
}

} // namespace

size_t inverseWaveletScratchSize(const BandLayout& layout) {
    return size_t(layout.planeWidth[0]) * size_t(layout.planeRows);
}

void InverseWavelet(const BandLayout& layout, const std::array<int16_t, BandCount>& quantisers, int16_t* scratch) {
    for (int plane = 0; plane < 3; ++plane) synthesizePlane(layout, plane, quantisers, scratch);
}

} // namespace zunder
