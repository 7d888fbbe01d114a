// The ".mpg" frame source.
#include "readers/VIMAGE_MPEG2.h"

#include "readers/IndexFileName.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <vector>

#include "MpegDecoder.h"
#include "MpegStreamDriver.h"
#include "RecordingFile.h"
#include "readers/ChannelFrameBuffers.h"
#include "readers/CompareDateTime.h"
#include "readers/VbiDecoding.h"

namespace {

// Plays an MPEG file as a frame source: steps through pictures, reads the recording's start and
// end times, seeks to a time and exports the current picture's bytes. The decoder pulls bytes
// through Input, which advances readPosition_, and hands sizes, pictures and time stamps back
// through Host. A jump goes through MoveTo, which sets the position and asks for a resync, and
// StepFrame then decodes from there. OpenInputFile must come before ReadFileInfo, which starts the
// sequence that StepFrame and seek_datatime require.
constexpr int64_t kBackwardJump = 102400;
constexpr int64_t kSmallFileEndSearch = 10240;
constexpr int kSkippedPictures = 30;
constexpr int kEndSearchTries = 12;
constexpr int kSeekTries = 30;
constexpr int kIndexRecordSize = 24;
constexpr size_t kExportChunk = 64 * 1024;

uint32_t Low32(int64_t value) { return static_cast<uint32_t>(static_cast<uint64_t>(value)); }

// The end time must have a year from 2001 on (the year 2000 does not count here).
bool IsEndTime(const platform::SYSTEMTIME& t) {
    return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wDay >= 1 && t.wDay <= 31 && t.wMonth >= 1 &&
           t.wMonth <= 12 && t.wYear >= 2001 && t.wYear <= 4999;
}

// Device and inode are compared, so two spellings of a path or two hard links count as the same
// file. A file that cannot be examined counts as different.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

// What the decoder reaches of this frame source.
class VIMAGE_MPEG2::Host final : public mpeg::MpegDecoderHost {
public:
    explicit Host(VIMAGE_MPEG2& source) : source_(source) {}
    void SetFrameSize(uint32_t width, uint32_t height) override {
        source_.FrameWidth = width;
        source_.FrameHeight = height;
    }
    void SetBitRate(uint32_t bitRate) override { source_.BitRate = bitRate; }
    uint8_t& StreamResync() override { return source_.StreamResync; }
    bool ParseImageVbi(const mpeg::LumaPlane& luma, int /*rowOrder*/) override {
        // FrameWidth can differ from the width of the decoder's buffer, so the smaller one is
        // used; the stride stays that of the buffer.
        const uint32_t width = std::min<uint32_t>(source_.FrameWidth, static_cast<uint32_t>(luma.width));
        return ParseLumaPlaneVbi(source_, luma.data, width, static_cast<uint32_t>(std::max(0, luma.rows)),
                                 static_cast<size_t>(luma.stride));
    }
    int Channel() const override { return source_.Channel; }
    int CropTop() const override { return source_.CropTop; }
    uint8_t* FrameSlot(int channel) override {
        // Without frame buffers the slot is null, and StoreRgbFrame then stores nothing.
        return source_.FrameBuffers != nullptr ? source_.FrameBuffers->Slot(channel) : nullptr;
    }
    std::mutex* SlotMutex() override {
        return source_.FrameBuffers != nullptr ? &source_.FrameBuffers->Mutex() : nullptr;
    }

private:
    VIMAGE_MPEG2& source_;
};

// The source file as the decoder reads it: sequential reads from the read position.
class VIMAGE_MPEG2::Input final : public mpeg::MpegInput {
public:
    explicit Input(VIMAGE_MPEG2& source) : source_(source) {}
    size_t Read(uint8_t* buffer, size_t size) override {
        if (!source_.source_->isOpen()) return 0;
        // The position advances by the bytes delivered, not by those asked for, so a short read at
        // the end leaves it exact. A closed file reads as 0 bytes.
        const size_t got = source_.source_->readAt(source_.readPosition_, buffer, size);
        source_.readPosition_ += static_cast<int64_t>(got);
        return got;
    }

private:
    VIMAGE_MPEG2& source_;
};

// Members are initialised in the order the class declares them, not in the order listed here.
// host_ has to precede decoder_, which receives its pointer.
VIMAGE_MPEG2::VIMAGE_MPEG2(ChannelFrameBuffers* frameBuffers, platform::FileSystem& fileSystem)
    : CVImageData(frameBuffers),
      host_(std::make_unique<Host>(*this)),
      input_(std::make_unique<Input>(*this)),
      decoder_(std::make_unique<mpeg::MpegDecoder>(host_.get())),
      source_(std::make_unique<RecordingFile>(fileSystem)),
      index_(std::make_unique<RecordingFile>(fileSystem)),
      export_(std::make_unique<RecordingFile>(fileSystem)) {
    InitDefaults();
}

VIMAGE_MPEG2::~VIMAGE_MPEG2() {
    // A picture still held by the decoder is put out before FreeSequence ends the sequence it
    // belongs to.
    if (SequenceFrame != 0) decoder_->OutputLastFrame();
    if (sequenceStarted_) decoder_->FreeSequence();
    CloseInputFile();
    CloseRecordFile();
}

// Open files, readPosition_, the index entries and sequenceStarted_ are left as they are. The
// decoder and input_ must already exist.
void VIMAGE_MPEG2::InitDefaults() {
    Channel = 0;
    for (auto& flag : StatusFlags) flag = 0;
    VbiTimeValid = StartTimeFound = EndTimeFound = IsPal = StreamResync = 0;
    FrameLength = BitRate = Quality = FileSize = FilePos = LastFramePos = PrevFrameDistance = 0;
    SeekDiff = 0;
    Speed = 0;
    FrameWidth = 720;
    FrameHeight = 240;
    CropTop = 15;
    CropRight = CropLeft = CropBottom = 0;
    CurrentTime = StartTime = EndTime = TargetTime = platform::SYSTEMTIME{};
    Title.clear();
    FileName.clear();
    RecordFileName.clear();
    FileType = "MPG";
    IndexLoaded = 0;
    decoder_->SetDecoderDefaults();
    decoder_->SetInput(input_.get());
}

bool VIMAGE_MPEG2::OpenInputFile() {
    if (!source_->openForReading(FileName, RecordingFile::Sharing::Readers)) return false;
    // The size is taken once, at opening. It bounds MoveTo and the index entries accepted, so a
    // recording that grows afterwards keeps its old limit for jumps.
    fileSize_ = source_->size();
    FileSize = Low32(fileSize_);
    readPosition_ = 0;
    return true;
}

void VIMAGE_MPEG2::CloseInputFile() { source_->close(); }

bool VIMAGE_MPEG2::OpenIndexFile() {
    if (IndexFileName.empty()) return false;
    return index_->openForReading(IndexFileName, RecordingFile::Sharing::Exclusive);
}

void VIMAGE_MPEG2::CloseIndexFile() { index_->close(); }

bool VIMAGE_MPEG2::OpenRecordFile() {
    if (RecordFileName.empty()) return false;
    // An export onto the recording's own index would destroy it.
    if (SameFile(RecordFileName, IndexFileName)) return false;
    return export_->createForWriting(RecordFileName, source_.get());
}

void VIMAGE_MPEG2::CloseRecordFile() { export_->close(); }

// Copies the half-open range from PictureStart to PictureEnd; an empty range succeeds without
// writing. A picture of 150000 bytes goes out as 65536, 65536 and 18928. After a failure, the
// chunks already appended stay in the export.
bool VIMAGE_MPEG2::WriteRecordFrame() {
    if (RecordFileName.empty() || !export_->isOpen() || !source_->isOpen()) return false;
    // The subtraction that sizes the chunk is valid only if the end is not before the start.
    if (PictureEnd < PictureStart) return false;
    // The stream bytes the decoder took while it found and decoded the current picture.
    std::vector<uint8_t> chunk(std::min<size_t>(kExportChunk, PictureEnd - PictureStart));
    for (int64_t position = PictureStart; position < PictureEnd;) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(int64_t(chunk.size()), PictureEnd - position));
        // Reading at an explicit position leaves readPosition_ alone, so an export between two
        // steps does not disturb decoding.
        const size_t got = source_->readAt(position, chunk.data(), want);
        if (got == 0 || !export_->append(chunk.data(), got)) return false;
        position += static_cast<int64_t>(got);
    }
    return true;
}

bool VIMAGE_MPEG2::ReadNextHeader(bool, int) {
    // Noted before the header search, so the range takes in the bytes scanned. When a step reads
    // several headers the last call wins, and only the final picture is exported.
    PictureStart = Low32(readPosition_);
    decoder_->GetHeader();
    // At the true end of the file there is no picture: stepping stops there.
    return !decoder_->EndOfStream();
}

bool VIMAGE_MPEG2::ReadLastHeader() { return true; }
bool VIMAGE_MPEG2::ParseHeaderVbi(const uint8_t*) { return true; }
bool VIMAGE_MPEG2::ReservedCheck() { return true; }
// The start is read afresh from its first byte (a resync would skip into it), and as the
// decoder gives each picture out one decode late, one picture is decoded ahead: the next step
// shows the first picture itself.
bool VIMAGE_MPEG2::SeekFirstFrame() {
    if (!source_->isOpen()) return false;
    readPosition_ = 0;
    StreamResync = 0;
    decoder_->InitBitBuffer();
    FilePos = 0;
    // A successful step sets FilePos again to the end of what was read; it stays 0 only if no
    // sequence is started or the step fails.
    if (sequenceStarted_) StepFrame(1, nullptr, 0, 0);
    return true;
}

bool VIMAGE_MPEG2::SeekPosition(uint32_t offset) {
    if (!source_->isOpen()) return false;
    MoveTo(offset);
    // Read back from readPosition_, so that an offset beyond the end shows as the clamped
    // position. Nothing is decoded here.
    FilePos = Low32(readPosition_);
    return true;
}

// Expects rows without padding: the stride equals FrameWidth, and FrameHeight rows must be
// present.
bool VIMAGE_MPEG2::ParseImageVbi(const uint8_t* picture, int) {
    if (picture == nullptr) return false;
    return ParseLumaPlaneVbi(*this, picture, FrameWidth, FrameHeight, FrameWidth);
}

// Moves the read position within the file, its end included. The flag reaches the decoder through
// Host::StreamResync, as the new position may lie in the middle of a picture.
void VIMAGE_MPEG2::MoveTo(int64_t position) {
    readPosition_ = std::clamp<int64_t>(position, 0, fileSize_);
    StreamResync = 1;
}

// Forward, the headers of count pictures are read but only the last picture is decoded: a count of
// 3 passes over two. Each backward step jumps 102400 bytes and reads the next header from there,
// so it is a distance in bytes and not an exact picture count. A count of 0 reads no header and
// goes straight to decoding.
bool VIMAGE_MPEG2::StepFrame(int count, uint8_t*, int, int) {
    if (!sequenceStarted_) return false;
    if (count > 0) {
        for (int i = 0; i < count; ++i)
            if (!ReadNextHeader(false, 0)) return false;
    } else {
        for (int i = 0; i < -count; ++i) {
            // Within the first 100 KiB the step goes back to the start of the file.
            MoveTo(std::max<int64_t>(0, readPosition_ - kBackwardJump));
            if (!ReadNextHeader(false, 0)) return false;
        }
    }
    if (!decoder_->DecodePicture(BitstreamFrame, SequenceFrame, 0)) return false;
    // The numbers stay while a second field is due, so the two field pictures of a frame count as
    // one.
    if (!decoder_->SecondField()) {
        ++BitstreamFrame;
        ++SequenceFrame;
    }
    // This counts the bytes handed to the decoder, which may be more than it has parsed.
    PictureEnd = Low32(readPosition_);
    FilePos = PictureEnd;
    // Rounded to whole pictures per second: 29.97 becomes 30.
    FrameRate = static_cast<uint32_t>(std::lround(decoder_->State().hdr.frame_rate));
    return true;
}

std::string VIMAGE_MPEG2::IndexFileNameFor(const std::string& fileName) { return ::IndexFileNameFor(fileName); }

// Needs fileSize_ from OpenInputFile to filter the entries. IndexCursor may be used only while
// IndexLoaded is 1, since clearing the vector invalidates it.
bool VIMAGE_MPEG2::ReadIndex() {
    FrameIndex.clear();
    IndexLoaded = 0;
    if (!OpenIndexFile()) return false;
    uint8_t record[kIndexRecordSize];
    for (int64_t position = 0;; position += kIndexRecordSize) {
        // A missing or incomplete record ends the index; a partial one is dropped.
        if (index_->readAt(position, record, kIndexRecordSize) != kIndexRecordSize) break;
        auto u32 = [&](int at) {
            // Assembled byte by byte as little-endian, whatever the host's byte order: 10 27 00 00
            // (hex) gives 10000.
            return uint32_t(record[at]) | uint32_t(record[at + 1]) << 8 | uint32_t(record[at + 2]) << 16 |
                   uint32_t(record[at + 3]) << 24;
        };
        auto u64 = [&](int at) { return uint64_t(u32(at)) | uint64_t(u32(at + 4)) << 32; };
        // Bytes 13 to 15 of a record are skipped, so the last field starts at 16.
        const IoFrameIndex_s entry{u32(0), u64(4), record[12], u64(16)};
        // Index points beyond the end of the recording cannot be reached.
        if (entry.Offset > static_cast<uint64_t>(fileSize_)) continue;
        FrameIndex.push_back(entry);
    }
    CloseIndexFile();
    IndexLoaded = FrameIndex.empty() ? 0 : 1;
    IndexCursor = FrameIndex.begin();
    return IndexLoaded != 0;
}

// Two steps are needed because a picture is put out, and its time stamp read, one decode late.
// Their results are ignored; the flag, cleared first, tells whether a time was found.
bool VIMAGE_MPEG2::ReadDecodedTime() {
    VbiTimeValid = 0;
    StepFrame(1, nullptr, 0, 0);
    StepFrame(1, nullptr, 0, 0);
    return VbiTimeValid != 0;
}

// Reads the index, detects the stream type, starts the sequence, finds the start and end times and
// returns to the beginning. It can succeed without times, so a caller must not take true as proof
// of a valid StartTime.
bool VIMAGE_MPEG2::ReadFileInfo() {
    if (!source_->isOpen()) return false;
    IndexFileName = IndexFileNameFor(FileName);
    ReadIndex();

    // Stream test, then the decoder from the start of the file.
    readPosition_ = 0;
    StreamResync = 0;
    mpeg::DetectStreamType(*decoder_);
    // The stream test has consumed input, so position and bit buffer are set back before the
    // decoder is started.
    readPosition_ = 0;
    decoder_->InitBitBuffer();
    decoder_->InitDecoder();
    decoder_->SkipHeaders(kSkippedPictures);
    if (!ReadNextHeader(false, 0)) {
        // Fewer pictures than are skipped: start with the first one instead.
        readPosition_ = 0;
        decoder_->InitBitBuffer();
        if (!ReadNextHeader(false, 0)) return false;
    }
    BitstreamFrame = 0;
    SequenceFrame = 0;
    // On a repeated call the earlier sequence is released before a new one is set up. InitSequence
    // follows a header read, which supplies the sizes.
    if (sequenceStarted_) decoder_->FreeSequence();
    sequenceStarted_ = decoder_->InitSequence();
    if (!sequenceStarted_) return false;
    decoder_->DecodePicture(BitstreamFrame, SequenceFrame, 0);
    if (!decoder_->SecondField()) {
        ++BitstreamFrame;
        ++SequenceFrame;
    }

    // Cleared after the first decode, so that only a time stamp read during the next step counts
    // as the start time.
    VbiTimeValid = 0;
    StepFrame(1, nullptr, 0, 0);
    // Without a time stamp there is nothing to search the end for; EndTime and LastFramePos keep
    // their values.
    if (!VbiTimeValid) return true;
    StartTime = CurrentTime;
    const int64_t p0 = readPosition_;

    int64_t p;
    if (IndexLoaded) {
        // Starts up to 15 entries before the last, leaving stream to decode behind it: of 100
        // entries, number 84 counted from 0. A shorter index gives its first entry.
        auto it = std::prev(FrameIndex.end());
        for (int back = 0; back < 15 && it != FrameIndex.begin(); ++back) --it;
        p = static_cast<int64_t>(it->Offset);
    } else {
        p = fileSize_ - kBackwardJump;
        // A file of 102000 bytes would give -400, so the search starts at 102000 - 10240 = 91760
        // instead.
        if (p < 512) p = fileSize_ - kSmallFileEndSearch;
    }
    int implausible = 0;
    // For a very small file the loop does not run, and EndTime takes the start time still held in
    // CurrentTime. The twelfth failed reading makes the whole call fail.
    while (p > 512) {
        MoveTo(p);
        // A reading without a time stamp is no end time.
        if (ReadDecodedTime() && IsEndTime(CurrentTime)) break;
        if (++implausible == kEndSearchTries) return false;
        p -= 1;
    }
    EndTime = CurrentTime;
    // Last frame steps forward from where the end time was found.
    LastFramePos = Low32(p);

    if (IndexLoaded) {
        IndexCursor = FrameIndex.begin();
        MoveTo(static_cast<int64_t>(IndexCursor->Offset));
    } else {
        MoveTo(p0);
    }
    FilePos = Low32(readPosition_);
    ReadNextHeader(false, 0);
    StepFrame(1, nullptr, 0, 0);
    StepFrame(1, nullptr, 0, 0);
    // The steps just made may have read later time stamps into CurrentTime.
    CurrentTime = StartTime;
    return true;
}

int VIMAGE_MPEG2::CompareDateTime() { return ::CompareDateTime(*this); }

// With an index, a jump lands on the offset of the index entry reached from the entry at the
// current position: 10 entries per second forward, one for one second either way.
int64_t VIMAGE_MPEG2::IndexJump(int64_t jump) {
    if (!IndexLoaded) return jump;
    IndexCursor = FrameIndex.begin();
    // Relies on entries in ascending offset order. If FilePos lies before the first entry, the
    // cursor stays on that one.
    for (auto it = FrameIndex.begin(); it != FrameIndex.end() && it->Offset <= FilePos; ++it) IndexCursor = it;
    int steps = 0;
    if (SeekDiff > 1)
        steps = 10 * SeekDiff;
    else if (SeekDiff == 1)
        steps = 1;
    else if (SeekDiff == -1)
        steps = -1;
    // A SeekDiff of 0 or below -1 keeps the byte jump worked out by the caller.
    if (steps == 0) return jump;
    for (; steps > 0 && std::next(IndexCursor) != FrameIndex.end(); --steps) ++IndexCursor;
    for (; steps < 0 && IndexCursor != FrameIndex.begin(); ++steps) --IndexCursor;
    // Given relative to FilePos, because the caller adds it to both positions.
    return static_cast<int64_t>(IndexCursor->Offset) - static_cast<int64_t>(FilePos);
}

// Each try decodes three pictures to get a time stamp, compares it with TargetTime and jumps by an
// estimate from the bit rate or the index. A result of 1 or 2 from the comparison is passed on; 2
// also means that the end was reached, and 0 that the start was reached or the tries ran out.
int VIMAGE_MPEG2::seek_datatime(const platform::SYSTEMTIME* target) {
    if (target == nullptr || !sequenceStarted_) return 0;
    TargetTime = *target;
    // MPEG-1 streams without a rate in their header get the fallback of the other sources.
    const int64_t rate = (BitRate != 0 ? BitRate : 1000) / 8;
    const int64_t size = fileSize_;
    for (int attempt = 0; attempt < kSeekTries; ++attempt) {
        VbiTimeValid = 0;
        for (int i = 0; i < 3; ++i) StepFrame(1, nullptr, 0, 0);
        // The next try goes on from the pictures just read, without a jump.
        if (!VbiTimeValid) continue;  // no time stamp: a failed try
        const int result = CompareDateTime();
        if (result == 1 || result == 2) return result;
        if (result == 3) {
            int64_t jump = rate;
            if (SeekDiff > 1) {
                jump = int64_t(SeekDiff) * rate;
                // With 500000 bytes per second, 10 seconds ahead and 3000000 bytes left, 5000000
                // is halved to 2500000. If the halved jump is still too long, half the remaining
                // bytes are taken, so the estimate stays inside the file.
                if (jump > size - FilePos) jump /= 2;
            }
            if (FilePos + jump > size) jump = (size - FilePos) / 2;
            jump = IndexJump(jump);
            Speed = 1;
            MoveTo(readPosition_ + jump);
            FilePos = Low32(int64_t(FilePos) + jump);
            if (int64_t(FilePos) > size - 512) return 2;
        } else if (result == 4) {
            int64_t jump = -rate;
            if (SeekDiff < -1) {
                jump = int64_t(SeekDiff) * rate;
                // Mirrors the forward case: a jump past the start is halved, and if still too long
                // becomes half of FilePos.
                if (-jump > int64_t(FilePos)) jump /= 2;
            }
            if (int64_t(FilePos) + jump < 0) jump = -(int64_t(FilePos) / 2);
            jump = IndexJump(jump);
            MoveTo(readPosition_ + jump);
            // Limited to 0 before the conversion, as a negative position would become a huge
            // unsigned one.
            FilePos = Low32(std::max<int64_t>(0, int64_t(FilePos) + jump));
            if (FilePos <= 512) return 0;
        }
    }
    return 0;
}
