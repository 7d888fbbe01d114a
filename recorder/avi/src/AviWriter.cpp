/*
 * Builds the file in memory pieces and places them with explicit seeks. Open writes a provisional
 * header block, WriteFrame appends a picture and its text to Buffer and to Index, and Flush moves
 * Buffer to disk once it is large enough. Close flushes the rest, writes the index behind the last
 * chunk, then rewrites the headers with the final counts and commits. MoviEnd is the shared
 * position from which index offsets, the size check and the header sizes all derive. The first
 * failure sets Failed, which blocks further frames and the commit until the next Open.
 */
#include "recorder/avi/AviWriter.h"

#include <cerrno>

namespace recorder {
namespace {

// The array of five admits only four-character literals plus their terminator. The first character
// lands in the lowest byte, so "00dc" becomes 0x63643030 and u32 writes it back in reading order.
constexpr uint32_t fourcc(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 |
           uint32_t(uint8_t(text[2])) << 16 | uint32_t(uint8_t(text[3])) << 24;
}

constexpr uint32_t kVideoChunk = fourcc("00dc");
constexpr uint32_t kTextChunk = fourcc("01tx");
constexpr uint32_t AVIF_HASINDEX = 0x10;
constexpr uint32_t AVIF_ISINTERLEAVED = 0x100;
constexpr uint32_t kScale = 1001;
constexpr uint32_t kRate = 30000;
// 1,001,000,000 / 30,000 microseconds, rounded as MulDiv rounds.
constexpr uint32_t kMicroSecPerFrame = uint32_t((uint64_t(1000000) * kScale + kRate / 2) / kRate);

// Fixed layout of everything in front of the first chunk.
constexpr uint32_t kStrlVideoSize = 4 + (8 + 56) + (8 + 40);
constexpr uint32_t kStrlTextSize = 4 + (8 + 56) + (8 + 4);
// The list sizes work out to 116 bytes for the video strl, 80 for the text strl and 280 here. Each
// counts its own fourcc but not the 8 bytes of LIST and size in front of it.
constexpr uint32_t kHdrlSize = 4 + (8 + 56) + (8 + kStrlVideoSize) + (8 + kStrlTextSize);
// 12 bytes of RIFF header, 8 of LIST header, 280 of hdrl and 8 of the second LIST header put this
// at 308.
constexpr uint64_t kMoviFourccAt = 12 + 8 + kHdrlSize + 8;
constexpr uint64_t kFirstChunkAt = kMoviFourccAt + 4;
static_assert(kFirstChunkAt == 312);

// RIFF sizes are 32-bit: the whole file, index included, must stay below 4 GiB.
constexpr uint64_t kMaxFileSize = 0xFFFFFFFFull;
// Chunks gather in memory up to 1 MiB; the buffer can exceed that by the pair that filled it.
constexpr size_t kFlushSize = size_t(1) << 20;

// Appends integers low byte first whatever the host's byte order: u32(0x11223344) adds 44 33 22
// 11. It keeps a reference, so the vector must outlive it.
class LittleEndian {
public:
    explicit LittleEndian(std::vector<uint8_t>& out) : out_(out) {}
    LittleEndian& u16(uint32_t v) {
        out_.push_back(uint8_t(v));
        out_.push_back(uint8_t(v >> 8));
        return *this;
    }
    LittleEndian& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    LittleEndian& zeros(size_t count) {
        out_.insert(out_.end(), count, 0);
        return *this;
    }

private:
    std::vector<uint8_t>& out_;
};

struct StreamHeader {
    uint32_t type, handler, scale, rate, length, suggestedBuffer, sampleSize;
    int16_t frame[4];
};

void putStreamHeader(LittleEndian& out, const StreamHeader& h) {
    out.u32(fourcc("strh")).u32(56).u32(h.type).u32(h.handler);
    out.u32(0).u16(0).u16(0).u32(0); // flags, priority, language, initial frames
    // The zero after the rate is the stream's start, the last one its quality.
    out.u32(h.scale).u32(h.rate).u32(0).u32(h.length).u32(h.suggestedBuffer).u32(0);
    out.u32(h.sampleSize);
    for (int16_t v : h.frame) out.u16(uint16_t(v));
}

uint32_t padded(uint32_t size) { return size + (size & 1u); }

} // namespace

AviWriter::AviWriter(platform::FileSystem& fileSystem) : File(fileSystem) {}

// Destroying a writer with a healthy open part completes and commits that part, just as an
// explicit Close would.
AviWriter::~AviWriter() { Close(); }

bool AviWriter::Open(const std::string& path, int width, int height,
                     std::span<const platform::FileIdentity> refused) {
    // A part still open is finished first, while the counts and index it needs are intact.
    Close();
    Width = width;
    Height = height;
    Buffer.clear();
    Index.clear();
    FrameCount = 0;
    VideoBytes = 0;
    LargestVideo = 0;
    HasIndex = false;
    Failed = false;
    Error = 0;
    ErrorText.clear();
    // Written aside; the part takes its name only when Close completed it (the save policy).
    if (!File.beginSave(path, 0666, refused)) {
        Failed = true;
        Error = File.lastError();
        ErrorText = File.lastErrorText();
        return false;
    }
    // Both must be set before WriteHeaders, which derives its sizes from MoviEnd. From here on
    // BufferStart + Buffer.size() equals MoviEnd.
    BufferStart = kFirstChunkAt;
    MoviEnd = kFirstChunkAt;
    if (!WriteHeaders()) {
        File.close(); // nothing of it is left
        return false;
    }
    return true;
}

// Keeps the first error, since later ones are often only its consequences, and returns false so
// callers can return it directly.
bool AviWriter::Fail(int error) {
    if (!Failed) {
        Error = error;
        ErrorText = File.lastErrorText();
    }
    Failed = true;
    return false;
}

void AviWriter::AppendChunk(uint32_t ckid, std::span<const uint8_t> data) {
    const uint32_t size = uint32_t(data.size());
    // The offset is taken before MoviEnd moves on. The first chunk gets 312 - 308 = 4; after a
    // 1001-byte picture, padded to 1002, the text chunk gets 4 + 1010 = 1014. The recorded size
    // stays 1001, without the pad byte.
    Index.push_back({ckid, AVIIF_KEYFRAME, uint32_t(MoviEnd - kMoviFourccAt), size});
    LittleEndian(Buffer).u32(ckid).u32(size);
    Buffer.insert(Buffer.end(), data.begin(), data.end());
    if (size & 1u) Buffer.push_back(0);
    MoviEnd += 8 + padded(size);
}

bool AviWriter::WriteFrame(std::span<const uint8_t> jpeg,
                           std::span<const char, kAviTextSampleSize> text) {
    if (!File.isOpen() || Failed) return false;
    const uint64_t pairSize = 16 + padded(uint32_t(jpeg.size())) + kAviTextSampleSize;
    // Reserves room for the index as it will be with this pair: after 10 pictures that is 8 + 22 *
    // 16 = 360 bytes. Thus Close can still write it within the limit.
    const uint64_t indexSize = 8 + uint64_t(Index.size() + 2) * sizeof(IndexEntry);
    if (jpeg.size() > 0x7FFFFFFF || MoviEnd + pairSize + indexSize > kMaxFileSize)
        return Fail(EFBIG);
    AppendChunk(kVideoChunk, jpeg);
    AppendChunk(kTextChunk, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()),
                                                     kAviTextSampleSize));
    ++FrameCount;
    VideoBytes += jpeg.size();
    if (jpeg.size() > LargestVideo) LargestVideo = uint32_t(jpeg.size());
    return Buffer.size() < kFlushSize || Flush();
}

bool AviWriter::Flush() {
    if (Buffer.empty()) return true;
    uint32_t done = 0;
    // EIO stands in when the file reports no error number, so a failure never carries the code 0.
    if (!File.seek(BufferStart) || !File.write(Buffer.data(), uint32_t(Buffer.size()), &done))
        return Fail(File.lastError() ? File.lastError() : EIO);
    BufferStart += Buffer.size();
    Buffer.clear();
    return true;
}

bool AviWriter::WriteIndex() {
    std::vector<uint8_t> bytes;
    bytes.reserve(8 + Index.size() * sizeof(IndexEntry));
    LittleEndian out(bytes);
    out.u32(fourcc("idx1")).u32(uint32_t(Index.size() * sizeof(IndexEntry)));
    for (const IndexEntry& entry : Index)
        out.u32(entry.ckid).u32(entry.flags).u32(entry.offset).u32(entry.size);
    uint32_t done = 0;
    // Does not call Fail itself; Close records the error when this returns false.
    return File.seek(MoviEnd) && File.write(bytes.data(), uint32_t(bytes.size()), &done);
}

std::vector<uint8_t> AviWriter::BuildHeaders() const {
    // Counts the 'movi' fourcc, so a part without chunks has 4 here and a RIFF size of 304.
    const uint32_t moviSize = uint32_t(MoviEnd - kMoviFourccAt);
    const uint32_t indexBytes = HasIndex ? uint32_t(8 + Index.size() * sizeof(IndexEntry)) : 0;
    const uint32_t riffSize = uint32_t(MoviEnd + indexBytes - 8);
    const uint32_t flags = (HasIndex ? AVIF_HASINDEX : 0) | AVIF_ISINTERLEAVED;
    std::vector<uint8_t> bytes;
    // The block has the same 312 bytes whatever the counts, which lets Close rewrite it without
    // touching the first chunk. A field added here must also go into the size constants.
    bytes.reserve(kFirstChunkAt);
    LittleEndian out(bytes);
    out.u32(fourcc("RIFF")).u32(riffSize).u32(fourcc("AVI "));
    out.u32(fourcc("LIST")).u32(kHdrlSize).u32(fourcc("hdrl"));
    out.u32(fourcc("avih")).u32(56).u32(kMicroSecPerFrame).u32(0).u32(0).u32(flags);
    // The suggested buffer covers the largest picture plus its 8-byte chunk header.
    out.u32(FrameCount).u32(0).u32(2).u32(LargestVideo + 8);
    out.u32(uint32_t(Width)).u32(uint32_t(Height)).zeros(16);

    out.u32(fourcc("LIST")).u32(kStrlVideoSize).u32(fourcc("strl"));
    putStreamHeader(
        out,
        {fourcc("vids"), fourcc("MJPG"), kScale, kRate, FrameCount, LargestVideo, 0, {0, 0, 0, 0}});
    out.u32(fourcc("strf")).u32(40).u32(40).u32(uint32_t(Width)).u32(uint32_t(Height));
    out.u16(1).u16(24).u32(fourcc("MJPG")).zeros(20);

    out.u32(fourcc("LIST")).u32(kStrlTextSize).u32(fourcc("strl"));
    putStreamHeader(out, {fourcc("txts"),
                          fourcc("draw"),
                          kScale,
                          kRate,
                          FrameCount,
                          kAviTextSampleSize,
                          kAviTextSampleSize,
                          {0, 220, 320, 240}});
    out.u32(fourcc("strf")).u32(4).u32(4);

    out.u32(fourcc("LIST")).u32(moviSize).u32(fourcc("movi"));
    return bytes;
}

bool AviWriter::WriteHeaders() {
    const std::vector<uint8_t> bytes = BuildHeaders();
    uint32_t done = 0;
    if (File.seek(0) && File.write(bytes.data(), uint32_t(bytes.size()), &done)) return true;
    return Fail(File.lastError() ? File.lastError() : EIO);
}

bool AviWriter::Close() {
    // A repeated call returns the same result as the first, because Failed is kept.
    if (!File.isOpen()) return !Failed;
    // Must be settled before WriteHeaders, since BuildHeaders reads HasIndex for the index flag
    // and the RIFF size.
    HasIndex = !Failed && Flush() && WriteIndex();
    if (!Failed && !HasIndex) Fail(File.lastError() ? File.lastError() : EIO);
    if (!Failed) WriteHeaders();
    // Complete, the part takes its name; after any failure it is removed, and a file that
    // was there before stays as it was.
    if (!Failed && !File.commitSave()) Fail(File.lastError() ? File.lastError() : EIO);
    File.close();
    return !Failed;
}

} // namespace recorder
