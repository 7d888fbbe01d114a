// Coefficient decoding of one 8x8 block.
#include "MpegBlockDecoder.h"

#include <algorithm>
#include <atomic>
#include <bit>

#include "MpegBitCursor.h"
#include "mpeg/MpegTables.h"
#include "MpegVlc.h"
#include "platform/Diagnostics.h"

namespace mpeg {
namespace {

std::atomic<bool> g_streamReaderOnly{false};

int SaturateCoefficient(int value) { return std::clamp(value, -2048, 2047); }

// Runs decode with the bits of the block: a register cursor unless a StreamResync is pending (the
// stream reader acts on it inside the block) or the stream reader is forced.
template <class Decode>
void WithBits(MpegDecoderState& s, Decode decode) {
    MpegBitstream& bits = s.base.bits;
    if (bits.ResyncPending() || g_streamReaderOnly.load(std::memory_order_relaxed)) [[unlikely]] {
        decode(bits);
        return;
    }
    MpegBitCursor cursor(bits);
    decode(cursor);
    cursor.Commit();
}

template <class Decode>
void InNestedCursor(MpegBitCursor& outer, Decode decode) {
    MpegBitCursor bits(outer, MpegBitCursor::Nested{});
    decode(bits);
    bits.ReturnTo(outer);
}

// The size code and the differential (dct_dc_size at most 11) are read in one run.
static_assert(kLongestDcSizeCode + 11 <= MpegBitCursor::kMinimumBits);
template <class Bits>
[[gnu::always_inline]] inline int GetDcDiff(Bits& bits, const VlcView& table, int& fault) {
    const VlcEntry& e = table.Lookup(bits.Window());
    if (e.length == 0) {
        fault = 1;
        return 0;
    }
    SkipBits(bits, e.length);
    const int size = e.first;
    int diff = static_cast<int>(TakeBits(bits, size));
    RefillBits(bits);
    if (size == 0) return 0;
    if ((diff & (1 << (size - 1))) == 0) diff -= (1 << size) - 1;
    return diff;
}

template <class Bits>
[[gnu::always_inline]] inline int DcDiff(MpegDecoderState& s, Bits& bits, int cc) {
    return GetDcDiff(bits, cc == 0 ? kDcSizeLumaVlc : kDcSizeChromaVlc, s.FaultFlag);
}

int ComponentOf(int comp) { return comp < 4 ? 0 : (comp & 1) + 1; }

const std::uint8_t* ScanOf(const MpegDecoderState& s) {
    return kScan[s.base.alternate_scan ? 1 : 0].data();
}

// The MPEG-1 escape: 6-bit run, then an 8-bit level or its 16-bit forms.
template <class Bits>
[[gnu::always_inline]] inline void Mpeg1Escape(Bits& bits, int& i, int& level) {
    i += static_cast<int>(bits.GetBits(6));
    int val = static_cast<int>(bits.GetBits(8));
    if (val == 0)
        val = static_cast<int>(bits.GetBits(8));
    else if (val == 128)
        val = static_cast<int>(bits.GetBits(8)) - 256;
    else if (val > 128)
        val -= 256;
    level = val;
}

// MPEG-1 reconstruction: made odd toward zero, then saturated.
std::int16_t Mpeg1Reconstruct(int magnitude, bool negative) {
    if (magnitude != 0) magnitude = (magnitude - 1) | 1;
    if (!negative) return static_cast<std::int16_t>(std::min(magnitude, 2047));
    return static_cast<std::int16_t>(-std::min(magnitude, 2048));
}

template <class Bits>
[[gnu::always_inline]] inline void Mpeg1AcCoefficients(MpegDecoderState& s, Bits& bits,
                                                       std::int16_t* bp, int first, bool intra) {
    const auto& scan = kScan[0];
    const int qs = s.base.quantizer_scale;
    const int* qmat =
        intra ? s.base.intra_quantizer_matrix.data() : s.base.non_intra_quantizer_matrix.data();
    for (int i = first;; ++i) {
        const VlcView& table = (i == 0 && !intra) ? kDctFirstVlc : kDctNextVlc;
        const VlcEntry& e = table.Lookup(bits.Window());
        if (e.length == 0) {
            platform::reportDiagnostic(
                intra ? "invalid Huffman code in Decode_MPEG1_Intra_Block()\n"
                      : "invalid Huffman code in Decode_MPEG1_Non_Intra_Block()\n");
            s.FaultFlag = 1;
            return;
        }
        bits.FlushBits(e.length);
        if (e.first == kEndOfBlock) return;
        int level;
        if (e.first == kEscape) {
            Mpeg1Escape(bits, i, level);
        } else {
            i += e.first;
            level = e.second;
        }
        if (i >= 64) {
            platform::reportDiagnostic(intra ? "DCT coeff index (i) out of bounds (intra)\n"
                                             : "DCT coeff index (i) out of bounds (inter)\n");
            s.FaultFlag = 1;
            return;
        }
        const bool negative = level < 0;
        const int magnitude = negative ? -level : level;
        const int j = scan[i];
        const int value =
            intra ? (magnitude * qs * qmat[j]) >> 3 : (((magnitude * 2) + 1) * qs * qmat[j]) >> 4;
        bp[j] = Mpeg1Reconstruct(value, negative);
    }
}

// MPEG-2 inverse quantisation of one coefficient, saturated; weight is quantiser_scale times the
// matrix entry. Branch-free in the sign, which the branch predictor cannot learn.
template <bool Intra>
[[gnu::always_inline]] inline int Mpeg2Dequantise(int level, int weight) {
    const int sign = level >> 31;
    const int magnitude = (level ^ sign) - sign;
    const int value = Intra ? (magnitude * weight) >> 4 : ((magnitude * 2 + 1) * weight) >> 5;
    return SaturateCoefficient((value ^ sign) - sign);
}

// The weights of the current quantiser_scale for one matrix (0 intra, 1 non-intra, 2 and 3 the
// chroma ones), in scan order: made on first use in a picture.
[[gnu::noinline]] void MakeWeights(MpegDecoderState& s, int scale) {
    const std::uint8_t* scan = kScan[s.base.alternate_scan ? 1 : 0].data();
    const std::array<int, 64>* matrices[4] = {
        &s.base.intra_quantizer_matrix, &s.base.non_intra_quantizer_matrix,
        &s.base.chroma_intra_quantizer_matrix, &s.base.chroma_non_intra_quantizer_matrix};
    for (int m = 0; m < 4; ++m) {
        int largest = 0;
        for (int i = 0; i < 64; ++i) {
            const int weight = scale * (*matrices[m])[scan[i]];
            s.weights.weight[scale][m][i] = static_cast<std::uint16_t>(weight);
            largest = std::max(largest, weight);
        }
        s.weights.small[scale][m] = largest <= QuantiserWeights::kSmallWeight;
    }
    s.weights.made[scale >> 6] |= std::uint64_t{1} << (scale & 63);
}

// SetQuantiserScale gives 0..112 (Table 7-6); the clamp only keeps a corrupted state inside
// the table.
[[gnu::always_inline]] inline int WeightScale(MpegDecoderState& s) {
    const int scale = std::clamp(s.base.quantizer_scale, 0, QuantiserWeights::kScales - 1);
    if (((s.weights.made[scale >> 6] >> (scale & 63)) & 1) == 0) [[unlikely]]
        MakeWeights(s, scale);
    return scale;
}

[[gnu::always_inline]] inline const std::uint16_t* WeightsFor(MpegDecoderState& s, int matrix) {
    return s.weights.weight[WeightScale(s)][matrix];
}

// The longest coefficient code with its sign (the escape's 24 bits follow a refill): a symbol
// needs no more bits than this in the window.
constexpr int kLongestCoefficientCode = kLongestDctCode;

// One symbol of the MPEG-2 coefficient loop: false at the end of the block or after a fault
// (FaultFlag). The window holds at least kLongestCoefficientCode bits on entry; the symbol's own
// bits are skipped without a refill (an escape refills for its 18 bits). Mpeg2Dequantise's
// arithmetic, with the sign and magnitude from the table, and the saturation checked only where
// it can happen (Saturable: the weights allow it for table codes; escapes always).
template <bool Intra, bool Saturable, class Bits>
[[gnu::always_inline]] inline bool Mpeg2Symbol(MpegDecoderState& s, Bits& bits, std::int16_t* bp,
                                               const std::uint16_t* weights,
                                               const std::uint8_t* scan, const DctCode* fast,
                                               const DctCode* longCodes, int& i, int& sum) {
    const DctCode* e = &fast[TopBits<kDctFastBits>(bits)];
    if (e->length == 0) [[unlikely]] {
        // The direct lookup misses only codes after kDctLongZeros zeros.
        e = &longCodes[TopBits<kLongestDctCode>(bits) & ((1u << kDctLongBits) - 1)];
        if (e->length == 0) {
            if (!Intra)
                platform::reportDiagnostic(
                    "invalid Huffman code in Decode_MPEG2_Non_Intra_Block()\n");
            s.FaultFlag = 1;
            return false;
        }
    }
    SkipBits(bits, e->length);
    int magnitude = e->magnitude;
    int sign = e->sign;
    // The end of block and the escape have runs of 64 and 65 in the table, so one bound check
    // catches them with the positions past the block.
    const int run = e->run;
    if (i + run >= 64) [[unlikely]] {
        if (run == kEndOfBlock) return false;
        if (run == kEscape) {
            RefillBits(bits);
            i += static_cast<int>(bits.GetBits(6));
            const int val = static_cast<int>(bits.GetBits(12));
            if ((val & 2047) == 0) {
                if (!Intra)
                    platform::reportDiagnostic("invalid escape in Decode_MPEG2_Intra_Block()\n");
                s.FaultFlag = 1;
                return false;
            }
            if (i >= 64) {
                if (!Intra)
                    platform::reportDiagnostic("DCT coeff index (i) out of bounds (inter2)\n");
                s.FaultFlag = 1;
                return false;
            }
            // An escape's level may saturate whatever the weights.
            const int level = (val ^ 2048) - 2048; // 12-bit two's complement
            const int stored = Mpeg2Dequantise<Intra>(level, weights[i]);
            bp[scan[i]] = static_cast<std::int16_t>(stored);
            sum += stored;
            ++i;
            return true;
        }
        i += run;
        if (i >= 64) {
            if (!Intra) platform::reportDiagnostic("DCT coeff index (i) out of bounds (inter2)\n");
            s.FaultFlag = 1;
            return false;
        }
    } else {
        i += run;
    }
    const int w = weights[i];
    const int value = Intra ? (magnitude * w) >> 4 : ((magnitude * 2 + 1) * w) >> 5;
    int stored = (value ^ sign) - sign;
    // With small weights no table code's level reaches the bounds.
    if (Saturable && static_cast<unsigned>(stored + 2048) > 4095u) [[unlikely]]
        stored = SaturateCoefficient(stored);
    bp[scan[i]] = static_cast<std::int16_t>(stored);
    sum += stored;
    ++i;
    return true;
}

// MPEG-2 AC (or all non-intra) coefficients; returns the sum of the stored coefficients for
// mismatch control, or nothing useful after a fault. weights: WeightsFor the block's matrix.
// Three symbols per refill: a symbol takes at most 17 bits (an escape refills itself), so after
// a refill to 56 bits the next two need none unless both are long; near the end of the read
// buffer, where a refill gives only kMinimumBits, the count checks refill in between.
template <bool Intra, bool Saturable = true, class Bits>
[[gnu::always_inline]] inline int
Mpeg2Coefficients(MpegDecoderState& s, Bits& bits, std::int16_t* bp, const std::uint16_t* weights,
                  const std::uint8_t* scan, const DctCode* fast, const DctCode* longCodes) {
    int sum = 0;
    int i = Intra ? 1 : 0;
    if constexpr (!Intra) {
        // The first coefficient by B-14's table for it: its own code for run 0 level 1, "1" and
        // its sign, where later ones have "11" and "10" ends the block; every other code is the
        // same in both tables. (A table rather than a test of the first bit, which the branch
        // predictor cannot learn.)
        if (!Mpeg2Symbol<false, Saturable>(s, bits, bp, weights, scan, kDctFirstFast.data(),
                                           kDctFirstLong.data(), i, sum))
            return sum;
        if (BitsHeld(bits) < kLongestCoefficientCode) [[unlikely]]
            RefillBits(bits);
    }
    for (;;) {
        if (!Mpeg2Symbol<Intra, Saturable>(s, bits, bp, weights, scan, fast, longCodes, i, sum))
            break;
        if (BitsHeld(bits) < kLongestCoefficientCode) [[unlikely]]
            RefillBits(bits);
        if (!Mpeg2Symbol<Intra, Saturable>(s, bits, bp, weights, scan, fast, longCodes, i, sum))
            break;
        if (BitsHeld(bits) < kLongestCoefficientCode) [[unlikely]]
            RefillBits(bits);
        if (!Mpeg2Symbol<Intra, Saturable>(s, bits, bp, weights, scan, fast, longCodes, i, sum))
            break;
        RefillBits(bits);
    }
    RefillBits(bits);
    return sum;
}

void ApplyMismatchControl(std::int16_t* bp, int sum) {
    if ((sum & 1) == 0) bp[63] = static_cast<std::int16_t>(bp[63] ^ 1);
}

template <class Bits>
[[gnu::always_inline]] inline void Mpeg1Intra(MpegDecoderState& s, Bits& bits, int comp,
                                              int dc_dct_pred[3]) {
    std::int16_t* bp = s.base.block[comp];
    const int cc = ComponentOf(comp);
    dc_dct_pred[cc] += DcDiff(s, bits, cc);
    if (s.FaultFlag) return;
    bp[0] = static_cast<std::int16_t>(SaturateCoefficient(dc_dct_pred[cc] * 8));
    // D pictures carry no AC coefficients.
    if (s.headers.picture_coding_type == D_TYPE) return;
    Mpeg1AcCoefficients(s, bits, bp, 1, true);
}

template <class Bits>
[[gnu::always_inline]] inline void Mpeg1NonIntra(MpegDecoderState& s, Bits& bits, int comp) {
    Mpeg1AcCoefficients(s, bits, s.base.block[comp], 0, false);
}

template <class Bits>
[[gnu::always_inline]] inline void Mpeg2Intra(MpegDecoderState& s, Bits& bits, int comp,
                                              int dc_dct_pred[3]) {
    std::int16_t* bp = s.base.block[comp];
    const int cc = ComponentOf(comp);
    const std::uint16_t* weights =
        WeightsFor(s, (comp < 4 || s.headers.chroma_format == CHROMA420) ? 0 : 2);
    dc_dct_pred[cc] += DcDiff(s, bits, cc);
    if (s.FaultFlag) return;
    const int dc = SaturateCoefficient(dc_dct_pred[cc] * (1 << (3 - s.headers.intra_dc_precision)));
    bp[0] = static_cast<std::int16_t>(dc);
    const bool tableOne = s.headers.intra_vlc_format != 0;
    const int sum =
        dc + Mpeg2Coefficients<true>(s, bits, bp, weights, ScanOf(s),
                                     tableOne ? kDctIntraTableOneFast.data() : kDctNextFast.data(),
                                     tableOne ? kDctIntraTableOneLong.data() : kDctNextLong.data());
    if (!s.FaultFlag) ApplyMismatchControl(bp, sum);
}

template <class Bits>
[[gnu::always_inline]] inline void Mpeg2NonIntra(MpegDecoderState& s, Bits& bits, int comp) {
    std::int16_t* bp = s.base.block[comp];
    const std::uint16_t* weights =
        WeightsFor(s, (comp < 4 || s.headers.chroma_format == CHROMA420) ? 1 : 3);
    const int sum = Mpeg2Coefficients<false>(s, bits, bp, weights, ScanOf(s), kDctNextFast.data(),
                                             kDctNextLong.data());
    if (!s.FaultFlag) ApplyMismatchControl(bp, sum);
}

// The coded blocks of one MPEG-2 macroblock in one register cursor: what Mpeg2Intra and
// Mpeg2NonIntra do block by block, with the weights, scan and tables chosen once.
// Saturable: the weights may saturate a table code's coefficient (else only escapes can).
template <bool Intra, bool Saturable>
[[gnu::always_inline]] inline bool Mpeg2Blocks(MpegDecoderState& s, MpegBitCursor& bits,
                                               unsigned coded, int dc_dct_pred[3]) {
    const bool separateChroma = s.headers.chroma_format != CHROMA420;
    const int scale = WeightScale(s);
    const std::uint16_t* lumaWeights = s.weights.weight[scale][Intra ? 0 : 1];
    const std::uint16_t* chromaWeights =
        separateChroma ? s.weights.weight[scale][Intra ? 2 : 3] : lumaWeights;
    const std::uint8_t* scan = ScanOf(s);
    const bool tableOne = Intra && s.headers.intra_vlc_format != 0;
    const DctCode* fast = tableOne ? kDctIntraTableOneFast.data() : kDctNextFast.data();
    const DctCode* longCodes = tableOne ? kDctIntraTableOneLong.data() : kDctNextLong.data();
    const int dcShift = 3 - s.headers.intra_dc_precision;
    for (; coded != 0; coded &= coded - 1) {
        const int comp = std::countr_zero(coded);
        std::int16_t* bp = s.base.block[comp];
        const std::uint16_t* weights = comp < 4 ? lumaWeights : chromaWeights;
        int sum;
        if constexpr (Intra) {
            const int cc = ComponentOf(comp);
            dc_dct_pred[cc] += DcDiff(s, bits, cc);
            if (s.FaultFlag) return false;
            const int dc = SaturateCoefficient(dc_dct_pred[cc] * (1 << dcShift));
            bp[0] = static_cast<std::int16_t>(dc);
            sum = dc +
                  Mpeg2Coefficients<true, Saturable>(s, bits, bp, weights, scan, fast, longCodes);
        } else {
            sum = Mpeg2Coefficients<false, Saturable>(s, bits, bp, weights, scan, fast, longCodes);
        }
        if (s.FaultFlag) return false;
        ApplyMismatchControl(bp, sum);
    }
    return true;
}

} // namespace

void UseStreamReaderForBlocks(bool streamReaderOnly) {
    g_streamReaderOnly.store(streamReaderOnly, std::memory_order_relaxed);
}

bool StreamReaderForBlocks() { return g_streamReaderOnly.load(std::memory_order_relaxed); }

void Decode_MPEG1_Intra_Block(MpegDecoderState& s, int comp, int dc_dct_pred[3]) {
    WithBits(s, [&](auto& bits) { Mpeg1Intra(s, bits, comp, dc_dct_pred); });
}

void Decode_MPEG1_Non_Intra_Block(MpegDecoderState& s, int comp) {
    WithBits(s, [&](auto& bits) { Mpeg1NonIntra(s, bits, comp); });
}

void Decode_MPEG2_Intra_Block(MpegDecoderState& s, int comp, int dc_dct_pred[3]) {
    WithBits(s, [&](auto& bits) { Mpeg2Intra(s, bits, comp, dc_dct_pred); });
}

void Decode_MPEG2_Non_Intra_Block(MpegDecoderState& s, int comp) {
    WithBits(s, [&](auto& bits) { Mpeg2NonIntra(s, bits, comp); });
}

void Decode_MPEG1_Intra_Block(MpegDecoderState& s, MpegBitCursor& outer, int comp,
                              int dc_dct_pred[3]) {
    InNestedCursor(outer, [&](MpegBitCursor& bits) { Mpeg1Intra(s, bits, comp, dc_dct_pred); });
}

void Decode_MPEG1_Non_Intra_Block(MpegDecoderState& s, MpegBitCursor& outer, int comp) {
    InNestedCursor(outer, [&](MpegBitCursor& bits) { Mpeg1NonIntra(s, bits, comp); });
}

void Decode_MPEG2_Intra_Block(MpegDecoderState& s, MpegBitCursor& outer, int comp,
                              int dc_dct_pred[3]) {
    InNestedCursor(outer, [&](MpegBitCursor& bits) { Mpeg2Intra(s, bits, comp, dc_dct_pred); });
}

void Decode_MPEG2_Non_Intra_Block(MpegDecoderState& s, MpegBitCursor& outer, int comp) {
    InNestedCursor(outer, [&](MpegBitCursor& bits) { Mpeg2NonIntra(s, bits, comp); });
}

namespace {

// One function each, so that each keeps its own cursor in registers.
template <bool Intra>
[[gnu::noinline]] bool Mpeg2BlocksInCursor(MpegDecoderState& s, MpegBitCursor& outer,
                                           unsigned coded, int dc_dct_pred[3]) {
    MpegBitCursor bits(outer, MpegBitCursor::Nested{});
    const int scale = WeightScale(s);
    const bool separateChroma = s.headers.chroma_format != CHROMA420;
    const bool small = s.weights.small[scale][Intra ? 0 : 1] &&
                       (!separateChroma || s.weights.small[scale][Intra ? 2 : 3]);
    const bool decoded = small ? Mpeg2Blocks<Intra, false>(s, bits, coded, dc_dct_pred)
                               : Mpeg2Blocks<Intra, true>(s, bits, coded, dc_dct_pred);
    bits.ReturnTo(outer);
    return decoded;
}

} // namespace

bool Decode_MPEG2_Blocks(MpegDecoderState& s, MpegBitCursor& outer, unsigned coded, bool intra,
                         int dc_dct_pred[3]) {
    return intra ? Mpeg2BlocksInCursor<true>(s, outer, coded, dc_dct_pred)
                 : Mpeg2BlocksInCursor<false>(s, outer, coded, dc_dct_pred);
}

} // namespace mpeg
