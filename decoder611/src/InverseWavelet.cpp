#include "InverseWavelet.h"

#include "SynthesisFilter.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zunder {

void SynthesizeLine(std::span<const int16_t> low, std::span<const int16_t> high, std::span<int16_t> out) {
    const int32_t n = int32_t(out.size());
    // Interleaved line with 4 extension samples on each side.
    int16_t stackLine[768 + 8];
    std::vector<int16_t> heapLine;
    int16_t* s = stackLine + 4;
    if (n > 768) {
        heapLine.resize(size_t(n) + 8);
        s = heapLine.data() + 4;
    }
    for (int32_t i = 0; i < int32_t(low.size()); ++i) s[2 * i] = low[size_t(i)];
    for (int32_t i = 0; i < int32_t(high.size()); ++i) s[2 * i + 1] = high[size_t(i)];
    for (int32_t k = 1; k <= 4; ++k) {
        s[-k] = s[mirrorIndex(-k, n)];
        s[n - 1 + k] = s[mirrorIndex(n - 1 + k, n)];
    }
    for (int32_t e = 0; e < n; e += 2)
        out[size_t(e)] = evenSample(s[e], s[e - 1], s[e + 1], s[e - 2], s[e + 2], s[e - 3], s[e + 3]);
    for (int32_t o = 1; o < n; o += 2)
        out[size_t(o)] = oddSample(s[o], s[o - 1], s[o + 1], s[o - 2], s[o + 2], s[o - 3], s[o + 3], s[o - 4],
                                   s[o + 4]);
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
    for (int32_t e = 0; e < m; ++e) {
        const int16_t* const* s = rows + e;
        int16_t* out = scratch + size_t(e) * size_t(width);
        if (e % 2 == 0) {
            for (int32_t x = 0; x < width; ++x)
                out[x] = evenSample(s[0][x], s[-1][x], s[1][x], s[-2][x], s[2][x], s[-3][x], s[3][x]);
        } else {
            for (int32_t x = 0; x < width; ++x)
                out[x] = oddSample(s[0][x], s[-1][x], s[1][x], s[-2][x], s[2][x], s[-3][x], s[3][x], s[-4][x],
                                   s[4][x]);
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
