#pragma once
// The last stage of the playback chain: keeps a copy of the last frame's JPEG bytes with the
// size the image window decoded (-1 x -1 when it did not) and its stamp text, for the AVI
// renderer. The copy stays valid until the next frame arrives; the frame goes back to its pool.
#include "recorder/CFrameStage.h"
#include "platform/SystemTime.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace recorder {

class CFrameGrabber : public CFrameStage {
public:
    CFrameGrabber();
    void Push(CFramePtr frame) override;

    std::span<const uint8_t> GetData() const { return {Data.data(), Length}; }
    uint32_t GetLength() const { return Length; }
    int GetWidth() const { return Width; }
    int GetHeight() const { return Height; }
    const std::string& GetStampText() const { return StampText; }

private:
    std::vector<uint8_t> Data;
    uint32_t Length = 0;
    int Width = 0;
    int Height = 0;
    std::string StampText;
};

// "%.4d/%.2d/%.2d %.2d:%.2d:%.2d" of the stamp, always 19 characters: a damaged stamp's fields
// are clamped (year to 9999, the others to 99) so the AVI text sample keeps its 20 bytes.
std::string grabberStampText(const platform::SYSTEMTIME& stamp);

} // namespace recorder
