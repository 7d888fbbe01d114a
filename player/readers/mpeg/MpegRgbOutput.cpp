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
    const int n = s.hdr.horizontal_size;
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
    const int chromaSize = f.Chroma_Width * f.Chroma_Height;
    const std::uint8_t* luma = frame.plane[0];
    const std::uint8_t* cb = frame.plane[1];
    const std::uint8_t* cr = frame.plane[2];
    std::unique_lock<std::mutex> lock;
    if (std::mutex* m = host->SlotMutex()) lock = std::unique_lock<std::mutex>(*m);
    for (int i = std::max(0, host->CropTop()); i < rows; ++i) {
        const std::uint8_t* yLine = luma + offset + static_cast<std::ptrdiff_t>(i) * lineStep;
        const long chromaBase = offset / 2;
        const long lineIndex = static_cast<long>(i) * n;
        // The second field's last line would take the chroma line below the plane: it is
        // clamped to the last chroma line.
        long back = 0;
        const long last = chromaBase + ((lineIndex + width - 1) >> 1);
        if (last >= chromaSize) {
            const long over = last - (chromaSize - 1);
            back = (over + f.Chroma_Width - 1) / f.Chroma_Width * f.Chroma_Width;
        }
        std::uint8_t* out = slot + static_cast<std::ptrdiff_t>(rows - i) * kSlotRowBytes;
        // Pixel j takes chroma chromaBase + ((lineIndex + j) >> 1) - back.
        const long first = chromaBase + (lineIndex >> 1) - back;
        ConvertRow(yLine, cb + first, cr + first, static_cast<int>(lineIndex & 1), width, out);
    }
    return 1;
}

}  // namespace mpeg
