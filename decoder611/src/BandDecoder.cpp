#include "BandDecoder.h"

#include "BandBitReader.h"
#include "Dec611Context.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zunder {
namespace {

// Positions a fast store writes: the symbol's own and zeros after it, up to the longest run it
// takes. The rest of those zeros is overwritten by the symbols that follow.
constexpr int32_t FastSpan = int32_t(GroupedAdvanceLimit);

// Walks a band row by row; the band ends when the row reaches its height, also inside a run.
// Without row flags every position it passes is written, zeros included, so the planes need no
// clearing between frames. With them (rowValues) it flags each row it leaves, whether a symbol
// stored a value there, and writes only the flagged rows: such a row is cleared when its first
// value comes, and the rest are never read. (A stored value may be zero, so a flagged row may
// still hold only zeros.)
class BandCursor {
public:
    BandCursor(const BandRecord& band, bool* rowValues)
        : row_(band.height > 0 ? band.row(0) : nullptr), stride_(band.stride), width_(band.width),
          height_(band.height), rowValues_(rowValues) {}

    bool done() const { return r_ >= height_ || width_ <= 0; }
    void store(int32_t value) {
        markStored();
        // The format keeps coefficients in 16 bits: an escape beyond the signed range (up to
        // 35067) keeps its low 16 bits and so reads as negative; nothing is clamped.
        row_[c_] = int16_t(value);
        if (++c_ == width_) nextRow();
    }
    void skip(uint64_t count) {
        while (count > 0 && !done()) {
            const int32_t n = int32_t(std::min<uint64_t>(count, uint64_t(width_ - c_)));
            if (rowValues_ == nullptr) std::fill_n(row_ + c_, n, int16_t(0));
            count -= uint64_t(n);
            c_ += n;
            if (c_ == width_) nextRow();
        }
    }
    // Zeros from here to the end of the band.
    void clearRest() { skip(UINT64_MAX); }
    // Before the first value of a row.
    void markStored() {
        if (stored_) return;
        stored_ = true;
        if (rowValues_ != nullptr) std::fill_n(row_, width_, int16_t(0));
    }

    // Whether a lookup's fast stores fit in the row with one position to spare, so they never
    // end it.
    bool roomForFast() const { return c_ + int32_t(HuffmanEntry::MaxCodes) * FastSpan < width_; }
    // value, then advance - 1 <= FastSpan - 1 zeros; advance 0 stores nothing that stays. The
    // first store of a lookup has an advance, so markStored comes before.
    void storeFast(int32_t value, unsigned advance) {
        using Span = int16_t __attribute__((vector_size(FastSpan * sizeof(int16_t))));
        const Span head = {int16_t(value)};
        std::memcpy(row_ + c_, &head, sizeof head);
        c_ += int32_t(advance);
    }

private:
    void nextRow() {
        if (rowValues_ != nullptr) rowValues_[r_] = stored_;
        stored_ = false;
        c_ = 0;
        if (++r_ < height_) row_ += stride_;
    }

    // The band's shape is copied in, so the loops keep it in registers whatever they store.
    int16_t* row_;
    ptrdiff_t stride_;
    int32_t width_;
    int32_t height_;
    bool* rowValues_;
    int32_t c_ = 0;
    int32_t r_ = 0;
    bool stored_ = false;
};

#define ZUNDER_TRY(expr)                                                                           \
    do {                                                                                           \
        const DecodeError tryError_ = (expr);                                                      \
        if (tryError_ != DecodeError::None) return tryError_;                                      \
    } while (0)

DecodeError LiteralEscape(BandBitReader& reader, const LiteralEscapeCode& code, int32_t& value) {
    uint32_t v = 0;
    ZUNDER_TRY(reader.GetBits(code.extraBits, v));
    const int32_t half = int32_t(1) << (code.extraBits - 1);
    value = int32_t(v) < half ? code.below + 1 + int32_t(v) : -code.limit + (int32_t(v) - half);
    return DecodeError::None;
}

DecodeError runWithBits(BandBitReader& reader, unsigned extraBits, uint32_t base, uint32_t& run) {
    uint32_t v = 0;
    ZUNDER_TRY(reader.GetBits(extraBits, v));
    run = base + v;
    return DecodeError::None;
}

// Class 0 symbols without a meaning of their own: 0, 1 and 128 literal escapes, 2-4 runs with
// extra bits. Any other symbol here means the table was not built with the class 0 meanings.
DecodeError Class0Escape(BandBitReader& reader, uint32_t s, BandCursor& cursor) {
    if (s == 0 || s == 1 || s == 128) {
        int32_t value = 0;
        ZUNDER_TRY(LiteralEscape(reader, LiteralEscapeTable[s == 0 ? 0 : s == 1 ? 1 : 2], value));
        cursor.store(value);
        return DecodeError::None;
    }
    if (s < 2 || s > 4) return DecodeError::ModellerError;
    static constexpr uint8_t Bits[3] = {4, 8, 12};
    static constexpr uint16_t Base[3] = {5, 21, 277};
    uint32_t run = 0;
    ZUNDER_TRY(runWithBits(reader, Bits[s - 2], Base[s - 2], run));
    cursor.skip(run);
    return DecodeError::None;
}

DecodeError RunEscape(BandBitReader& reader, uint32_t symbol, uint32_t& run) {
    const RunEscapeCode& code = RunEscapeTable[250 - symbol];
    ZUNDER_TRY(runWithBits(reader, code.extraBits, code.base, run));
    // The format counts runs in 16 bits: the longest escape (239, 18490 plus 16 bits) can pass
    // 65535 and wraps.
    run &= 0xFFFF;
    return DecodeError::None;
}

// Class 1 symbols without a meaning of their own: 239-250 run escapes, 254 and 255 value
// escapes; 32, 124-238 and 251-253 (253 ends a band) are errors.
DecodeError Class1Escape(BandBitReader& reader, uint32_t s, BandCursor& cursor) {
    uint32_t v = 0;
    if (s >= 239 && s <= 250) {
        uint32_t run = 0;
        ZUNDER_TRY(RunEscape(reader, s, run));
        cursor.skip(run);
    } else if (s == 254) {
        ZUNDER_TRY(reader.GetBits(14, v));
        cursor.store((v & 0x2000) ? int32_t(v) - 16928 : int32_t(v) + 545);
    } else if (s == 255) {
        ZUNDER_TRY(reader.GetBits(10, v));
        cursor.store((v & 0x200) ? int32_t(v) - 1056 : int32_t(v) + 33);
    } else {
        return DecodeError::ModellerError;
    }
    return DecodeError::None;
}

// A symbol the fast store does not take: a long run, a store near the row's end, an escape.
template <int CodingClass>
[[gnu::always_inline]] inline DecodeError applySymbol(BandBitReader& reader, uint64_t entry,
                                                      BandCursor& cursor) {
    const unsigned advance = HuffmanEntry::advance(entry);
    if (advance != 0) {
        cursor.store(HuffmanEntry::value(entry));
        cursor.skip(advance - 1);
        return DecodeError::None;
    }
    const uint32_t s = HuffmanEntry::symbol(entry);
    return CodingClass == 0 ? Class0Escape(reader, s, cursor) : Class1Escape(reader, s, cursor);
}

// One lookup gives a code's length and what it does, often for the codes after it too. Values
// and short runs away from the row's end are fixed-size stores, three per lookup (the stores
// for codes the entry does not hold advance by nothing and keep nothing).
template <int CodingClass>
[[gnu::always_inline]] inline DecodeError
decodeCoefficients(BandBitReader& reader, const HuffmanTable& table, BandCursor& cursor) {
    while (!cursor.done()) {
        reader.fill();
        const uint64_t entry = table.Lookup(reader.window());
        const unsigned dropLength = HuffmanEntry::dropLength(entry);
        if (HuffmanEntry::advance(entry) - 1u < unsigned(FastSpan) && dropLength <= reader.bits() &&
            cursor.roomForFast()) {
            reader.consume(dropLength);
            cursor.markStored();
            cursor.storeFast(HuffmanEntry::value(entry), HuffmanEntry::advance(entry));
            cursor.storeFast(HuffmanEntry::laterValue(entry, 1),
                             HuffmanEntry::laterAdvance(entry, 1));
            cursor.storeFast(HuffmanEntry::laterValue(entry, 2),
                             HuffmanEntry::laterAdvance(entry, 2));
            continue;
        }
        const unsigned length = HuffmanEntry::length(entry);
        if (length > reader.bits()) return reader.stopped();
        reader.consume(length);
        ZUNDER_TRY(applySymbol<CodingClass>(reader, entry, cursor));
    }
    return DecodeError::None;
}

// The reader and the cursor live in the function that runs the loop, so their state stays in
// registers.
DecodeError decodeBand(BitReader& reader, const HuffmanTable& table, int32_t codingClass,
                       const BandRecord& band, bool* rowValues) {
    BandCursor cursor(band, rowValues);
    DecodeError error = DecodeError::None;
    {
        BandBitReader bits(reader);
        error = codingClass == 0 ? decodeCoefficients<0>(bits, table, cursor)
                                 : decodeCoefficients<1>(bits, table, cursor);
    }
    cursor.clearRest();
    return error;
}

} // namespace

DecodeError ReadStreamHeader(BitReader& reader) {
    if (!reader.wordsLeft() || !reader.ReadDelimiter()) return DecodeError::BadBlockHeader;
    uint32_t v = 0;
    ZUNDER_TRY(reader.GetBits(8, v));
    if (v != 0x40 && v != 0x41) return DecodeError::BadBlockHeader; // '@' or 'A', same picture
    ZUNDER_TRY(reader.GetBits(8, v));
    if (v != 0) return DecodeError::BadBlockHeader;
    for (int i = 0; i < 14; ++i) ZUNDER_TRY(reader.GetBits(8, v));
    reader.bandHeaderCounter = -1;
    return DecodeError::None;
}

DecodeError ReadBandHeader(BitReader& reader, int32_t& codingClass, int16_t& quantiser) {
    ++reader.bandHeaderCounter;
    // "No word left" before "no delimiter": running out of data is end of data, not damage.
    if (!reader.wordsLeft()) return DecodeError::EndOfData;
    if (reader.bandHeaderCounter != 0 && !reader.ReadDelimiter())
        return DecodeError::MissingDelimiter;
    uint32_t type = 0;
    ZUNDER_TRY(reader.GetBits(8, type));
    if (type == 129 || type == 130)
        codingClass = 0;
    else if (type == 131 || type == 132)
        codingClass = 1;
    else if (type == 143)
        codingClass = EmptyBandClass;
    else
        return DecodeError::BadBlockHeader;
    uint32_t q = 0;
    ZUNDER_TRY(reader.GetBits(16, q));
    quantiser = int16_t(q);
    return DecodeError::None;
}

DecodeError DecodeBandCoefficients(BitReader& reader, const HuffmanTable& table,
                                   int32_t codingClass, const BandRecord& band, bool* rowValues) {
    return decodeBand(reader, table, codingClass, band, rowValues);
}

namespace {

// A band without values: its flags say so, and only a band without flags is written.
void clearBand(const BandRecord& band, bool* rowValues) {
    if (rowValues != nullptr)
        std::fill_n(rowValues, band.height, false);
    else
        BandCursor(band, nullptr).clearRest();
}

// One band, header and coefficients; its row flags, and the rows they flag, are written whatever
// the outcome.
DecodeError decodeBand(Dec611Context& ctx, int32_t b, bool last) {
    BitReader& reader = ctx.Reader;
    const BandRecord& band = ctx.Layout.bands[size_t(b)];
    bool* rowValues = ctx.RowValues.rows(b, band.height);
    int32_t codingClass = 0;
    DecodeError error = ReadBandHeader(reader, codingClass, ctx.Quantisers[size_t(b)]);
    if (error != DecodeError::None || codingClass == EmptyBandClass) {
        clearBand(band, rowValues);
        if (error == DecodeError::None && !last) reader.SeekDelimiter();
        return error;
    }
    const HuffmanTable& table = ctx.Huffman.SelectHuffmanTable(codingClass, band.plane);
    return DecodeBandCoefficients(reader, table, codingClass, band, rowValues);
}

} // namespace

bool DecodeFrameBands(Dec611Context& ctx) {
    BitReader& reader = ctx.Reader;
    if (ReadStreamHeader(reader) != DecodeError::None) {
        ctx.State = StateBadStreamHeader;
        return false;
    }
    size_t i = 0;
    while (i < BandOrder.size()) {
        const int32_t b = BandOrder[i++];
        const bool last = i == BandOrder.size();
        const DecodeError error = decodeBand(ctx, b, last);
        if (error == DecodeError::EndOfData) {
            RaiseDecoderEvent(ctx, int32_t(DecodeError::EndOfData), b);
            break;
        }
        if (error != DecodeError::None) {
            if (!last) reader.SeekDelimiter();
            RaiseDecoderEvent(ctx, int32_t(DecodeError::MissingDelimiter), b);
        }
    }
    // The bands after the end of the data stay zero.
    for (; i < BandOrder.size(); ++i) {
        const BandRecord& band = ctx.Layout.bands[size_t(BandOrder[i])];
        clearBand(band, ctx.RowValues.rows(BandOrder[i], band.height));
    }
    return true;
}

} // namespace zunder
