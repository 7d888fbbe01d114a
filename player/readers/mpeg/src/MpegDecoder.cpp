// The decoder driver: sequence set-up, DecodePicture, frame reordering and WriteFrame.
#include "mpeg/MpegDecoder.h"

#include <algorithm>
#include <cstring>

#include "MpegHeaderParser.h"
#include "MpegPictureDecoder.h"
#include "MpegRgbOutput.h"
#include "mpeg/MpegTables.h"
#include "platform/Diagnostics.h"

namespace mpeg {
namespace {

// The values the picture decoding will use: an MPEG-1 sequence header after an MPEG-2 one leaves
// the extension's chroma format in the header until InitSequence sets the MPEG-1 values, so
// that stale format must count as a change (buffers sized for 4:2:0 would be decoded as 4:2:2).
SequenceGeometry CurrentGeometry(const MpegDecoderState& s) {
    const bool mpeg2 = s.base.mpeg2Flag != 0;
    return {s.headers.horizontal_size, s.headers.vertical_size, s.headers.chroma_format,
            s.headers.progressive_sequence, mpeg2 ? 1 : 0};
}

} // namespace

MpegDecoder::MpegDecoder(MpegDecoderHost* host) {
    state_.host = host;
    if (host != nullptr) state_.base.bits.Attach(nullptr, &host->StreamResync());
}

void MpegDecoder::SetDecoderDefaults() {
    state_.storeToSlot = true;
    state_.base.bits.SetSystemStream(false);
}

void MpegDecoder::SetInput(MpegInput* input) {
    state_.base.bits.Attach(input, state_.host != nullptr ? &state_.host->StreamResync() : nullptr);
}

int MpegDecoder::GetHeader() { return mpeg::GetHeader(state_); }

void MpegDecoder::SkipHeaders(int n) {
    for (int i = 0; i < n; ++i) mpeg::GetHeader(state_);
}

bool MpegDecoder::InitSequence() {
    auto& s = state_;
    auto& h = s.headers;
    auto& f = s.frames;
    FreeSequence();
    if (!s.sequenceHeaderSeen) return false;
    if (!s.base.mpeg2Flag) {
        // MPEG-1: the values an MPEG-2 decoder needs (ISO/IEC 13818-2 D.9.14).
        h.progressive_sequence = 1;
        h.progressive_frame = 1;
        h.picture_structure = FRAME_PICTURE;
        h.frame_pred_frame_dct = 1;
        h.chroma_format = CHROMA420;
        h.matrix_coefficients = 5;
        h.intra_dc_precision = 0;
        h.intra_vlc_format = 0;
        h.concealment_motion_vectors = 0;
        h.top_field_first = 0;
        s.base.q_scale_type = 0;
        s.base.alternate_scan = 0;
    }
    if (h.horizontal_size < 1 || h.horizontal_size > kMaxPictureWidth || h.vertical_size < 1 ||
        h.vertical_size > kMaxPictureHeight || h.chroma_format < CHROMA420 ||
        h.chroma_format > CHROMA444)
        return false;
    f.mb_width = (h.horizontal_size + 15) / 16;
    f.mb_height = (s.base.mpeg2Flag && !h.progressive_sequence) ? 2 * ((h.vertical_size + 31) / 32)
                                                                : (h.vertical_size + 15) / 16;
    f.codedPictureWidth = 16 * f.mb_width;
    f.codedPictureHeight = 16 * f.mb_height;
    f.chromaWidth = h.chroma_format == CHROMA444 ? f.codedPictureWidth : f.codedPictureWidth >> 1;
    f.chromaHeight =
        h.chroma_format != CHROMA420 ? f.codedPictureHeight : f.codedPictureHeight >> 1;
    f.block_count = kBlockCount[h.chroma_format];
    const std::size_t lumaSize = std::size_t(f.codedPictureWidth) * f.codedPictureHeight;
    const std::size_t chromaSize = std::size_t(f.chromaWidth) * f.chromaHeight;
    for (auto& frame : f.buffers) {
        // Filled with black, so that a picture predicted from a missing reference shows no
        // leftovers.
        // Each byte written once (the allocator leaves them uninitialised).
        frame.storage.clear();
        frame.storage.resize(lumaSize + 2 * chromaSize);
        std::memset(frame.storage.data(), 16, lumaSize);
        std::memset(frame.storage.data() + lumaSize, 128, 2 * chromaSize);
        frame.plane[0] = frame.storage.data();
        frame.plane[1] = frame.plane[0] + lumaSize;
        frame.plane[2] = frame.plane[1] + chromaSize;
    }
    f.backward = &f.buffers[0];
    f.forward = &f.buffers[1];
    f.aux = &f.buffers[2];
    f.current = f.backward;
    f.geometry = CurrentGeometry(s);
    f.allocated = true;
    DropReferences();
    return true;
}

void MpegDecoder::FreeSequence() {
    auto& f = state_.frames;
    for (auto& frame : f.buffers) {
        decltype(frame.storage)().swap(frame.storage);
        frame.plane = {};
    }
    f.backward = f.forward = f.aux = f.current = nullptr;
    f.allocated = false;
}

bool MpegDecoder::DecodePicture(int bitstreamFrame, int sequenceFrame, int extra) {
    auto& s = state_;
    // A later sequence of another size, chroma format or scanning starts afresh.
    if (!s.frames.allocated || s.frames.geometry != CurrentGeometry(s)) {
        if (!InitSequence()) return false;
        s.SecondField = 0;
    }
    // After a repositioning the field that waited for its partner belongs to another frame, and
    // the references belong to other pictures.
    if (s.base.bits.TakeResyncSeen()) DropReferences();
    if (s.headers.picture_structure == FRAME_PICTURE && s.SecondField) {
        platform::reportDiagnostic("odd number of field pictures\n");
        s.SecondField = 0;
    }
    ++s.pictureCount;
    s.pictureShown = false;
    UpdatePictureBuffers(s);
    if (!s.SecondField) TrackReferences();
    // Field pictures need an even number of macroblock rows (any interlaced sequence has them).
    if (s.headers.picture_structure == FRAME_PICTURE || (s.frames.mb_height & 1) == 0)
        DecodePictureData(s);
    ReorderFrames(bitstreamFrame, sequenceFrame, extra);
    if (s.headers.picture_structure != FRAME_PICTURE) s.SecondField = !s.SecondField;
    return true;
}

void MpegDecoder::DropReferences() {
    auto& s = state_;
    s.SecondField = 0;
    s.newestRefValid = s.olderRefValid = false;
    s.newestRefShown = s.olderRefShown = false;
}

void MpegDecoder::TrackReferences() {
    auto& s = state_;
    const int type = s.headers.picture_coding_type;
    FrameBuffer& current = *s.frames.current;
    current.codingType = type;
    current.tag = s.pictureTag;
    if (type == B_TYPE) return;
    // A new reference: the newer one becomes the older one.
    s.olderRefValid = s.newestRefValid;
    s.olderRefShown = s.newestRefShown;
    s.newestRefValid = type == I_TYPE || type == D_TYPE || s.olderRefValid;
    s.newestRefShown = false;
}

void MpegDecoder::ReorderFrames(int bitstreamFrame, int sequenceFrame, int extra) {
    auto& s = state_;
    auto& h = s.headers;
    if (sequenceFrame == 0) {
        s.oldRefProgressiveFrame = h.progressive_frame;
        return;
    }
    if (h.picture_structure != FRAME_PICTURE && !s.SecondField) return;
    if (h.picture_coding_type == B_TYPE) {
        // A B picture needs both references; after a jump the first ones lack the older.
        if (s.newestRefValid && s.olderRefValid)
            WriteFrame(*s.frames.aux, bitstreamFrame - 1, extra);
    } else {
        s.newRefProgressiveFrame = h.progressive_frame;
        h.progressive_frame = s.oldRefProgressiveFrame;
        if (s.olderRefValid && !s.olderRefShown)
            WriteFrame(*s.frames.forward, bitstreamFrame - 1, extra);
        s.oldRefProgressiveFrame = h.progressive_frame = s.newRefProgressiveFrame;
    }
}

bool MpegDecoder::OutputNewestReference() {
    auto& s = state_;
    s.pictureShown = false;
    if (!s.frames.allocated || s.SecondField || !s.newestRefValid || s.newestRefShown) return false;
    // The newest reference's own scanning, not that of a B picture decoded after it.
    const int progressive = s.headers.progressive_frame;
    s.headers.progressive_frame = s.oldRefProgressiveFrame;
    WriteFrame(*s.frames.backward, 0, 0);
    s.headers.progressive_frame = progressive;
    s.newestRefShown = true;
    return true;
}

void MpegDecoder::WriteFrame(const FrameBuffer& frame, int /*number*/, int /*extra*/) {
    auto& s = state_;
    const auto& f = s.frames;
    const bool progressive = s.headers.progressive_sequence || s.headers.progressive_frame;
    s.pictureShown = true;
    s.shownCodingType = frame.codingType;
    s.shownTag = frame.tag;
    if (s.frameObserver) {
        // The size and chroma format the frame stores were made for: a sequence header of another
        // size read since (met by a sequence end before any picture of its own) does not describe them.
        const DecodedFrame out{{frame.plane[0], frame.plane[1], frame.plane[2]},
                               f.codedPictureWidth,
                               f.codedPictureHeight,
                               f.chromaWidth,
                               f.chromaHeight,
                               f.geometry.horizontal_size,
                               f.geometry.vertical_size,
                               f.geometry.chroma_format,
                               progressive};
        s.frameObserver(out);
    }
    if (!s.storeToSlot) return;
    const int lines = s.headers.vertical_size / 2;
    // A progressive frame is shown as its even lines (one field's worth, as FrameHeight says);
    // an interlaced frame as its first, then its second field into the same rows.
    if (progressive)
        StoreRgbFrame(s, frame, 0, 2 * f.codedPictureWidth, lines);
    else
        StoreRgbFields(s, frame, lines);
}

void MpegDecoder::OutputLastFrame() {
    if (state_.SecondField) platform::reportDiagnostic("last frame incomplete, not stored\n");
}

} // namespace mpeg
