// Slices and macroblocks of one picture.
#include "MpegPictureDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "MpegBitCursor.h"
#include "MpegBlockDecoder.h"
#include "MpegIdct.h"
#include "MpegMotionVectors.h"
#include "MpegPixels.h"
#include "MpegPrediction.h"
#include "mpeg/MpegTables.h"
#include "MpegVlc.h"
#include "platform/Diagnostics.h"

namespace mpeg {
namespace {

// Per-slice state of the macroblock loop.
struct SliceState {
    int dc_dct_pred[3] = {};
    int PMV[2][2][2] = {};
    int motion_vertical_field_select[2][2] = {};
    int dmvector[2] = {};
    int macroblock_type = 0;
    int motion_type = 0;
    int dct_type = 0;
    unsigned codedBlocks = 0; // bit comp set: block comp holds coefficients to add
    // The SIMD switch's routines, chosen once per slice.
    const PredictRowsTable* pixels = nullptr;
    IdctAddBlockRoutine reconstruct = nullptr;
    BlockLayout layout;
};

enum class SliceEnd { NextSlice, EndOfPicture };

// Bit comp set for each block comp that coded_block_pattern (bit block_count - 1 - comp) codes:
// the pattern's bits reversed, by table rather than a loop of unpredictable branches.
constexpr std::array<std::uint8_t, 256> kReversedBits = [] {
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        for (int b = 0; b < 8; ++b)
            if (v & (1 << b)) table[v] |= static_cast<std::uint8_t>(1 << (7 - b));
    return table;
}();

unsigned CodedBlocks(unsigned pattern, int blockCount) {
    if (blockCount <= 8) return kReversedBits[pattern & 255] >> (8 - blockCount);
    return (unsigned{kReversedBits[pattern & 255]} << 4) |
           (kReversedBits[(pattern >> 8) & 15] >> 4);
}

// The macroblock readers take the stream reader or a cursor over it as Bits.
template <class Bits>
[[gnu::always_inline]] inline int Get_macroblock_address_increment(MpegDecoderState& s,
                                                                   Bits& bits) {
    int value = 0;
    for (;;) {
        const VlcEntry& e = kMacroblockAddressIncrementVlc.Lookup(bits.Window());
        if (e.length == 0) {
            s.FaultFlag = 1;
            return 1;
        }
        bits.FlushBits(e.length);
        if (e.first == kMbaStuffing) continue;
        if (e.first == kMbaEscape) {
            value += 33;
            continue;
        }
        return value + e.first;
    }
}

template <class Bits>
[[gnu::always_inline]] inline int Get_macroblock_type(MpegDecoderState& s, Bits& bits) {
    const VlcView* table = nullptr;
    switch (s.headers.picture_coding_type) {
    case I_TYPE: table = &kIMacroblockTypeVlc; break;
    case P_TYPE: table = &kPMacroblockTypeVlc; break;
    case B_TYPE: table = &kBMacroblockTypeVlc; break;
    case D_TYPE:
        if (!bits.GetBit()) {
            platform::reportDiagnostic("Invalid macroblock_type code\n");
            s.FaultFlag = 1;
        }
        return MACROBLOCK_INTRA;
    default:
        platform::reportDiagnostic("Get_macroblock_type(): unrecognized picture coding type\n");
        return 0;
    }
    const VlcEntry& e = table->Lookup(bits.Window());
    if (e.length == 0) {
        platform::reportDiagnostic("Invalid macroblock_type code\n");
        s.FaultFlag = 1;
        return 0;
    }
    SkipBits(bits, e.length); // macroblock_modes refills
    return e.first;
}

template <class Bits>
[[gnu::always_inline]] inline int Get_coded_block_pattern(MpegDecoderState& s, Bits& bits) {
    const VlcEntry& e = kCodedBlockPatternVlc.Lookup(bits.Window());
    if (e.length == 0) {
        platform::reportDiagnostic("Invalid coded_block_pattern code\n");
        s.FaultFlag = 1;
        return 0;
    }
    bits.FlushBits(e.length);
    return e.first;
}

// macroblock_modes: type, motion type, DCT type and the vector format (Tables 6-17, 6-18).
// With the quantiser scale code they take at most 14 bits, read in one run after one refill.
static_assert(kLongestMacroblockTypeCode + 2 + 1 + 5 <= MpegBitCursor::kMinimumBits);
struct MotionFormat {
    int motion_vector_count = 1;
    int mv_format_field = 0;
    int dmv = 0;
    int mvscale = 0;
};

template <class Bits>
[[gnu::always_inline]] inline MotionFormat macroblock_modes(MpegDecoderState& s, Bits& bits,
                                                            SliceState& sl) {
    const auto& h = s.headers;
    MotionFormat mf;
    sl.macroblock_type = Get_macroblock_type(s, bits);
    if (s.FaultFlag) return mf;
    if (sl.macroblock_type & (MACROBLOCK_MOTION_FORWARD | MACROBLOCK_MOTION_BACKWARD)) {
        if (h.picture_structure == FRAME_PICTURE)
            sl.motion_type =
                h.frame_pred_frame_dct ? MC_FRAME : static_cast<int>(TakeBits(bits, 2));
        else
            sl.motion_type = static_cast<int>(TakeBits(bits, 2));
    } else if ((sl.macroblock_type & MACROBLOCK_INTRA) && h.concealment_motion_vectors) {
        sl.motion_type = h.picture_structure == FRAME_PICTURE ? MC_FRAME : MC_FIELD;
    }
    if (h.picture_structure == FRAME_PICTURE) {
        mf.motion_vector_count = sl.motion_type == MC_FIELD ? 2 : 1;
        mf.mv_format_field = sl.motion_type == MC_FRAME ? 0 : 1;
    } else {
        mf.motion_vector_count = sl.motion_type == MC_16X8 ? 2 : 1;
        mf.mv_format_field = 1;
    }
    mf.dmv = sl.motion_type == MC_DMV;
    mf.mvscale = mf.mv_format_field && h.picture_structure == FRAME_PICTURE;
    sl.dct_type = (h.picture_structure == FRAME_PICTURE && !h.frame_pred_frame_dct &&
                   (sl.macroblock_type & (MACROBLOCK_PATTERN | MACROBLOCK_INTRA)))
                      ? static_cast<int>(TakeBits(bits, 1))
                      : 0;
    return mf;
}

void SetQuantiserScale(MpegDecoderState& s, int code) {
    if (s.base.mpeg2Flag)
        s.base.quantizer_scale = s.base.q_scale_type ? kNonLinearQuantiserScale[code] : code * 2;
    else
        s.base.quantizer_scale = code;
}

void ResetVectors(SliceState& sl) { std::memset(sl.PMV, 0, sizeof(sl.PMV)); }

// A cursor held by the caller serves the blocks too; the stream reader leaves each block its own.
template <class Bits>
void DecodeBlock(MpegDecoderState& s, Bits& bits, int comp, int type, int dc_dct_pred[3]) {
    const bool intra = (type & MACROBLOCK_INTRA) != 0;
    const bool mpeg2 = s.base.mpeg2Flag != 0;
    if constexpr (std::is_same_v<Bits, MpegBitCursor>) {
        // A copy goes to the block function, so that the macroblock's cursor, whose address
        // is never taken, stays in registers.
        MpegBitCursor inner(bits, MpegBitCursor::Nested{});
        if (intra && mpeg2)
            Decode_MPEG2_Intra_Block(s, inner, comp, dc_dct_pred);
        else if (intra)
            Decode_MPEG1_Intra_Block(s, inner, comp, dc_dct_pred);
        else if (mpeg2)
            Decode_MPEG2_Non_Intra_Block(s, inner, comp);
        else
            Decode_MPEG1_Non_Intra_Block(s, inner, comp);
        inner.ReturnTo(bits);
    } else {
        if (intra && mpeg2)
            Decode_MPEG2_Intra_Block(s, comp, dc_dct_pred);
        else if (intra)
            Decode_MPEG1_Intra_Block(s, comp, dc_dct_pred);
        else if (mpeg2)
            Decode_MPEG2_Non_Intra_Block(s, comp);
        else
            Decode_MPEG1_Non_Intra_Block(s, comp);
    }
}

// decode_macroblock: false after a fault (the rest of the slice is skipped).
template <class Bits>
[[gnu::always_inline]] inline bool DecodeMacroblock(MpegDecoderState& s, Bits& bits,
                                                    SliceState& sl) {
    const auto& h = s.headers;
    const MotionFormat mf = macroblock_modes(s, bits, sl);
    const int type = sl.macroblock_type;
    if (!s.FaultFlag && (type & MACROBLOCK_QUANT))
        SetQuantiserScale(s, static_cast<int>(TakeBits(bits, 5)));
    RefillBits(bits);
    if (s.FaultFlag) return false;

    if ((type & MACROBLOCK_MOTION_FORWARD) ||
        ((type & MACROBLOCK_INTRA) && h.concealment_motion_vectors)) {
        if (s.base.mpeg2Flag)
            motion_vectors(s, bits, sl.PMV, sl.dmvector, sl.motion_vertical_field_select, 0,
                           mf.motion_vector_count, mf.mv_format_field, h.f_code[0][0] - 1,
                           h.f_code[0][1] - 1, mf.dmv, mf.mvscale);
        else
            motion_vector(s, bits, sl.PMV[0][0], sl.dmvector, h.forward_f_code - 1,
                          h.forward_f_code - 1, 0, 0, h.full_pel_forward_vector);
    }
    if (s.FaultFlag) return false;
    if (type & MACROBLOCK_MOTION_BACKWARD) {
        if (s.base.mpeg2Flag)
            motion_vectors(s, bits, sl.PMV, sl.dmvector, sl.motion_vertical_field_select, 1,
                           mf.motion_vector_count, mf.mv_format_field, h.f_code[1][0] - 1,
                           h.f_code[1][1] - 1, 0, mf.mvscale);
        else
            motion_vector(s, bits, sl.PMV[0][1], sl.dmvector, h.backward_f_code - 1,
                          h.backward_f_code - 1, 0, 0, h.full_pel_backward_vector);
    }
    if (s.FaultFlag) return false;
    if ((type & MACROBLOCK_INTRA) && h.concealment_motion_vectors) bits.GetBit(); // marker

    const int block_count = s.frames.block_count;
    int coded_block_pattern;
    if (type & MACROBLOCK_PATTERN) {
        coded_block_pattern = Get_coded_block_pattern(s, bits);
        if (h.chroma_format == CHROMA422)
            coded_block_pattern = (coded_block_pattern << 2) | static_cast<int>(bits.GetBits(2));
        else if (h.chroma_format == CHROMA444)
            coded_block_pattern = (coded_block_pattern << 6) | static_cast<int>(bits.GetBits(6));
    } else {
        coded_block_pattern = (type & MACROBLOCK_INTRA) ? (1 << block_count) - 1 : 0;
    }
    if (s.FaultFlag) return false;

    sl.codedBlocks = 0;
    if constexpr (std::is_same_v<Bits, MpegBitCursor>) {
        if (s.base.mpeg2Flag) {
            const unsigned coded =
                CodedBlocks(static_cast<unsigned>(coded_block_pattern), block_count);
            MpegBitCursor inner(bits, MpegBitCursor::Nested{});
            const bool decoded = Decode_MPEG2_Blocks(
                s, inner, coded, (type & MACROBLOCK_INTRA) != 0, sl.dc_dct_pred);
            inner.ReturnTo(bits);
            if (!decoded) {
                std::memset(s.base.block, 0, sizeof(s.base.block));
                return false;
            }
            sl.codedBlocks = coded;
        }
    }
    for (int comp = 0;
         comp < block_count && !(std::is_same_v<Bits, MpegBitCursor> && s.base.mpeg2Flag); ++comp) {
        if (!(coded_block_pattern & (1 << (block_count - 1 - comp)))) continue;
        // Blocks start clear: the IdctAddBlock routines clear each after use, a fault clears them all.
        DecodeBlock(s, bits, comp, type, sl.dc_dct_pred);
        if (s.FaultFlag) {
            std::memset(s.base.block, 0, sizeof(s.base.block));
            return false;
        }
        sl.codedBlocks |= 1u << comp;
    }
    if (h.picture_coding_type == D_TYPE) bits.GetBit(); // end_of_macroblock

    if (!(type & MACROBLOCK_INTRA)) sl.dc_dct_pred[0] = sl.dc_dct_pred[1] = sl.dc_dct_pred[2] = 0;
    if ((type & MACROBLOCK_INTRA) && !h.concealment_motion_vectors) ResetVectors(sl);
    if (h.picture_coding_type == P_TYPE &&
        !(type & (MACROBLOCK_MOTION_FORWARD | MACROBLOCK_INTRA))) {
        ResetVectors(sl);
        if (h.picture_structure == FRAME_PICTURE) {
            sl.motion_type = MC_FRAME;
        } else {
            sl.motion_type = MC_FIELD;
            sl.motion_vertical_field_select[0][0] = h.picture_structure == BOTTOM_FIELD;
        }
    }
    return true;
}

void SkippedMacroblock(MpegDecoderState& s, SliceState& sl) {
    const auto& h = s.headers;
    sl.codedBlocks = 0;
    sl.dc_dct_pred[0] = sl.dc_dct_pred[1] = sl.dc_dct_pred[2] = 0;
    if (h.picture_coding_type == P_TYPE) ResetVectors(sl);
    if (h.picture_structure == FRAME_PICTURE) {
        sl.motion_type = MC_FRAME;
    } else {
        sl.motion_type = MC_FIELD;
        sl.motion_vertical_field_select[0][0] = sl.motion_vertical_field_select[0][1] =
            h.picture_structure == BOTTOM_FIELD;
    }
    sl.macroblock_type &= ~MACROBLOCK_INTRA;
}

// Asks ahead of the decoding for what a later macroblock of the row will read and write, as
// libavcodec does: of the destination and, displaced by this macroblock's vectors, of the
// references it predicts from, a quarter of the luma rows (an eighth of the chroma rows) of
// the 64-byte lines 64 bytes to the right, so that the lines are whole when the decoding gets
// there. Waiting for the references' lines is most of the prediction's time at large picture
// sizes (measured at 1920x1080i: the prediction's share of the time 39-43 % without, 33-36 %
// with). A prefetch changes no result. (Inline: a function holding only prefetches counts as
// without effect for the compiler, which drops the calls to it.)
// The addresses are formed in integers, unclamped: a prefetch never faults, and one past the
// picture only costs its own slot.
template <bool Write>
[[gnu::always_inline]] inline void PrefetchLines(const FrameBuffer& frame, std::ptrdiff_t luma,
                                                 int width, std::ptrdiff_t chroma) {
    const auto at = [](const std::uint8_t* plane, std::ptrdiff_t offset) {
        return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(plane) +
                                             static_cast<std::uintptr_t>(offset));
    };
    for (int r = 0; r < 4; ++r)
        __builtin_prefetch(at(frame.plane[0], luma + std::ptrdiff_t{r} * width), Write ? 1 : 0);
    __builtin_prefetch(at(frame.plane[1], chroma), Write ? 1 : 0);
    __builtin_prefetch(at(frame.plane[2], chroma), Write ? 1 : 0);
}

[[gnu::always_inline]] inline void PrefetchAhead(const MpegDecoderState& s, const SliceState& sl,
                                                 int bx, int by) {
    const auto& f = s.frames;
    const int mbx = bx >> 4;
    const int width = f.codedPictureWidth;
    const int cwidth = f.chromaWidth;
    const bool chroma444 = s.headers.chroma_format == CHROMA444;
    const bool chroma420 = s.headers.chroma_format == CHROMA420;
    const std::ptrdiff_t luma = std::ptrdiff_t{by + (mbx & 3) * 4} * width + bx + 64;
    const std::ptrdiff_t chroma = std::ptrdiff_t{(chroma420 ? by >> 1 : by) + (mbx & 7)} * cwidth +
                                  (chroma444 ? bx : bx >> 1) + 64;
    PrefetchLines<true>(*f.current, luma, width, chroma);
    const int type = sl.macroblock_type;
    if (type & MACROBLOCK_INTRA) return;
    // The references displaced by the first vector of each direction (in half samples).
    auto reference = [&](const FrameBuffer& frame, const int* mv) {
        const int dx = mv[0] >> 1;
        const int dy = mv[1] >> 1;
        const int cdx = chroma444 ? dx : dx >> 1;
        const int cdy = chroma420 ? dy >> 1 : dy;
        PrefetchLines<false>(frame, luma + std::ptrdiff_t{dy} * width + dx, width,
                             chroma + std::ptrdiff_t{cdy} * cwidth + cdx);
    };
    if ((type & MACROBLOCK_MOTION_FORWARD) || s.headers.picture_coding_type == P_TYPE)
        reference(*f.forward, sl.PMV[0][0]);
    if (type & MACROBLOCK_MOTION_BACKWARD) reference(*f.backward, sl.PMV[0][1]);
}

void MotionCompensation(MpegDecoderState& s, SliceState& sl, int bx, int by) {
    const bool intra = (sl.macroblock_type & MACROBLOCK_INTRA) != 0;
    PrefetchAhead(s, sl, bx, by);
    if (!intra)
        form_predictions(s, *sl.pixels, bx, by, sl.macroblock_type, sl.motion_type, sl.PMV,
                         sl.motion_vertical_field_select, sl.dmvector);
    // Blocks without coefficients add nothing: after mismatch control their single coefficient
    // 63 = 1 transforms to all zeros.
    if (sl.codedBlocks == 0) return;
    ReconstructBlocks(s, sl.layout, sl.codedBlocks, bx, by, sl.dct_type, intra ? 0 : 1,
                      sl.reconstruct);
}

// start_of_slice: the slice header and the first address; false when the picture ends here.
bool StartOfSlice(MpegDecoderState& s, SliceState& sl, int& mba, int& mbaInc, bool& fault) {
    auto& bits = s.base.bits;
    s.FaultFlag = 0;
    fault = false;
    bits.NextStartCode();
    const std::uint32_t code = bits.ShowBits(32);
    if (code < SLICE_START_CODE_MIN || code > SLICE_START_CODE_MAX) return false;
    bits.GetBits32();
    const int slice_vertical_position_extension =
        (s.base.mpeg2Flag && s.headers.vertical_size > 2800) ? static_cast<int>(bits.GetBits(3))
                                                             : 0;
    if (s.base.scalable_mode == SC_DP)
        s.base.priority_breakpoint = static_cast<int>(bits.GetBits(7));
    SetQuantiserScale(s, static_cast<int>(bits.GetBits(5)));
    if (bits.GetBit()) {
        s.base.intra_slice = static_cast<int>(bits.GetBit());
        bits.GetBits(7); // slice_picture_id_enable, slice_picture_id
        while (bits.GetBit()) bits.FlushBits(8);
    } else {
        s.base.intra_slice = 0;
    }
    mbaInc = Get_macroblock_address_increment(s, bits);
    if (s.FaultFlag) {
        fault = true;
        return true;
    }
    mba = ((slice_vertical_position_extension << 7) + static_cast<int>(code & 255) - 1) *
              s.frames.mb_width +
          mbaInc - 1;
    mbaInc = 1;
    sl = SliceState{};
    sl.pixels = &ChoosePredictRows();
    sl.reconstruct = ChooseIdctAddBlock();
    sl.layout = MakeBlockLayout(s);
    return true;
}

enum class MacroblockRead { Decoded, NextSlice, EndOfPicture };

// The address increment when due, then the macroblock (or a skipped one) at mba.
template <class Bits>
[[gnu::always_inline]] inline MacroblockRead
ReadMacroblock(MpegDecoderState& s, Bits& bits, SliceState& sl, int mba, int& mbaInc, int mbaMax) {
    if (mbaInc == 0) {
        if (bits.ShowBits(23) == 0 || s.FaultFlag) return MacroblockRead::NextSlice;
        mbaInc = Get_macroblock_address_increment(s, bits);
        if (s.FaultFlag) return MacroblockRead::NextSlice;
    }
    if (mba >= mbaMax) {
        platform::reportDiagnostic("Too many macroblocks in picture\n");
        return MacroblockRead::EndOfPicture;
    }
    s.macroblockAddress = mba;
    if (mbaInc == 1) {
        if (!DecodeMacroblock(s, bits, sl)) return MacroblockRead::NextSlice;
    } else {
        SkippedMacroblock(s, sl);
    }
    return MacroblockRead::Decoded;
}

// One register cursor reads a whole macroblock, unless a StreamResync is pending (the stream
// reader acts on it at its next flush) or the stream reader is forced.
MacroblockRead ReadMacroblockBits(MpegDecoderState& s, SliceState& sl, int mba, int& mbaInc,
                                  int mbaMax) {
    MpegBitstream& bits = s.base.bits;
    if (bits.ResyncPending() || StreamReaderForBlocks()) [[unlikely]]
        return ReadMacroblock(s, bits, sl, mba, mbaInc, mbaMax);
    MpegBitCursor cursor(bits);
    const MacroblockRead read = ReadMacroblock(s, cursor, sl, mba, mbaInc, mbaMax);
    cursor.Commit();
    return read;
}

SliceEnd DecodeSlice(MpegDecoderState& s, int mbaMax) {
    SliceState sl;
    int mba = 0;
    int mbaInc = 0;
    bool fault = false;
    if (!StartOfSlice(s, sl, mba, mbaInc, fault)) return SliceEnd::EndOfPicture;
    if (fault) return SliceEnd::NextSlice;
    s.FaultFlag = 0;
    // The macroblock's column and row follow mba, which only counts up in a slice.
    const int mbWidth = s.frames.mb_width;
    int mbx = mba % mbWidth;
    int mby = mba / mbWidth;
    for (;;) {
        if (mba >= mbaMax) return SliceEnd::EndOfPicture;
        const MacroblockRead read = ReadMacroblockBits(s, sl, mba, mbaInc, mbaMax);
        if (read == MacroblockRead::NextSlice) return SliceEnd::NextSlice;
        if (read == MacroblockRead::EndOfPicture) return SliceEnd::EndOfPicture;
        MotionCompensation(s, sl, 16 * mbx, 16 * mby);
        ++mba;
        if (++mbx == mbWidth) {
            mbx = 0;
            ++mby;
        }
        --mbaInc;
        if (mba >= mbaMax) return SliceEnd::EndOfPicture;
    }
}

} // namespace

void UpdatePictureBuffers(MpegDecoderState& s) {
    auto& f = s.frames;
    if (s.headers.picture_coding_type == B_TYPE) {
        f.current = f.aux;
    } else {
        if (!s.SecondField) std::swap(f.forward, f.backward);
        f.current = f.backward;
    }
    f.bottomField = s.headers.picture_structure == BOTTOM_FIELD ? 1 : 0;
}

void DecodePictureData(MpegDecoderState& s) {
    int mbaMax = s.frames.mb_width * s.frames.mb_height;
    if (s.headers.picture_structure != FRAME_PICTURE) mbaMax >>= 1;
    // The picture's matrices and scan order may differ from the last one's.
    s.weights.Forget();
    while (DecodeSlice(s, mbaMax) == SliceEnd::NextSlice) {}
}

BlockLayout MakeBlockLayout(const MpegDecoderState& s) {
    const auto& f = s.frames;
    const bool framePicture = s.headers.picture_structure == FRAME_PICTURE;
    const int chroma_format = s.headers.chroma_format;
    const int width = f.codedPictureWidth;
    const int cwidth = f.chromaWidth;
    BlockLayout layout;
    layout.lumaRow = std::int64_t{framePicture ? 1 : 2} * width;
    layout.chromaRow = std::int64_t{framePicture ? 1 : 2} * cwidth;
    layout.lumaStart = std::int64_t{f.bottomField} * width;
    layout.chromaStart = std::int64_t{f.bottomField} * cwidth;
    layout.halfChromaX = chroma_format != CHROMA444;
    layout.halfChromaY = chroma_format == CHROMA420;
    for (int dct = 0; dct < 2; ++dct) {
        // The row stride of a block and the step from an upper to a lower block (comp & 2): the
        // next line of a frame DCT's other field, 8 lines of the frame, or 8 lines of the field.
        int lumaStride = width, lumaStep = 8 * width;
        if (framePicture && dct) {
            lumaStride = 2 * width;
            lumaStep = width;
        } else if (!framePicture) {
            lumaStride = 2 * width;
            lumaStep = 16 * width;
        }
        // Chroma the same way in its own geometry; comp & 8 is the right half of a 4:4:4 macroblock.
        int chromaStride = cwidth, chromaStep = 8 * cwidth;
        if (framePicture && dct && chroma_format != CHROMA420) {
            chromaStride = 2 * cwidth;
            chromaStep = cwidth;
        } else if (!framePicture) {
            chromaStride = 2 * cwidth;
            chromaStep = 16 * cwidth;
        }
        for (int comp = 0; comp < 12; ++comp) {
            const bool luma = comp < 4;
            layout.plane[comp] = static_cast<std::uint8_t>(luma ? 0 : (comp & 1) + 1);
            layout.offset[dct][comp] = luma ? ((comp & 1) << 3) + ((comp & 2) ? lumaStep : 0)
                                            : (comp & 8) + ((comp & 2) ? chromaStep : 0);
            layout.stride[dct][comp] = luma ? lumaStride : chromaStride;
        }
    }
    return layout;
}

void ReconstructBlocks(MpegDecoderState& s, const BlockLayout& layout, unsigned coded, int bx,
                       int by, int dct_type, int addflag, IdctAddBlockRoutine reconstruct) {
    const int cx = layout.halfChromaX ? bx >> 1 : bx;
    const int cy = layout.halfChromaY ? by >> 1 : by;
    const std::int64_t lumaOrigin = layout.lumaStart + by * layout.lumaRow + bx;
    const std::int64_t chromaOrigin = layout.chromaStart + cy * layout.chromaRow + cx;
    std::uint8_t* const* planes = s.frames.current->plane.data();
    std::uint8_t* const origin[3] = {planes[0] + lumaOrigin, planes[1] + chromaOrigin,
                                     planes[2] + chromaOrigin};
    const int dct = dct_type != 0 ? 1 : 0;
    std::uint8_t* dst[12];
    int stride[12];
    for (unsigned left = coded; left != 0; left &= left - 1) {
        const int comp = std::countr_zero(left);
        dst[comp] = origin[layout.plane[comp]] + layout.offset[dct][comp];
        stride[comp] = layout.stride[dct][comp];
    }
    // The routine the switch runs on this machine in one call for the macroblock.
    if (reconstruct == IdctAddBlockAvx2) {
        IdctAddBlocksAvx2(s.base.block, coded, dst, stride, addflag != 0);
        return;
    }
    for (; coded != 0; coded &= coded - 1) {
        const int comp = std::countr_zero(coded);
        reconstruct(s.base.block[comp], dst[comp], stride[comp], addflag != 0);
    }
}

} // namespace mpeg
