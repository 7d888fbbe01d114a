#include "readers/VIMAGE_JPEG.h"

#include <algorithm>
#include <cstring>

#include <platform/ByteReader.h>
#include <platform/JpegReader.h>
#include <platform/LocalTime.h>

#include "PatternSearch.h"
#include "RecordingFile.h"
#include "readers/ChannelFrameBuffers.h"
#include "readers/CompareDateTime.h"
#include "readers/PlausibleTime.h"

namespace {

constexpr uint8_t kMark[2] = {'@', 'D'};
constexpr uint8_t kShortFormMark[3] = {0x7E, 0x41, 0x7E};
constexpr int64_t kEndSearchStep = 20480;
constexpr int kEndSearchTries = 20;
constexpr int kSeekTries = 1024;

// Offsets of the fields in the two header forms.
struct HeaderForm {
    size_t flags1, flags3, flags2, flags0, dataLength;
};
constexpr HeaderForm kShortForm{7, 9, 11, 36, 52};
constexpr HeaderForm kLongForm{10, 14, 16, 40, 60};

JpegFrameHeader parseHeader(const uint8_t* h, uint32_t length) {
    const HeaderForm& form = length == 56 ? kShortForm : kLongForm;
    JpegFrameHeader out;
    out.Time = platform::loadU32Le(h);
    out.Milliseconds = platform::loadU16Le(h + 4);
    out.Channel = h[6];
    out.FlagBits[1] = platform::loadU16Le(h + form.flags1);
    out.FlagBits[3] = platform::loadU16Le(h + form.flags3);
    out.FlagBits[2] = platform::loadU16Le(h + form.flags2);
    out.FlagBits[0] = platform::loadU16Le(h + form.flags0);
    out.DataLength = platform::loadU32Le(h + form.dataLength);
    return out;
}

} // namespace

VIMAGE_JPEG::VIMAGE_JPEG(ChannelFrameBuffers* frameBuffers, platform::FileSystem& fileSystem)
    : CVImageData(frameBuffers), source_(std::make_unique<RecordingFile>(fileSystem)),
      export_(std::make_unique<RecordingFile>(fileSystem)) {
    InitDefaults();
}

VIMAGE_JPEG::~VIMAGE_JPEG() = default;

void VIMAGE_JPEG::InitDefaults() {
    Channel = 1;
    std::fill(std::begin(StatusFlags), std::end(StatusFlags), uint8_t(0));
    StartTimeFound = EndTimeFound = VbiTimeValid = 0;
    Quality = FrameLength = FilePos = 0;
    Speed = 0;
    SeekDiff = 0;
    FrameWidth = 720;
    FrameHeight = 224;
    BitRate = 9000;
    FileType = "DVR";
    CropTop = 4;
    CropRight = CropLeft = CropBottom = 0;
    CurrentTime = StartTime = EndTime = TargetTime = {};
    for (auto& title : CameraTitles) title.clear();
}

void VIMAGE_JPEG::setPosition(int64_t position) {
    FilePos = uint32_t(std::clamp<int64_t>(position, 0, RecordingFile::kMaxSize));
}

// ---- files ----

bool VIMAGE_JPEG::OpenInputFile() {
    if (FileName.empty()) return false;
    if (!source_->openForReading(FileName, RecordingFile::Sharing::Readers)) return false;
    FileSize = uint32_t(source_->size());
    return true;
}

void VIMAGE_JPEG::CloseInputFile() { source_->close(); }

bool VIMAGE_JPEG::OpenRecordFile() {
    if (RecordFileName.empty()) return false;
    exportHeaderWritten_ = false;
    return export_->createForWriting(RecordFileName, source_.get());
}

void VIMAGE_JPEG::CloseRecordFile() {
    export_->finishWriting();
    export_->close();
}

std::string VIMAGE_JPEG::RecordFileError() const { return export_->writeError(); }

bool VIMAGE_JPEG::WriteRecordFrame() {
    if (RecordFileName.empty() || !export_->isOpen() || !frameValid_) return false;
    if (!exportHeaderWritten_) {
        std::vector<uint8_t> fileHeader(DataStart);
        if (source_->readAt(0, fileHeader.data(), fileHeader.size()) < fileHeader.size())
            return false;
        if (!export_->append(fileHeader.data(), fileHeader.size())) return false;
        exportHeaderWritten_ = true;
    }
    frameValid_ = false; // one record per decoded frame
    return export_->append(frameRecord_.data(), frameRecord_.size());
}

bool VIMAGE_JPEG::SeekFirstFrame() {
    FilePos = DataStart;
    recordStart_ = -1;
    frameValid_ = false;
    return true;
}

bool VIMAGE_JPEG::SeekPosition(uint32_t offset) {
    FilePos = offset;
    recordStart_ = -1;
    frameValid_ = false;
    return true;
}

bool VIMAGE_JPEG::ReadLastHeader() { return true; }
bool VIMAGE_JPEG::ParseHeaderVbi(const uint8_t*) { return true; }
bool VIMAGE_JPEG::ParseImageVbi(const uint8_t*, int) { return true; }
bool VIMAGE_JPEG::ReservedCheck() { return true; }

// ---- file header ----

bool VIMAGE_JPEG::readFileHeader() {
    uint8_t two[2];
    if (source_->readAt(0, two, 2) < 2 || std::memcmp(two, kMark, 2) != 0) return false;
    int64_t pos = 2;
    if (source_->readAt(pos, two, 2) == 2 && std::memcmp(two, kMark, 2) == 0) {
        pos += 2;
        for (auto& title : CameraTitles) {
            char text[16];
            if (source_->readAt(pos, text, 16) < 16) return false;
            title.assign(text, strnlen(text, 16));
            pos += 16;
        }
    }
    uint8_t three[3];
    FrameHeaderLength = 64;
    if (source_->readAt(pos, three, 3) == 3 && std::memcmp(three, kShortFormMark, 3) == 0) {
        FrameHeaderLength = 56;
        pos += 3;
    }
    if (source_->readAt(pos, two, 2) < 2) return false;
    const uint16_t length = platform::loadU16Le(two);
    pos += 2;
    SharedJpegHeader.resize(length);
    if (source_->readAt(pos, SharedJpegHeader.data(), length) < length) return false;
    DataStart = uint32_t(pos + length);
    return true;
}

// ---- records ----

// A record at `at`: "@D", a header, its data inside the file and a matching trailing copy.
bool VIMAGE_JPEG::readRecordAt(int64_t at, JpegFrameHeader& header) {
    uint8_t mark[2];
    if (at < 0 || source_->readAt(at, mark, 2) < 2 || std::memcmp(mark, kMark, 2) != 0)
        return false;
    rawHeader_.resize(FrameHeaderLength);
    if (source_->readAt(at + 2, rawHeader_.data(), FrameHeaderLength) < FrameHeaderLength)
        return false;
    header = parseHeader(rawHeader_.data(), FrameHeaderLength);
    const int64_t copyAt = at + 2 + FrameHeaderLength + int64_t(header.DataLength);
    // Reading headers only (the start time), a record cut by the end of the file counts.
    if (copyAt + 4 > int64_t(FileSize)) return headersOnly_;
    uint8_t copy[4];
    if (source_->readAt(copyAt, copy, 4) < 4) return false;
    return platform::loadU32Le(copy) == header.DataLength;
}

void VIMAGE_JPEG::takeFrame(const JpegFrameHeader& header) {
    PrevFrameDistance = FrameLength + 60;
    FrameLength = header.DataLength;
    Channel = header.Channel & 0x0F;
    Title = CameraTitles[Channel];
    // A time the conversion refuses (milliseconds of 1000 or more) gives an implausible zero time.
    platform::SYSTEMTIME local{};
    if (!platform::unixTimeToLocalSystemTime(header.Time, header.Milliseconds, local)) local = {};
    CurrentTime = local;
    const int c = Channel;
    StatusFlags[1] = (header.FlagBits[1] >> c) & 1;
    StatusFlags[2] = (header.FlagBits[2] >> c) & 1;
    StatusFlags[3] = (header.FlagBits[3] >> c) & 1;
    StatusFlags[0] = ((header.FlagBits[0] >> c) & 1) ^ 1; // flag 0 is stored inverted
    VbiTimeValid = 1;
}

// The "@D" search always runs forwards, whatever Speed says.
bool VIMAGE_JPEG::ReadNextHeader(bool atData, int) {
    const int64_t last = int64_t(FileSize) - FrameHeaderLength;
    int64_t at = FilePos;
    JpegFrameHeader header;
    for (;;) {
        at = FindPatternForward(*source_, kMark, at, last, StopRequested);
        if (at < 0) {
            // Stopped: the position stays where the read began.
            if (!stopRequested()) setPosition(last + 1);
            return false;
        }
        if (readRecordAt(at, header)) break;
        ++at; // not a frame: search on one byte after its "@D"
    }
    recordStart_ = at;
    const int64_t data = at + 2 + FrameHeaderLength;
    setPosition(data);
    takeFrame(header);
    if (atData) return true;
    if (Speed >= 0) {
        const int64_t next = data + FrameLength + 4;
        setPosition(next);
        return next <= last;
    }
    if (data < DataStart) return false;
    setPosition(data - int64_t(PrevFrameDistance));
    return true;
}

// ---- stepping ----

// The trailing copy in front of the current record gives the previous record's start; -1
// when there is no current record or no valid record there.
int64_t VIMAGE_JPEG::previousRecordStart() {
    if (recordStart_ < int64_t(DataStart) + 4) return -1;
    uint8_t copy[4];
    if (source_->readAt(recordStart_ - 4, copy, 4) < 4) return -1;
    const int64_t previous =
        recordStart_ - 4 - int64_t(platform::loadU32Le(copy)) - FrameHeaderLength - 2;
    std::vector<uint8_t> keep = rawHeader_; // readRecordAt reuses the header buffer
    JpegFrameHeader header;
    const bool valid = previous >= int64_t(DataStart) && readRecordAt(previous, header);
    rawHeader_.swap(keep);
    return valid ? previous : -1;
}

bool VIMAGE_JPEG::stepBack() {
    const int64_t previous = previousRecordStart();
    if (previous >= 0) {
        setPosition(previous);
        return ReadNextHeader(true, 0);
    }
    // No usable trailing copy (a damaged record, or a jump): the nearest whole record that ends
    // before the current one, or before the position, so a damaged record is passed over.
    const int64_t before = recordStart_ >= 0 ? recordStart_ : int64_t(FilePos);
    const int64_t found = wholeRecordBefore(before);
    if (found < 0) return false;
    setPosition(found);
    return ReadNextHeader(true, 0);
}

int64_t VIMAGE_JPEG::wholeRecordBefore(int64_t end) {
    JpegFrameHeader header;
    for (int64_t at = end - 2 - int64_t(FrameHeaderLength) - 4; at >= int64_t(DataStart); --at) {
        at = FindPatternBackward(*source_, kMark, at, DataStart, StopRequested);
        if (at < 0) return -1;
        if (readRecordAt(at, header) &&
            at + 2 + FrameHeaderLength + int64_t(header.DataLength) + 4 <= end)
            return at;
    }
    return -1;
}

bool VIMAGE_JPEG::readAndDecodeFrame() {
    const int64_t data = FilePos;
    const size_t recordHead = 2 + FrameHeaderLength;
    frameRecord_.resize(recordHead + FrameLength + 4);
    frameRecord_[0] = kMark[0];
    frameRecord_[1] = kMark[1];
    std::copy(rawHeader_.begin(), rawHeader_.end(), frameRecord_.begin() + 2);
    uint8_t* payload = frameRecord_.data() + recordHead;
    const size_t got = source_->readAt(data, payload, FrameLength + 4);
    setPosition(data + int64_t(got));
    if (got < FrameLength + 4) return false;

    const size_t prefix = std::min(SharedJpegHeader.size(), kSharedPrefix);
    jpeg_.assign(SharedJpegHeader.begin(), SharedJpegHeader.begin() + long(prefix));
    jpeg_.insert(jpeg_.end(), payload, payload + FrameLength);
    platform::JpegReader reader;
    const auto size = reader.readSize(jpeg_);
    if (!size) return false;
    const size_t stride = size_t(size->width) * 3;
    uint8_t* picture = pictureBuffer(stride * size_t(size->height));
    if (!reader.decodeInto(jpeg_, {picture, stride * size_t(size->height)}, stride,
                           platform::RowOrder::TopDown))
        return false;
    if (FrameBuffers) {
        const auto kept = FrameBuffers->WriteTopDown(Channel, picture, uint32_t(size->width),
                                                     uint32_t(size->height), stride);
        FrameWidth = kept.width;
        FrameHeight = kept.height;
    } else {
        FrameWidth = std::min<uint32_t>(uint32_t(size->width), ChannelFrameBuffers::MaxWidth);
        FrameHeight = std::min<uint32_t>(uint32_t(size->height), ChannelFrameBuffers::MaxHeight);
    }
    return true;
}

// Kept from frame to frame while the size is the same, and never cleared: the decoder writes
// every byte of a picture it decodes whole, and a failed one is not shown.
uint8_t* VIMAGE_JPEG::pictureBuffer(size_t bytes) {
    if (bytes != pictureBytes_) {
        picture_ = std::make_unique_for_overwrite<uint8_t[]>(bytes);
        pictureBytes_ = bytes;
    }
    return picture_.get();
}

bool VIMAGE_JPEG::StepFrame(int count, uint8_t*, int, int) {
    frameValid_ = false;
    if (count > 0) {
        for (int i = 1; i <= count; ++i)
            if (!ReadNextHeader(i == count, 0)) return false;
    } else {
        for (int64_t i = 0; i < -int64_t(count); ++i)
            if (!stepBack()) return false;
    }
    if (!readAndDecodeFrame()) return false;
    frameValid_ = true;
    return true;
}

// ---- file information and seeking ----

bool VIMAGE_JPEG::findEndTime() {
    const int64_t n = int64_t(SharedJpegHeader.size());
    const int64_t base = int64_t(FileSize) - n;
    for (int attempt = 0; attempt < kEndSearchTries; ++attempt) {
        if (base - kEndSearchStep * attempt < n) break;
        // A file shorter than the step still gets its end time from the first frame.
        const int64_t from = std::max<int64_t>(base - kEndSearchStep * (attempt + 1), DataStart);
        Speed = -1;
        setPosition(from);
        if (ReadNextHeader(true, 0) && IsPlausibleTime(CurrentTime)) {
            EndTime = CurrentTime;
            EndTimeFound = 1;
            // Last frame starts its forward search here.
            LastFramePos = uint32_t(recordStart_);
            return true;
        }
        if (from == int64_t(DataStart)) break;
    }
    return false;
}

bool VIMAGE_JPEG::ReadFileInfo() {
    if (!readFileHeader()) return false;
    FilePos = DataStart;
    // The start time is the first plausible one of the record headers, whether or not the
    // record is whole: a recording whose first frame is cut still tells when it starts.
    headersOnly_ = true;
    for (;;) {
        if (!ReadNextHeader(true, 0)) {
            headersOnly_ = false;
            return false;
        }
        if (IsPlausibleTime(CurrentTime)) break;
    }
    headersOnly_ = false;
    StartTime = CurrentTime;
    StartTimeFound = 1;
    EndTimeFound = 0;
    findEndTime();
    FilePos = DataStart;
    recordStart_ = -1;
    frameValid_ = false;
    CurrentTime = StartTime;
    Speed = 0;
    return StartTimeFound && EndTimeFound;
}

int VIMAGE_JPEG::seek_datatime(const platform::SYSTEMTIME* target) {
    if (!target) return 0;
    TargetTime = *target;
    frameValid_ = false;
    bool readAny = false;
    const int64_t size = FileSize;
    const int64_t headerLength = FrameHeaderLength;
    for (int attempt = 0; attempt < kSeekTries; ++attempt) {
        if (!ReadNextHeader(true, 0) || !IsPlausibleTime(CurrentTime)) continue;
        const int result = CompareDateTime(*this);
        if (result == 0) continue;
        readAny = true;
        if (result == 2) return 2;
        if (result == 1) {
            setPosition(recordStart_);
            return 1;
        }
        const int64_t pos = FilePos;
        const int64_t diff = SeekDiff;
        const int64_t rate = BitRate ? BitRate : 1000;
        const bool far = diff > 1 || diff < -1;
        // One second away: the neighbouring record itself. The "@D" search only runs forwards, so
        // a jump of one frame length would step over the next frame or land back on this one.
        const int64_t previous = far ? -1 : previousRecordStart();
        int64_t jump;
        if (result == 3) {
            jump = far ? diff * 16 * rate : int64_t(FrameLength) + 4;
            if (pos + jump > size) jump = int64_t((size - pos) * 0.5);
            Speed = 1;
        } else {
            jump = far             ? diff * 16 * rate
                   : previous >= 0 ? previous - pos
                                   : -(int64_t(FrameLength) + headerLength);
            if (pos + jump < headerLength) jump = -int64_t(pos * 0.5);
            Speed = -1;
        }
        const int64_t next = pos + jump;
        setPosition(next);
        recordStart_ = -1;
        if (result == 3 && next > size - headerLength) return 2;
        if (result == 4 && next <= headerLength) return 0;
    }
    return readAny ? 1 : 0;
}
