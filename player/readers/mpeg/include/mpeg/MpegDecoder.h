#pragma once
// MpegDecoder: the entry points that the ".mpg" frame source drives picture by picture, the life
// of the frame stores, the choice of the frame to show (reordering) and its output.
#include <cstdint>

#include "mpeg/MpegDecoderState.h"

namespace mpeg {

class MpegDecoder {
public:
    // host receives FrameWidth, FrameHeight, BitRate, the VBI calls and the pictures.
    explicit MpegDecoder(MpegDecoderHost* host);

    MpegDecoderState& State() { return state_; }
    const MpegDecoderState& State() const { return state_; }

    // SetDecoderDefaults: output to StoreRgbFrame, nothing else to set here.
    void SetDecoderDefaults();
    // The base layer's input (the frame source's open file).
    void SetInput(MpegInput* input);
    void SetSystemStream(bool systemStream) { state_.base.bits.SetSystemStream(systemStream); }

    void InitBitBuffer() { state_.base.bits.InitBitBuffer(); }
    std::uint32_t ShowBits(int n) const { return state_.base.bits.ShowBits(n); }
    void NextStartCode() { state_.base.bits.NextStartCode(); }
    // GetHeader: always 1; EndOfStream() tells a sequence end at the end of the input.
    int GetHeader();
    bool EndOfStream() const { return state_.endOfStream; }
    bool SequenceHeaderSeen() const { return state_.sequenceHeaderSeen; }

    // SkipHeaders: n picture headers further, skipping their picture data.
    void SkipHeaders(int n);
    // InitSequence: frame stores for the current sequence; false (nothing allocated) without a
    // sequence header or for a picture size outside 1..2048 in either direction.
    bool InitSequence();
    // DecodePicture: decodes the picture whose header GetHeader just read and outputs the frame
    // to show. False when no sequence could be set up (nothing decoded).
    bool DecodePicture(int bitstreamFrame, int sequenceFrame, int extra);
    // Forgets both references (after a repositioning): nothing predicted is output until an I
    // picture was decoded; P pictures then once their forward reference is valid, B pictures
    // once both are.
    void DropReferences();
    // Outputs the newest reference frame now, ahead of the next reference picture (at the end
    // of a sequence, or to show an I picture at once); false when it is not valid, incomplete
    // or already output. It is not output again later.
    bool OutputNewestReference();
    // Whether the last DecodePicture or OutputNewestReference output a frame, and which.
    bool PictureShown() const { return state_.pictureShown; }
    int ShownCodingType() const { return state_.shownCodingType; }
    std::int64_t ShownTag() const { return state_.shownTag; }
    // Kept with the next picture decoded and reported back by ShownTag when it is output.
    void SetPictureTag(std::int64_t tag) { state_.pictureTag = tag; }
    // The current picture's coding type (after GetHeader).
    int PictureCodingType() const { return state_.headers.picture_coding_type; }
    // Whether GetHeader stopped at a sequence end code rather than a picture.
    bool SequenceEnd() const { return state_.sequenceEnd; }
    // Bytes taken from the input but not yet consumed by the decoder.
    int UnconsumedBytes() const { return state_.base.bits.UnconsumedBytes(); }
    // OutputLastFrame: reports an incomplete field pair; stores nothing.
    void OutputLastFrame();
    // FreeSequence: releases the frame stores and clears the MPEG-2 flag.
    void FreeSequence();

    int SecondField() const { return state_.SecondField; }

private:
    void TrackReferences();
    void ReorderFrames(int bitstreamFrame, int sequenceFrame, int extra);
    void WriteFrame(const FrameBuffer& frame, int number, int extra);

    MpegDecoderState state_;
};

} // namespace mpeg
