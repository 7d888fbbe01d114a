#include "InverseWavelet.h"

#include "SynthesisFilter.h"
#include "SynthesisKernels.h"
#include "ZunderSimd.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zunder {

namespace {

// Values of extension kept on each side of a line's halves.
constexpr int32_t Margin = 4;

// Writes the symmetric extension around the halves of an n-sample line (lo holds its even
// samples, hi its odd ones): s[-k] = s[k] and s[n - 1 + k] = s[n - 1 - k] for k = 1 to 4.
void extendLine(int16_t* lo, int16_t* hi, int32_t n) {
    auto sample = [&](int32_t i) { return i % 2 == 0 ? lo[i / 2] : hi[i / 2]; };
    auto set = [&](int32_t k, int16_t v) {
        if (k % 2 == 0) lo[k >> 1] = v;  // >> floors: s[-2] is lo[-1], s[-3] is hi[-2]
        else hi[k >> 1] = v;
    };
    for (int32_t k = 1; k <= 4; ++k) {
        set(-k, sample(k));
        set(n - 1 + k, sample(n - 1 - k));
    }
}

// The synthesis of one line from its halves, which have Margin values of room on each side.
void synthesizeHalves(int16_t* lo, int16_t* hi, int32_t lowCount, int32_t highCount, int16_t* out,
                      const SynthesisKernels& kernels) {
    const int32_t n = lowCount + highCount;
    extendLine(lo, hi, n);
    kernels.pairs(lo, hi, highCount, out);
    if (lowCount > highCount) {
        const int32_t m = lowCount - 1;
        out[n - 1] = evenSample(lo[m], hi[m - 1], hi[m], lo[m - 1], lo[m + 1], hi[m - 2], hi[m + 1]);
    }
}

} // namespace

void SynthesizeLine(std::span<const int16_t> low, std::span<const int16_t> high, std::span<int16_t> out) {
    const int32_t lowCount = int32_t(low.size());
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
    synthesizeHalves(lo, hi, lowCount, int32_t(high.size()), out.data(), ChooseSynthesisKernels());
}

namespace {

const BandRecord& bandOf(const BandLayout& layout, int plane, int role) {
    return layout.bands[size_t(bandNumber(plane, role))];
}

// count values per row, row r at first + r x stride.
struct Rows {
    int16_t* first;
    size_t stride;
    int32_t count;
    int16_t* row(int32_t r) const { return first + size_t(r) * stride; }
};

Rows bandRows(const BandRecord& band) { return {band.row(0), size_t(band.stride), band.width}; }

// LL: c := (c x q) >> 2 with a 32-bit product.
void DequantiseBand(const BandRecord& band, int16_t q) {
    for (int32_t r = 0; r < band.height; ++r) {
        int16_t* row = band.row(r);
        for (int32_t c = 0; c < band.width; ++c) row[c] = int16_t((int32_t(row[c]) * q) >> 2);
    }
}

// Synthesizes rows: for each r < rows, the low values of low row r times lowGain and the high
// values of high row r times highGain make out row r. An out row may be a low or high row: both
// are read into the line buffer first.
void horizontalRows(int32_t rows, Rows low, int16_t lowGain, Rows high, int16_t highGain, Rows out, int16_t* line,
                    const SynthesisKernels& kernels) {
    int16_t* lo = line + Margin;
    int16_t* hi = lo + low.count + 2 * Margin;
    for (int32_t r = 0; r < rows; ++r) {
        kernels.scale(low.row(r), low.count, lowGain, lo);
        kernels.scale(high.row(r), high.count, highGain, hi);
        synthesizeHalves(lo, hi, low.count, high.count, out.row(r), kernels);
    }
}

// VerticalSynthesis: columns 0 to width - 1; low rows 0 to lowRows - 1 of the plane, high rows
// from highTop on. The output rows go to out, since they would overwrite their own inputs.
void VerticalSynthesis(const Rows& plane, int32_t lowRows, int32_t highTop, int32_t highRows, const Rows& out,
                       const SynthesisKernels& kernels) {
    const int32_t m = lowRows + highRows;
    auto inputRow = [&](int32_t k) -> const int16_t* {
        const int32_t i = mirrorIndex(k, m);
        return plane.row(i % 2 == 0 ? i / 2 : highTop + i / 2);
    };
    std::array<const int16_t*, 9> window{};
    for (int32_t e = 0; e < m; ++e) {
        for (int32_t k = -4; k <= 4; ++k) window[size_t(k + 4)] = inputRow(e + k);
        if (e % 2 == 0) kernels.evenRow(window.data() + 4, out.count, out.row(e));
        else kernels.oddRow(window.data() + 4, out.count, out.row(e));
    }
}

// Each level's vertical synthesis leaves its region in scratch, where the next horizontal
// synthesis reads it; the last one writes the picture into the plane.
void synthesizePlane(const BandLayout& layout, int plane, const std::array<int16_t, BandCount>& q,
                     int16_t* scratch, const SynthesisKernels& kernels) {
    auto gain = [&](int role) { return quantiserGain(q[size_t(bandNumber(plane, role))]); };
    const size_t stride = size_t(layout.planeWidth[size_t(plane)]);
    int16_t* line = layout.lineBuffer;

    const BandRecord& ll = bandOf(layout, plane, RoleLL);
    DequantiseBand(ll, q[size_t(bandNumber(plane, RoleLL))]);
    Rows region = bandRows(ll);
    int32_t height = ll.height;
    for (int level = 4; level >= 1; --level) {
        const BandRecord& hl = bandOf(layout, plane, roleHL(level));
        const BandRecord& lh = bandOf(layout, plane, roleLH(level));
        const BandRecord& hh = bandOf(layout, plane, roleHH(level));
        const int32_t width = region.count + hl.width;
        const Rows planeRows{layout.planes[size_t(plane)], stride, width};
        horizontalRows(height, region, 1, bandRows(hl), gain(roleHL(level)), planeRows, line, kernels);
        horizontalRows(lh.height, bandRows(lh), gain(roleLH(level)), bandRows(hh), gain(roleHH(level)),
                       bandRows(lh), line, kernels);
        region = {scratch, size_t(width), width};
        VerticalSynthesis(planeRows, height, lh.y, lh.height, region, kernels);
        height += lh.height;
    }
    const BandRecord& h0 = bandOf(layout, plane, RoleH0);
    const Rows picture{layout.planes[size_t(plane)], stride, region.count + h0.width};
    horizontalRows(height, region, 1, bandRows(h0), gain(RoleH0), picture, line, kernels);
}

} // namespace

size_t inverseWaveletScratchSize(const BandLayout& layout) {
    return size_t(layout.planeWidth[0]) * size_t(layout.planeRows);
}

void InverseWavelet(const BandLayout& layout, const std::array<int16_t, BandCount>& quantisers, int16_t* scratch) {
    const SynthesisKernels kernels = ChooseSynthesisKernels();
    for (int plane = 0; plane < 3; ++plane) synthesizePlane(layout, plane, quantisers, scratch, kernels);
}

} // namespace zunder
