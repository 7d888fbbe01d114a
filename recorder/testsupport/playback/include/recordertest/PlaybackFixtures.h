/*
 * testJpeg() and stampAt() make the content, PictureFrames copies it into pooled frames, and
 * writeRecording() puts a run of such frames into a file. SizeProbe and TestPreview are chain
 * stages that note what reached them, with no real window needed.
 */
#pragma once
// Frames with real JPEG pictures for the playback tests, and a preview whose window hooks the
// test sets.
#include "recorder/CFramePool.h"
#include "recorder/preview/PreviewStage.h"
#include <jpegtest/JpegFixtures.h>

#include <cstring>
#include <string>
#include <vector>

namespace recorder::test {

inline std::vector<uint8_t> testJpeg(int width, int height, unsigned seed = 1) {
    jpegtest::EncodeOptions options = jpegtest::Layout(width, height, 3);
    options.seed = seed;
    return jpegtest::EncodeJpeg(options);
}

inline platform::SYSTEMTIME stampAt(int second, int ms = 0, int minute = 0) {
    platform::SYSTEMTIME stamp;
    stamp.wYear = 2024;
    stamp.wMonth = 5;
    stamp.wDay = 17;
    stamp.wHour = 12;
    stamp.wMinute = uint16_t(minute);
    stamp.wSecond = uint16_t(second);
    stamp.wMilliseconds = uint16_t(ms);
    return stamp;
}

class PictureFrames {
public:
    PictureFrames() { pool_.Allocate(kFrameDataSize, 4); }
    // The bytes must fit the frame's buffer and the pool must have a frame to give, as neither is
    // checked here. With a null stamp SetStamp is not called.
    CFramePtr make(const std::vector<uint8_t>& bytes, const platform::SYSTEMTIME* stamp) {
        CFramePtr frame = pool_.Get();
        std::memcpy(frame->GetData(), bytes.data(), bytes.size());
        frame->SetLength(uint32_t(bytes.size()));
        if (stamp) frame->SetStamp(stamp);
        return frame;
    }

private:
    CFramePool pool_;
};

// Remembers the size each frame left the preview with.
class SizeProbe : public CFrameStage {
public:
    void Push(CFramePtr frame) override {
        // Read before forwarding, because the frame is moved away on the next line.
        sizes.push_back({frame->Width, frame->Height});
        ForwardToNext(std::move(frame));
    }
    std::vector<std::pair<int, int>> sizes;
};

// The flags are read at each call, so a test can change them midway; draws counts the drawing
// requests.
class TestPreview : public PreviewStage {
public:
    bool IsBusy() override { return busy; }
    bool busy = false;
    bool showable = true;
    int draws = 0;

protected:
    bool IsShowable() override { return showable; }
    void DrawNow() override { ++draws; }
};

} // namespace recorder::test

#include "recorder/CDbtFile.h"

namespace recorder::test {

// A ".dbt" recording of these pictures, frame n stamped stampAt(n % 60, n).
inline bool writeRecording(const std::string& path,
                           const std::vector<std::vector<uint8_t>>& pictures) {
    CDbtFile file;
    if (!file.CreateNew(path, 64u << 20)) return false;
    PictureFrames frames;
    // An empty list still creates the file and returns true.
    for (size_t n = 0; n < pictures.size(); ++n) {
        // Picture 61 gets second 1 and 61 ms. The minute stays 0, so the stamps step back at every
        // 60th picture, and they repeat after 3000.
        const platform::SYSTEMTIME stamp = stampAt(int(n % 60), int(n % 1000));
        CFramePtr frame = frames.make(pictures[n], &stamp);
        if (!file.WriteFrame(*frame)) return false;
    }
    file.CloseWrite();
    return true;
}

} // namespace recorder::test
