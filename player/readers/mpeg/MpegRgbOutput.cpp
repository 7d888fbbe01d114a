// Colour conversion of the decoder's output into the player's 24-bit picture slots.
#include "MpegRgbOutput.h"

#include "MpegColour.h"

#include <algorithm>
#include <mutex>

namespace mpeg {

int StoreRgbFrame(MpegDecoderState& s, const FrameBuffer& frame, int offset, int lineStep, int lines) {
    MpegDecoderHost* host = s.host;
    if (host == nullptr) return 0;
    const auto& f = s.frames;
    // The picture's sizes come from the newest sequence header, which may already name a larger
    // picture than the reference held in these buffers (shown at a sequence end): nothing is
    // read outside the buffers' own coded size.
    const int n = std::min(s.hdr.horizontal_size, f.Coded_Picture_Width);
    lines = std::min(lines, f.Coded_Picture_Height / 2);
    const int firstRow = offset / std::max(1, f.Coded_Picture_Width);
    host->ParseImageVbi(LumaPlane{frame.plane[0] + offset, n, f.Coded_Picture_Width,
                                  f.Coded_Picture_Height - firstRow},
                        1);
    // The time stamp may have changed Channel: the slot is chosen now.
    const int channel = host->Channel();
    if (channel < 0 || channel > 15) return 0;
    std::uint8_t* slot = host->FrameSlot(channel);
    if (slot == nullptr) return 0;

    // Pictures larger than a slot are clipped into it.
    const int rows = std::min(lines, kSlotRows - 1);
    const int width = std::min(n, kSlotWidth);
    const std::uint8_t* luma = frame.plane[0];
    const std::uint8_t* cb = frame.plane[1];
    const std::uint8_t* cr = frame.plane[2];
    // offset 0 with lineStep 2 x width: a field's lines or a progressive frame's even lines;
    // offset width: the second field.
    const int field = offset >= f.Coded_Picture_Width ? 1 : 0;
    const bool progressive = s.hdr.progressive_sequence || s.hdr.progressive_frame;
    const bool halfHeight = f.Chroma_Height < f.Coded_Picture_Height;
    const int chromaShift = f.Chroma_Width < f.Coded_Picture_Width ? 1 : 0;
    std::unique_lock<std::mutex> lock;
    if (std::mutex* m = host->SlotMutex()) lock = std::unique_lock<std::mutex>(*m);
    for (int i = std::max(0, host->CropTop()); i < rows; ++i) {
        const std::uint8_t* yLine = luma + offset + static_cast<std::ptrdiff_t>(i) * lineStep;
        // Each field line takes the chroma lines of its own field; frame line 2i + field.
        const int frameLine = 2 * i + field;
        int chromaLine = frameLine;
        if (halfHeight) chromaLine = progressive ? frameLine / 2 : 2 * (i / 2) + field;
        chromaLine = std::min(chromaLine, f.Chroma_Height - 1);
        const std::ptrdiff_t chromaRow = static_cast<std::ptrdiff_t>(chromaLine) * f.Chroma_Width;
        std::uint8_t* out = slot + static_cast<std::ptrdiff_t>(rows - i) * kSlotRowBytes;
        if (chromaShift == 1) {
            ConvertRow(yLine, cb + chromaRow, cr + chromaRow, 0, width, out);
        } else {
            for (int j = 0; j < width; ++j) ConvertPixel(yLine[j], cb[chromaRow + j], cr[chromaRow + j], out + 3 * j);
        }
    }
    host->PictureStored(channel);
    return 1;
}

}  // namespace mpeg
