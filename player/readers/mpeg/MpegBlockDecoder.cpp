// Coefficient decoding of one 8x8 block.
#include "MpegBlockDecoder.h"

#include <algorithm>

#include "MpegTables.h"
#include "MpegVlc.h"
#include "platform/Diagnostics.h"

namespace mpeg {
namespace {

int SaturateCoefficient(int value) { return std::clamp(value, -2048, 2047); }

// Reads one DC difference: a code giving the number of extra bits, then those bits. An entry of
// length 0 means that no code matches; the fault is raised, nothing is consumed and 0 comes back,
// so the caller's predictor stays as it was.
int GetDcDiff(MpegBitstream& bits, const VlcView& table, int& fault) {
    const VlcEntry& e = table.Lookup(bits.Window());
    if (e.length == 0) {
        fault = 1;
        return 0;
    }
    bits.FlushBits(e.length);
    const int size = e.first;
    // Size 0 has no extra bits, and returning here also keeps the shift by size - 1 below from
    // going negative.
    if (size == 0) return 0;
    int diff = static_cast<int>(bits.GetBits(size));
    // A clear top bit marks a negative difference. With size 3, bits 101 stay 5, while 010 is 2
    // and becomes 2 - 7 = -5.
    if ((diff & (1 << (size - 1))) == 0) diff -= (1 << size) - 1;
    return diff;
}

int DcDiff(MpegDecoderState& s, int cc) {
    return GetDcDiff(s.base.bits, cc == 0 ? kDcSizeLumaVlc : kDcSizeChromaVlc, s.FaultFlag);
}

// Blocks 0 to 3 are luma and share predictor 0; from 4 on, even blocks give 1 and odd ones 2, so 4
// and 6 share a predictor, as do 5 and 7.
int ComponentOf(int comp) { return comp < 4 ? 0 : (comp & 1) + 1; }

// The MPEG-1 escape: 6-bit run, then an 8-bit level or its 16-bit forms.
void Mpeg1Escape(MpegBitstream& bits, int& i, int& level) {
    // The caller has already flushed the escape code. The run is added to i without a limit here,
    // so the caller must check i before using it as an index.
    i += static_cast<int>(bits.GetBits(6));
    int val = static_cast<int>(bits.GetBits(8));
    // Values 1 to 127 stand as they are and 129 to 255 mean -127 to -1. The other two extend the
    // range with a second byte: 0 then 200 gives 200, 128 then 100 gives 100 - 256 = -156.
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
    // 6 becomes 5 and 7 stays 7. Zero is left out because (0 - 1) | 1 would turn it into -1.
    if (magnitude != 0) magnitude = (magnitude - 1) | 1;
    if (!negative) return static_cast<std::int16_t>(std::min(magnitude, 2047));
    return static_cast<std::int16_t>(-std::min(magnitude, 2048));
}

// Decodes run and level pairs until the end-of-block code. i is the scan position: the run moves
// it over skipped coefficients, and the loop's own step moves it past the one just stored. Skipped
// positions are not written and keep what the block held before the call.
void Mpeg1AcCoefficients(MpegDecoderState& s, std::int16_t* bp, int first, bool intra) {
    auto& bits = s.base.bits;
    const auto& scan = kScan[0];
    const int qs = s.base.quantizer_scale;
    const int* qmat = intra ? s.base.intra_quantizer_matrix.data() : s.base.non_intra_quantizer_matrix.data();
    for (int i = first;; ++i) {
        // Only the very first code of a non-intra block uses its own table; intra blocks enter
        // with first = 1 and so never select it.
        const VlcView& table = (i == 0 && !intra) ? kDctFirstVlc : kDctNextVlc;
        const VlcEntry& e = table.Lookup(bits.Window());
        if (e.length == 0) {
            platform::reportDiagnostic(intra ? "invalid Huffman code in Decode_MPEG1_Intra_Block()\n"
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
        // A run can carry i past the last coefficient, so this test has to come before both
        // scan[i] and the store into bp.
        if (i >= 64) {
            platform::reportDiagnostic(intra ? "DCT coeff index (i) out of bounds (intra)\n"
                                             : "DCT coeff index (i) out of bounds (inter)\n");
            s.FaultFlag = 1;
            return;
        }
        const bool negative = level < 0;
        const int magnitude = negative ? -level : level;
        const int j = scan[i];
        // The arithmetic works on the magnitude, so the shift rounds toward zero for both signs.
        // With level 3, scale 8 and weight 16, intra gives 384 >> 3 = 48, made odd as 47;
        // non-intra gives 7 * 128 = 896 >> 4 = 56, made odd as 55.
        const int value = intra ? (magnitude * qs * qmat[j]) >> 3
                                : (((magnitude * 2) + 1) * qs * qmat[j]) >> 4;
        bp[j] = Mpeg1Reconstruct(value, negative);
    }
}

// MPEG-2 AC (or all non-intra) coefficients; returns the sum of the stored coefficients for
// mismatch control, or nothing useful after a fault.
template <bool Intra>
int Mpeg2Coefficients(MpegDecoderState& s, std::int16_t* bp, const int* qmat, const VlcView& nextTable) {
    auto& bits = s.base.bits;
    const std::uint8_t* scan = kScan[s.base.alternate_scan ? 1 : 0].data();
    const int qs = s.base.quantizer_scale;
    // A copy, so that the table's pointers stay in registers while bits and coefficients are stored.
    const VlcView table = nextTable;
    int sum = 0;
    // Intra blocks start at 1 because their DC coefficient is coded separately and stored by the
    // caller.
    for (int i = Intra ? 1 : 0;; ++i) {
        const VlcEntry& e = (!Intra && i == 0) ? kDctFirstVlc.Lookup(bits.Window()) : table.Lookup(bits.Window());
        if (e.length == 0) {
            if (!Intra) platform::reportDiagnostic("invalid Huffman code in Decode_MPEG2_Non_Intra_Block()\n");
            s.FaultFlag = 1;
            return sum;
        }
        bits.FlushBits(e.length);
        if (e.first == kEndOfBlock) return sum;
        int magnitude;
        bool negative;
        if (e.first == kEscape) [[unlikely]] {
            i += static_cast<int>(bits.GetBits(6));
            const int val = static_cast<int>(bits.GetBits(12));
            // The level is a 12-bit two's complement number. This test rejects both 0 and 2048,
            // the pattern of -2048, so accepted magnitudes are 1 to 2047; 4095, for example, is
            // -1.
            if ((val & 2047) == 0) {
                if (!Intra) platform::reportDiagnostic("invalid escape in Decode_MPEG2_Intra_Block()\n");
                s.FaultFlag = 1;
                return sum;
            }
            negative = val >= 2048;
            magnitude = negative ? 4096 - val : val;
        } else {
            i += e.first;
            negative = e.second < 0;
            magnitude = negative ? -e.second : e.second;
        }
        if (i >= 64) [[unlikely]] {
            if (!Intra) platform::reportDiagnostic("DCT coeff index (i) out of bounds (inter2)\n");
            s.FaultFlag = 1;
            return sum;
        }
        const int j = scan[i];
        const int value = Intra ? (magnitude * qs * qmat[j]) >> 4 : (((magnitude * 2) + 1) * qs * qmat[j]) >> 5;
        // The sign returns only after the shift, which keeps the rounding toward zero. The sum
        // takes the saturated value, since mismatch control depends on the parity of what is
        // really stored.
        const int stored = SaturateCoefficient(negative ? -value : value);
        bp[j] = static_cast<std::int16_t>(stored);
        sum += stored;
    }
}

// An even sum is made odd by changing coefficient 63 by one: 0 becomes 1, 5 becomes 4. Only the
// lowest bit of the sum matters.
void ApplyMismatchControl(std::int16_t* bp, int sum) {
    if ((sum & 1) == 0) bp[63] = static_cast<std::int16_t>(bp[63] ^ 1);
}

}  // namespace

// The predictor in dc_dct_pred carries over from block to block, so blocks must be decoded in
// stream order. FaultFlag is not cleared here: one still set from earlier also ends the call
// before any coefficient is stored.
void Decode_MPEG1_Intra_Block(MpegDecoderState& s, int comp, int dc_dct_pred[3]) {
    std::int16_t* bp = s.base.block[comp];
    const int cc = ComponentOf(comp);
    dc_dct_pred[cc] += DcDiff(s, cc);
    if (s.FaultFlag) return;
    bp[0] = static_cast<std::int16_t>(SaturateCoefficient(dc_dct_pred[cc] * 8));
    // D pictures carry no AC coefficients.
    if (s.hdr.picture_coding_type == D_TYPE) return;
    Mpeg1AcCoefficients(s, bp, 1, true);
}

void Decode_MPEG1_Non_Intra_Block(MpegDecoderState& s, int comp) {
    Mpeg1AcCoefficients(s, s.base.block[comp], 0, false);
}

void Decode_MPEG2_Intra_Block(MpegDecoderState& s, int comp, int dc_dct_pred[3]) {
    std::int16_t* bp = s.base.block[comp];
    const int cc = ComponentOf(comp);
    // The separate chroma matrix applies only to chroma blocks of formats other than 4:2:0.
    const int* qmat = (comp < 4 || s.hdr.chroma_format == CHROMA420) ? s.base.intra_quantizer_matrix.data()
                                                                      : s.base.chroma_intra_quantizer_matrix.data();
    dc_dct_pred[cc] += DcDiff(s, cc);
    if (s.FaultFlag) return;
    // The factor halves with each step of precision: 8 for intra_dc_precision 0, down to 1 for 3.
    const int dc = SaturateCoefficient(dc_dct_pred[cc] * (1 << (3 - s.hdr.intra_dc_precision)));
    bp[0] = static_cast<std::int16_t>(dc);
    // The DC value joins the sum because the parity is taken over the whole block.
    const int sum = dc + Mpeg2Coefficients<true>(s, bp, qmat, s.hdr.intra_vlc_format ? kDctIntraTableOneVlc : kDctNextVlc);
    if (!s.FaultFlag) ApplyMismatchControl(bp, sum);
}

// There is no DC prediction here: coefficient 0 comes from the same run and level codes as the
// rest, so the returned sum already covers the block.
void Decode_MPEG2_Non_Intra_Block(MpegDecoderState& s, int comp) {
    std::int16_t* bp = s.base.block[comp];
    const int* qmat = (comp < 4 || s.hdr.chroma_format == CHROMA420) ? s.base.non_intra_quantizer_matrix.data()
                                                                      : s.base.chroma_non_intra_quantizer_matrix.data();
    const int sum = Mpeg2Coefficients<false>(s, bp, qmat, kDctNextVlc);
    if (!s.FaultFlag) ApplyMismatchControl(bp, sum);
}

}  // namespace mpeg
