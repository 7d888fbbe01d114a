#include "InverseWavelet.h"

#include "PictureOutput.h"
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
// samples, hi its odd ones): s[-k] = s[k] and s[n - 1 + k] = s[n - 1 - k] for k = 1 to 4. With
// s[2i] = lo[i] and s[2i + 1] = hi[i] the mirrored positions are fixed, so it is straight-line.
void extendLine(int16_t* lo, int16_t* hi, int32_t n) {
    hi[-1] = hi[0];
    lo[-1] = lo[1];
    hi[-2] = hi[1];
    lo[-2] = lo[2];
    const int32_t h = n / 2;  // odd samples
    if (n % 2 == 0) {  // the line ends on an odd sample, hi[h - 1]
        lo[h] = lo[h - 1];
        hi[h] = hi[h - 2];
        lo[h + 1] = lo[h - 2];
        hi[h + 1] = hi[h - 3];
    } else {  // it ends on an even one, lo[h]
        hi[h] = hi[h - 1];
        lo[h + 1] = lo[h - 1];
        hi[h + 1] = hi[h - 2];
        lo[h + 2] = lo[h - 2];
    }
}

// The synthesis of one line from its halves, already extended.
void synthesizeExtended(const int16_t* lo, const int16_t* hi, int32_t lowCount, int32_t highCount, int16_t* out,
                        const SynthesisKernels& kernels) {
    kernels.pairs(lo, hi, highCount, out);
    if (lowCount > highCount) {
        const int32_t m = lowCount - 1;
        out[lowCount + highCount - 1] = evenSample(lo[m], hi[m - 1], hi[m], lo[m - 1], lo[m + 1], hi[m - 2], hi[m + 1]);
    }
}

// The synthesis of one line from its halves, which have Margin values of room on each side.
void synthesizeHalves(int16_t* lo, int16_t* hi, int32_t lowCount, int32_t highCount, int16_t* out,
                      const SynthesisKernels& kernels) {
    extendLine(lo, hi, lowCount + highCount);
    synthesizeExtended(lo, hi, lowCount, highCount, out, kernels);
}

// A line's halves in the line buffer: lo, then hi, each with Margin values of room on both sides.
struct LineHalves {
    int16_t* lo;
    int16_t* hi;
    LineHalves(int16_t* slot, int32_t lowCount) : lo(slot + Margin), hi(slot + Margin + lowCount + 2 * Margin) {}
    static size_t values(int32_t lowCount, int32_t highCount) { return size_t(lowCount + highCount) + 4 * Margin; }
};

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
// are read into the line buffer first. Two lines take turns: row r + 1 is read into one while row
// r is synthesized from the other, so the synthesis' unaligned loads find the stores that filled
// its line retired instead of waiting on them.
void horizontalRows(int32_t rows, Rows low, int16_t lowGain, Rows high, int16_t highGain, Rows out, int16_t* line,
                    const SynthesisKernels& kernels) {
    const size_t slot = LineHalves::values(low.count, high.count);
    auto halves = [&](int32_t r) { return LineHalves(line + size_t(r & 1) * slot, low.count); };
    auto load = [&](int32_t r) {
        const LineHalves h = halves(r);
        kernels.scale(low.row(r), low.count, lowGain, h.lo);
        kernels.scale(high.row(r), high.count, highGain, h.hi);
        extendLine(h.lo, h.hi, low.count + high.count);
    };
    if (rows > 0) load(0);
    for (int32_t r = 0; r < rows; ++r) {
        if (r + 1 < rows) load(r + 1);
        const LineHalves h = halves(r);
        synthesizeExtended(h.lo, h.hi, low.count, high.count, out.row(r), kernels);
    }
}

// VerticalSynthesis: low rows 0 to lowRows - 1 of the plane, high rows from highTop on.
struct VerticalInput {
    Rows plane;
    int32_t lowRows = 0;
    int32_t highTop = 0;
    int32_t highRows = 0;

    int32_t outputRows() const { return lowRows + highRows; }

    // Output row e, columns 0 to width - 1.
    void synthesizeRow(int32_t e, int32_t width, int16_t* out, const SynthesisKernels& kernels) const {
        std::array<const int16_t*, 9> window{};
        for (int32_t k = -4; k <= 4; ++k) {
            // Never negative once mirrored, so halving is a shift.
            const auto i = uint32_t(mirrorIndex(e + k, outputRows()));
            window[size_t(k + 4)] = plane.row(int32_t((i & 1) != 0 ? uint32_t(highTop) + (i >> 1) : i >> 1));
        }
        if (e % 2 == 0) kernels.evenRow(window.data() + 4, width, out);
        else kernels.oddRow(window.data() + 4, width, out);
    }
};

// What is left of a plane after its coarse levels: the vertical synthesis of level 1, whose
// rows are the low halves of the last horizontal synthesis, with H0.
struct FinalLevel {
    VerticalInput vertical;
    int32_t width = 0;
    Rows h0{};
    int16_t h0Gain = 0;

    size_t lineValues() const { return LineHalves::values(width, h0.count); }
    // The halves of picture row e, extended, into slot (lineValues() values).
    void loadRow(int32_t e, int16_t* slot, const SynthesisKernels& kernels) const {
        const LineHalves h(slot, width);
        vertical.synthesizeRow(e, width, h.lo, kernels);
        kernels.scale(h0.row(e), h0.count, h0Gain, h.hi);
        extendLine(h.lo, h.hi, width + h0.count);
    }
    // Picture row e from the halves loadRow left in slot.
    void synthesizeRow(const int16_t* slot, int16_t* out, const SynthesisKernels& kernels) const {
        const LineHalves h(const_cast<int16_t*>(slot), width);
        synthesizeExtended(h.lo, h.hi, width, h0.count, out, kernels);
    }
};

// Levels 4 to 2 and the horizontal syntheses of level 1. Each level's vertical synthesis leaves
// its region in scratch, where the next horizontal synthesis reads it.
FinalLevel synthesizeCoarseLevels(const BandLayout& layout, int plane, const std::array<int16_t, BandCount>& q,
                                  int16_t* scratch, const SynthesisKernels& kernels) {
    auto gain = [&](int role) { return quantiserGain(q[size_t(bandNumber(plane, role))]); };
    const size_t stride = size_t(layout.planeWidth[size_t(plane)]);
    int16_t* line = layout.lineBuffer;

    const BandRecord& ll = bandOf(layout, plane, RoleLL);
    DequantiseBand(ll, q[size_t(bandNumber(plane, RoleLL))]);
    Rows region = bandRows(ll);
    int32_t height = ll.height;
    for (int level = 4;; --level) {
        const BandRecord& hl = bandOf(layout, plane, roleHL(level));
        const BandRecord& lh = bandOf(layout, plane, roleLH(level));
        const BandRecord& hh = bandOf(layout, plane, roleHH(level));
        const int32_t width = region.count + hl.width;
        const Rows planeRows{layout.planes[size_t(plane)], stride, width};
        horizontalRows(height, region, 1, bandRows(hl), gain(roleHL(level)), planeRows, line, kernels);
        horizontalRows(lh.height, bandRows(lh), gain(roleLH(level)), bandRows(hh), gain(roleHH(level)),
                       bandRows(lh), line, kernels);
        const VerticalInput vertical{planeRows, height, lh.y, lh.height};
        if (level == 1) return {vertical, width, bandRows(bandOf(layout, plane, RoleH0)), gain(RoleH0)};
        region = {scratch, size_t(width), width};
        for (int32_t e = 0; e < vertical.outputRows(); ++e) vertical.synthesizeRow(e, width, region.row(e), kernels);
        height += lh.height;
    }
}

} // namespace

size_t inverseWaveletScratchSize(const BandLayout& layout) {
    return std::max(size_t(layout.planeWidth[0]) * size_t(layout.planeRows), 3 * size_t(layout.pictureWidth[0]));
}

// The last level of the three planes runs row by row into packing, so the picture rows stay in
// the cache and are never stored in the planes.
void InverseWavelet(const BandLayout& layout, const std::array<int16_t, BandCount>& quantisers, int16_t* scratch,
                    uint8_t* picture) {
    const SynthesisKernels kernels = ChooseSynthesisKernels();
    std::array<FinalLevel, 3> last;
    for (int plane = 0; plane < 3; ++plane)
        last[size_t(plane)] = synthesizeCoarseLevels(layout, plane, quantisers, scratch, kernels);
    // Scratch is free again: it holds one picture row of each plane.
    std::array<int16_t*, 3> rows{scratch, scratch + layout.pictureWidth[0], scratch + 2 * layout.pictureWidth[0]};
    const auto packRow = UseAvx2() ? PackRowAvx2 : UseSse2() ? PackRowSse2 : PackRowScalar;
    // Each plane's line has its own slot: the three are loaded before any is synthesized, so the
    // synthesis does not wait on the stores that filled its line.
    std::array<int16_t*, 3> slots{layout.lineBuffer};
    for (size_t plane = 1; plane < 3; ++plane) slots[plane] = slots[plane - 1] + last[plane - 1].lineValues();
    for (int32_t e = 0; e < layout.pictureRows; ++e) {
        for (size_t plane = 0; plane < 3; ++plane) last[plane].loadRow(e, slots[plane], kernels);
        for (size_t plane = 0; plane < 3; ++plane) last[plane].synthesizeRow(slots[plane], rows[plane], kernels);
        packRow(rows[0], rows[1], rows[2], layout.pictureWidth[1], picture + size_t(e) * UyvyRowBytes);
    }
}

} // namespace zunder
