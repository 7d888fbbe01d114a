// Colour conversion of the decoder's output into the player's 24-bit picture slots.
#include "MpegRgbOutput.h"

#include "MpegColour.h"

#include <algorithm>
#include <mutex>

namespace mpeg {
namespace {

// Where a field goes, known once the host read its time stamp.
struct FieldTarget {
    int channel = -1;
    std::uint8_t* slot = nullptr;
    int cropTop = 0;
};

// The picture's sizes come from the newest sequence header, which may already name a larger
// picture than the reference held in these buffers (shown at a sequence end): nothing is read
// outside the buffers' own coded size.
int PictureWidth(const MpegDecoderState& s) {
    return std::min(s.headers.horizontal_size, s.frames.codedPictureWidth);
}

FieldTarget ReadFieldStamp(MpegDecoderState& s, const FrameBuffer& frame, int offset) {
    MpegDecoderHost* host = s.host;
    const auto& f = s.frames;
    const int firstRow = offset / std::max(1, f.codedPictureWidth);
    host->ParseImageVbi(LumaPlane{frame.plane[0] + offset, PictureWidth(s), f.codedPictureWidth,
                                  f.codedPictureHeight - firstRow},
                        1);
    // The time stamp may have changed Channel: the slot is chosen now.
    FieldTarget target;
    const int channel = host->Channel();
    if (channel < 0 || channel > 15) return target;
    target.slot = host->FrameSlot(channel);
    target.channel = channel;
    target.cropTop = std::max(0, host->CropTop());
    return target;
}

// The slot's rows bottom-up, one pass from the planes: offset 0 with lineStep 2 x width is a
// field's lines or a progressive frame's even lines; offset width the second field.
void ConvertField(const MpegDecoderState& s, const FrameBuffer& frame, int offset, int lineStep,
                  int lines, const FieldTarget& target) {
    const auto& f = s.frames;
    // Pictures larger than a slot are clipped into it.
    const int rows = std::min(std::min(lines, f.codedPictureHeight / 2), kSlotRows - 1);
    const int width = std::min(PictureWidth(s), kSlotWidth);
    const std::uint8_t* luma = frame.plane[0];
    const std::uint8_t* cb = frame.plane[1];
    const std::uint8_t* cr = frame.plane[2];
    const int field = offset >= f.codedPictureWidth ? 1 : 0;
    const bool progressive = s.headers.progressive_sequence || s.headers.progressive_frame;
    const bool halfHeight = f.chromaHeight < f.codedPictureHeight;
    const bool halfWidth = f.chromaWidth < f.codedPictureWidth;
    const RowConverters convert = SelectRowConverters();
    for (int i = target.cropTop; i < rows; ++i) {
        const std::uint8_t* yLine = luma + offset + static_cast<std::ptrdiff_t>(i) * lineStep;
        // Each field line takes the chroma lines of its own field; frame line 2i + field.
        const int frameLine = 2 * i + field;
        int chromaLine = frameLine;
        if (halfHeight) chromaLine = progressive ? frameLine / 2 : 2 * (i / 2) + field;
        chromaLine = std::min(chromaLine, f.chromaHeight - 1);
        const std::ptrdiff_t chromaRow = static_cast<std::ptrdiff_t>(chromaLine) * f.chromaWidth;
        std::uint8_t* out = target.slot + static_cast<std::ptrdiff_t>(rows - i) * kSlotRowBytes;
        if (halfWidth)
            convert.half(yLine, cb + chromaRow, cr + chromaRow, 0, width, out);
        else
            convert.full(yLine, cb + chromaRow, cr + chromaRow, width, out);
    }
}

std::unique_lock<std::mutex> LockSlots(MpegDecoderHost& host) {
    if (std::mutex* m = host.SlotMutex()) return std::unique_lock<std::mutex>(*m);
    return {};
}

} // namespace

int StoreRgbFrame(MpegDecoderState& s, const FrameBuffer& frame, int offset, int lineStep,
                  int lines) {
    if (s.host == nullptr) return 0;
    const FieldTarget target = ReadFieldStamp(s, frame, offset);
    if (target.slot == nullptr) return 0;
    {
        const auto lock = LockSlots(*s.host);
        ConvertField(s, frame, offset, lineStep, lines, target);
    }
    s.host->PictureStored(target.channel);
    return 1;
}

int StoreRgbFields(MpegDecoderState& s, const FrameBuffer& frame, int lines) {
    if (s.host == nullptr) return 0;
    const int width = s.frames.codedPictureWidth;
    const FieldTarget first = ReadFieldStamp(s, frame, 0);
    const FieldTarget second = ReadFieldStamp(s, frame, width);
    // Both fields fill the same rows: into one slot only the second one's bytes remain.
    const bool firstRemains =
        first.slot != nullptr && (first.slot != second.slot || first.cropTop < second.cropTop);
    {
        const auto lock = LockSlots(*s.host);
        if (firstRemains) ConvertField(s, frame, 0, 2 * width, lines, first);
        if (second.slot != nullptr) ConvertField(s, frame, width, 2 * width, lines, second);
    }
    int stored = 0;
    for (const FieldTarget* target : {&first, &second}) {
        if (target->slot == nullptr) continue;
        s.host->PictureStored(target->channel);
        ++stored;
    }
    return stored;
}

} // namespace mpeg
