#pragma once
// Our AVIFile: writes one RIFF AVI 1.0 file with the two streams the recorder's AVI parts
// carry, a Motion-JPEG video stream ('00dc' chunks, pictures stored unchanged) and a text
// stream of 20-byte time stamps ('01tx' chunks), both at 30000/1001 samples per second, every
// sample a key frame.
//
//   RIFF 'AVI '
//     LIST 'hdrl'  avih, LIST 'strl' (strh vids/MJPG, strf BITMAPINFOHEADER),
//                        LIST 'strl' (strh txts/draw, strf u32 4)
//     LIST 'movi'  00dc 01tx 00dc 01tx ...   (each chunk padded to an even size)
//     idx1         offsets from the 'movi' fourcc, AVIIF_KEYFRAME
//
// Sizes, lengths and frame counts are written as placeholders and patched on Close. A part is
// a streamed save (platform File::beginSave): it is written beside its name and takes the name
// only when Close completed it. When the disk fails, the part is abandoned: its temporary file
// is removed and a file that had its name stays as it was, so only whole, playable parts remain.
#include "platform/File.h"
#include "platform/FileIdentity.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace recorder {

inline constexpr uint32_t kAviTextSampleSize = 20;
inline constexpr uint32_t AVIIF_KEYFRAME = 0x10;

class AviWriter {
public:
    explicit AviWriter(platform::FileSystem& fileSystem = platform::FileSystem::posix());
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Starts the file for pictures of that size; false (nothing left behind) when it cannot be
    // made, is one of `refused` (a file open for reading), or the headers cannot be written.
    bool Open(const std::string& path, int width, int height,
              std::span<const platform::FileIdentity> refused = {});
    // One picture and its stamp text. False when the disk failed now or earlier, or the file
    // would outgrow what 32-bit RIFF sizes can describe; nothing of that pair counts then.
    bool WriteFrame(std::span<const uint8_t> jpeg, std::span<const char, kAviTextSampleSize> text);
    // Writes the index and the final headers and gives the part its name; false when anything
    // failed since Open (the part is then removed, an old file of that name kept). Safe to
    // call twice.
    bool Close();

    bool IsOpen() const { return File.isOpen(); }
    bool HasFailed() const { return Failed; }
    // errno of the first failure, and its text for the user: the file, why, and whether a file
    // that had its name was left as it was.
    int GetError() const { return Error; }
    const std::string& GetErrorText() const { return ErrorText; }
    uint32_t GetFrameCount() const { return FrameCount; }
    uint64_t GetVideoBytes() const { return VideoBytes; }

private:
    struct IndexEntry {
        uint32_t ckid, flags, offset, size;
    };

    void AppendChunk(uint32_t ckid, std::span<const uint8_t> data);
    bool Flush();
    bool Fail(int error);
    bool WriteIndex();
    bool WriteHeaders();
    std::vector<uint8_t> BuildHeaders() const;

    platform::File File;
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Buffer; // chunks not yet written, starting at BufferStart
    uint64_t BufferStart = 0;
    uint64_t MoviEnd = 0;          // end of the last chunk appended
    std::vector<IndexEntry> Index; // two entries per picture
    uint32_t FrameCount = 0;
    uint64_t VideoBytes = 0;
    uint32_t LargestVideo = 0;
    bool HasIndex = false;
    bool Failed = false;
    int Error = 0;
    std::string ErrorText;
};

} // namespace recorder
