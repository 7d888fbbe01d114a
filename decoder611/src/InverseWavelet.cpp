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
    const int32_t h = n / 2; // odd samples
    if (n % 2 == 0) {        // the line ends on an odd sample, hi[h - 1]
        lo[h] = lo[h - 1];
        hi[h] = hi[h - 2];
        lo[h + 1] = lo[h - 2];
        hi[h + 1] = hi[h - 3];
    } else { // it ends on an even one, lo[h]
        hi[h] = hi[h - 1];
        lo[h + 1] = lo[h - 1];
        hi[h + 1] = hi[h - 2];
        lo[h + 2] = lo[h - 2];
    }
}

// The synthesis of one line from its halves, already extended; highZero when hi holds only zeros.
void synthesizeExtended(const int16_t* lo, const int16_t* hi, int32_t lowCount, int32_t highCount,
                        int16_t* out, const SynthesisKernels& kernels, bool highZero = false) {
    if (highZero)
        kernels.lowPairs(lo, highCount, out);
    else
        kernels.pairs(lo, hi, highCount, out);
    if (lowCount > highCount) {
        const int32_t m = lowCount - 1;
        out[lowCount + highCount - 1] =
            evenSample(lo[m], hi[m - 1], hi[m], lo[m - 1], lo[m + 1], hi[m - 2], hi[m + 1]);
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
    LineHalves(int16_t* slot, int32_t lowCount)
        : lo(slot + Margin), hi(slot + Margin + lowCount + 2 * Margin) {}
    static size_t values(int32_t lowCount, int32_t highCount) {
        return size_t(lowCount + highCount) + 4 * Margin;
    }
};

} // namespace

void SynthesizeLine(std::span<const int16_t> low, std::span<const int16_t> high,
                    std::span<int16_t> out) {
    const int32_t lowCount = int32_t(low.size());
    constexpr int32_t StackValues = 400;
    int16_t stack[2][StackValues + 2 * Margin];
    std::vector<int16_t> heap;
    int16_t* buffers[2] = {stack[0], stack[1]};
    if (lowCount > StackValues) {
        heap.resize(2 * (size_t(lowCount) + 2 * Margin));
        for (size_t k = 0; k < 2; ++k)
            buffers[k] = heap.data() + k * (size_t(lowCount) + 2 * Margin);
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

// LL: c := (c x q) >> 2 with a 32-bit product, on the rows that may hold values (null: all).
void DequantiseBand(const BandRecord& band, int16_t q, const bool* rowValues) {
    for (int32_t r = 0; r < band.height; ++r) {
        if (rowValues != nullptr && !rowValues[r]) continue;
        int16_t* row = band.row(r);
        for (int32_t c = 0; c < band.width; ++c) row[c] = int16_t((int32_t(row[c]) * q) >> 2);
    }
}

// Rows of one half of a synthesis, their gain, and which of them may hold values (null: all may).
// A zero row makes the synthesis a function of the other half's row alone.
struct Half {
    Rows rows;
    int16_t gain = 1;
    const bool* rowValues = nullptr;

    bool zeroRow(int32_t r) const { return rowValues != nullptr && !rowValues[r]; }
};

// A line of zeros standing in for a zero row's half, with Margin values of room on each side and
// as long as any half: extendLine only copies zeros within it.
struct ZeroLine {
    int16_t* values;
    static size_t size(const BandLayout& layout) {
        return size_t(layout.pictureWidth[0]) + 2 * Margin;
    }
    int16_t* half() const { return values + Margin; }
};

// One line's halves ready for synthesis, in the line buffer or the zero line.
struct LoadedLine {
    int16_t* lo = nullptr;
    int16_t* hi = nullptr;
    bool highZero = false;
    bool empty = false; // both halves zero: so is the output
};

// Synthesizes rows: for each r < rows, low row r and high row r, scaled by their gains, make out
// row r; an out row from two zero rows is written only with writeEmpty (whoever reads out knows
// it is zero otherwise). An out row may be a low or high row: both are read into the line buffer
// first. Two lines take turns: row r + 1 is read into one while row r is synthesized from the
// other, so the synthesis' unaligned loads find the stores that filled its line retired instead
// of waiting on them.
void horizontalRows(int32_t rows, Half low, Half high, Rows out, bool writeEmpty, int16_t* line,
                    ZeroLine zeros, const SynthesisKernels& kernels) {
    const int32_t lowCount = low.rows.count, highCount = high.rows.count;
    const size_t slot = LineHalves::values(lowCount, highCount);
    auto load = [&](int32_t r) {
        const LineHalves h(line + size_t(r & 1) * slot, lowCount);
        LoadedLine l{h.lo, h.hi, high.zeroRow(r), low.zeroRow(r) && high.zeroRow(r)};
        if (l.empty) return l;
        if (low.zeroRow(r))
            l.lo = zeros.half();
        else
            kernels.scale(low.rows.row(r), lowCount, low.gain, l.lo);
        if (l.highZero)
            l.hi = zeros.half();
        else
            kernels.scale(high.rows.row(r), highCount, high.gain, l.hi);
        extendLine(l.lo, l.hi, lowCount + highCount);
        return l;
    };
    std::array<LoadedLine, 2> loaded;
    if (rows > 0) loaded[0] = load(0);
    for (int32_t r = 0; r < rows; ++r) {
        if (r + 1 < rows) loaded[size_t((r + 1) & 1)] = load(r + 1);
        const LoadedLine& l = loaded[size_t(r & 1)];
        if (!l.empty)
            synthesizeExtended(l.lo, l.hi, lowCount, highCount, out.row(r), kernels, l.highZero);
        else if (writeEmpty)
            std::fill_n(out.row(r), lowCount + highCount, int16_t(0));
    }
}

// VerticalSynthesis: low rows 0 to lowRows - 1 of the plane, high rows from highTop on. A high
// row is zero where both band rows it was synthesized from are.
struct VerticalInput {
    Rows plane;
    int32_t lowRows = 0;
    int32_t highTop = 0;
    int32_t highRows = 0;
    // Per high row, whether it is zero (both bands flag it empty; its plane row is not written,
    // the zero line stands in for it); all false without flags.
    std::array<bool, BandRowValues::MaxRows> highZero{};
    const int16_t* zeroRow = nullptr;

    VerticalInput() = default;
    VerticalInput(Rows planeRows, int32_t low, int32_t top, int32_t high, const bool* lhValues,
                  const bool* hhValues, const int16_t* zeros)
        : plane(planeRows), lowRows(low), highTop(top), highRows(high), zeroRow(zeros) {
        if (lhValues == nullptr || hhValues == nullptr) return;
        for (int32_t i = 0; i < highRows; ++i) highZero[size_t(i)] = !lhValues[i] && !hhValues[i];
    }

    int32_t outputRows() const { return lowRows + highRows; }

    // The input rows around output row e (window[4] at e); returns whether its high rows are all
    // zero.
    bool window(int32_t e, std::array<const int16_t*, 9>& rows) const {
        bool allHighZero = true;
        const int32_t n = outputRows();
        // Only the first and last four rows reach past an end.
        const bool inside = e >= 4 && e + 4 < n;
        for (int32_t k = -4; k <= 4; ++k) {
            // Never negative once mirrored, so halving is a shift.
            const auto i = uint32_t(inside ? e + k : mirrorIndex(e + k, n));
            const bool high = (i & 1) != 0;
            const bool zero = high && highZero[i >> 1];
            allHighZero &= !high || zero;
            rows[size_t(k + 4)] =
                zero ? zeroRow : plane.row(int32_t(high ? uint32_t(highTop) + (i >> 1) : i >> 1));
        }
        return allHighZero;
    }

    // Output row e, columns 0 to width - 1.
    void synthesizeRow(int32_t e, int32_t width, int16_t* out,
                       const SynthesisKernels& kernels) const {
        std::array<const int16_t*, 9> rows{};
        const bool low = window(e, rows);
        if (e % 2 == 0)
            (low ? kernels.lowEvenRow : kernels.evenRow)(rows.data() + 4, width, out);
        else
            (low ? kernels.lowOddRow : kernels.oddRow)(rows.data() + 4, width, out);
    }

    // Output rows e (even) and e + 1. The mirroring depends on the row alone, so the odd row's
    // window, one row on, holds the even row's too.
    void synthesizeRows(int32_t e, int32_t width, int16_t* evenOut, int16_t* oddOut,
                        const SynthesisKernels& kernels) const {
        std::array<const int16_t*, 9> even{}, odd{};
        const bool evenLow = window(e, even), oddLow = window(e + 1, odd);
        if (evenLow == oddLow) {
            (oddLow ? kernels.lowRowPair : kernels.rowPair)(odd.data() + 4, width, evenOut, oddOut);
            return;
        }
        (evenLow ? kernels.lowEvenRow : kernels.evenRow)(even.data() + 4, width, evenOut);
        (oddLow ? kernels.lowOddRow : kernels.oddRow)(odd.data() + 4, width, oddOut);
    }

    // Every output row into out.
    void synthesizeAll(int32_t width, Rows out, const SynthesisKernels& kernels) const {
        int32_t e = 0;
        for (; e + 1 < outputRows(); e += 2)
            synthesizeRows(e, width, out.row(e), out.row(e + 1), kernels);
        if (e < outputRows()) synthesizeRow(e, width, out.row(e), kernels);
    }
};

// What is left of a plane after its coarse levels: the vertical synthesis of level 1, whose
// rows are the low halves of the last horizontal synthesis, with H0.
struct FinalLevel {
    VerticalInput vertical;
    int32_t width = 0;
    Half h0{};
    ZeroLine zeros{};

    size_t lineValues() const { return LineHalves::values(width, h0.rows.count); }
    int16_t* highHalf(int32_t e, const LineHalves& h) const {
        return h0.zeroRow(e) ? zeros.half() : h.hi;
    }
    // The halves of picture row e, extended, into slot (lineValues() values).
    void loadRow(int32_t e, int16_t* slot, const SynthesisKernels& kernels) const {
        const LineHalves h(slot, width);
        vertical.synthesizeRow(e, width, h.lo, kernels);
        loadHighHalf(e, h, kernels);
    }
    // loadRow for rows e (even) and e + 1.
    void loadRows(int32_t e, int16_t* evenSlot, int16_t* oddSlot,
                  const SynthesisKernels& kernels) const {
        const LineHalves even(evenSlot, width), odd(oddSlot, width);
        vertical.synthesizeRows(e, width, even.lo, odd.lo, kernels);
        loadHighHalf(e, even, kernels);
        loadHighHalf(e + 1, odd, kernels);
    }
    // Row e's H0 half beside its low half, and both extended.
    void loadHighHalf(int32_t e, const LineHalves& h, const SynthesisKernels& kernels) const {
        if (!h0.zeroRow(e)) kernels.scale(h0.rows.row(e), h0.rows.count, h0.gain, h.hi);
        extendLine(h.lo, highHalf(e, h), width + h0.rows.count);
    }
    // Picture row e from the halves loadRow left in slot.
    void synthesizeRow(int32_t e, const int16_t* slot, int16_t* out,
                       const SynthesisKernels& kernels) const {
        const LineHalves h(const_cast<int16_t*>(slot), width);
        synthesizeExtended(h.lo, highHalf(e, h), width, h0.rows.count, out, kernels, h0.zeroRow(e));
    }
};

// Levels 4 to 2 and the horizontal syntheses of level 1. Each level's vertical synthesis leaves
// its region in scratch, where the next horizontal synthesis reads it.
FinalLevel synthesizeCoarseLevels(const BandLayout& layout, int plane,
                                  const std::array<int16_t, BandCount>& q,
                                  const BandRowValues& rowValues, ZeroLine zeros, int16_t* scratch,
                                  const SynthesisKernels& kernels) {
    auto half = [&](int role) {
        const int b = bandNumber(plane, role);
        const BandRecord& band = layout.bands[size_t(b)];
        return Half{bandRows(band), quantiserGain(q[size_t(b)]), rowValues.rows(b, band.height)};
    };
    const size_t stride = size_t(layout.planeWidth[size_t(plane)]);
    int16_t* line = layout.lineBuffer;

    const int llNumber = bandNumber(plane, RoleLL);
    const BandRecord& ll = layout.bands[size_t(llNumber)];
    const bool* llValues = rowValues.rows(llNumber, ll.height);
    DequantiseBand(ll, q[size_t(llNumber)], llValues);
    Half region{bandRows(ll), 1, llValues};
    int32_t height = ll.height;
    for (int level = 4;; --level) {
        const BandRecord& lhBand = bandOf(layout, plane, roleLH(level));
        const Half hl = half(roleHL(level)), lh = half(roleLH(level)), hh = half(roleHH(level));
        const int32_t width = region.rows.count + hl.rows.count;
        const Rows planeRows{layout.planes[size_t(plane)], stride, width};
        horizontalRows(height, region, hl, planeRows, true, line, zeros, kernels);
        // The vertical synthesis takes a high row from two empty band rows as zeros.
        horizontalRows(lhBand.height, lh, hh, lh.rows, false, line, zeros, kernels);
        const VerticalInput vertical(planeRows, height, lhBand.y, lhBand.height, lh.rowValues,
                                     hh.rowValues, zeros.half());
        if (level == 1) return {vertical, width, half(RoleH0), zeros};
        region = Half{{scratch, size_t(width), width}};
        vertical.synthesizeAll(width, region.rows, kernels);
        height += vertical.highRows;
    }
}

} // namespace

size_t inverseWaveletScratchSize(const BandLayout& layout) {
    return ZeroLine::size(layout) +
           std::max(size_t(layout.planeWidth[0]) * size_t(layout.planeRows),
                    3 * size_t(layout.pictureWidth[0]) + layout.lineBufferValues);
}

// The last level of the three planes runs row by row into packing, so the picture rows stay in
// the cache and are never stored in the planes.
void InverseWavelet(const BandLayout& layout, const std::array<int16_t, BandCount>& quantisers,
                    const BandRowValues& rowValues, int16_t* scratch, uint8_t* picture) {
    const SynthesisKernels kernels = ChooseSynthesisKernels();
    const ZeroLine zeros{scratch};
    std::fill_n(zeros.values, ZeroLine::size(layout), int16_t(0));
    scratch += ZeroLine::size(layout);
    std::array<FinalLevel, 3> last;
    for (int plane = 0; plane < 3; ++plane)
        last[size_t(plane)] =
            synthesizeCoarseLevels(layout, plane, quantisers, rowValues, zeros, scratch, kernels);
    // Scratch is free again: it holds one picture row of each plane, then the lines of every
    // odd picture row.
    std::array<int16_t*, 3> rows{scratch, scratch + layout.pictureWidth[0],
                                 scratch + 2 * layout.pictureWidth[0]};
    const auto packRow = Simd().UseAvx2()   ? PackRowAvx2
                         : Simd().UseSse2() ? PackRowSse2
                                            : PackRowScalar;
    // Each plane's line has its own slot: the three are loaded before any is synthesized, so the
    // synthesis does not wait on the stores that filled its line.
    std::array<int16_t*, 3> evenSlots{layout.lineBuffer};
    std::array<int16_t*, 3> oddSlots{scratch + 3 * layout.pictureWidth[0]};
    for (size_t plane = 1; plane < 3; ++plane) {
        evenSlots[plane] = evenSlots[plane - 1] + last[plane - 1].lineValues();
        oddSlots[plane] = oddSlots[plane - 1] + last[plane - 1].lineValues();
    }
    auto outputRow = [&](int32_t e, const std::array<int16_t*, 3>& slots) {
        for (size_t plane = 0; plane < 3; ++plane)
            last[plane].synthesizeRow(e, slots[plane], rows[plane], kernels);
        packRow(rows[0], rows[1], rows[2], layout.pictureWidth[1],
                picture + size_t(e) * UyvyRowBytes);
    };
    // Two rows at a time: the column sweep reads the input rows they share once.
    int32_t e = 0;
    for (; e + 1 < layout.pictureRows; e += 2) {
        for (size_t plane = 0; plane < 3; ++plane)
            last[plane].loadRows(e, evenSlots[plane], oddSlots[plane], kernels);
        outputRow(e, evenSlots);
        outputRow(e + 1, oddSlots);
    }
    if (e < layout.pictureRows) {
        for (size_t plane = 0; plane < 3; ++plane)
            last[plane].loadRow(e, evenSlots[plane], kernels);
        outputRow(e, evenSlots);
    }
}

} // namespace zunder
