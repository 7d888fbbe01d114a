#include "readers/VIMAGE_ZR611.h"

#include <algorithm>
#include <cstring>

#include <zunder/Zunder.h>

#include "PatternSearch.h"
#include "RecordingFile.h"
#include "dvr_tables.h"
#include "readers/ChannelFrameBuffers.h"
#include "readers/CompareDateTime.h"
#include "readers/PlausibleTime.h"
#include "readers/VbiDecoding.h"

namespace {
constexpr uint8_t kSync[4] = {0x34, 0x12, 0x78, 0x56};
constexpr int64_t kHeader = 512;
constexpr uint32_t kNtscHeight = ZUNDER_NTSC_HEIGHT + ZUNDER_STRIPE_ROWS;
constexpr uint32_t kPalHeight = ZUNDER_PAL_HEIGHT + ZUNDER_STRIPE_ROWS;
} // namespace

// One persistent header record per reader: DecHdr keeps IsPal from the previous header when
// the new one does not say.
struct VIMAGE_ZR611::Zunder {
    DecHdrInfo info{};
};

VIMAGE_ZR611::VIMAGE_ZR611(ChannelFrameBuffers* frameBuffers, platform::FileSystem& fileSystem)
    : CVImageData(frameBuffers), source_(std::make_unique<RecordingFile>(fileSystem)),
      export_(std::make_unique<RecordingFile>(fileSystem)), zunder_(std::make_unique<Zunder>()) {
    InitDefaults();
    YuvBuffer = std::make_unique_for_overwrite<uint8_t[]>(ZUNDER_YUV_SIZE(ZUNDER_PAL_HEIGHT));
    Alloc611Dec(IsPal);
}

VIMAGE_ZR611::~VIMAGE_ZR611() { Release611Dec(); }

void VIMAGE_ZR611::InitDefaults() {
    Channel = 1;
    std::fill(std::begin(StatusFlags), std::end(StatusFlags), uint8_t(0));
    StartTimeFound = EndTimeFound = 0;
    Speed = 0;
    Quality = LastFramePos = FrameLength = BitRate = FilePos = 0;
    SeekDiff = 0;
    FileType = "DVR";
    CropTop = 18;
    CropRight = CropLeft = CropBottom = 0;
    VideoFormat = VideoProtocol = 0;
    IsPal = 0;
    TakeYearMonth = 1;
    FrameWidth = 720;
    FrameHeight = kNtscHeight;
    CurrentTime = StartTime = EndTime = TargetTime = {};
}

void VIMAGE_ZR611::setFilePos(int64_t position) {
    FilePos = uint32_t(std::clamp<int64_t>(position, 0, RecordingFile::kMaxSize));
}

bool VIMAGE_ZR611::ApplyVideoFormat() {
    if (VideoFormat == 1) IsPal = 0;
    if (VideoFormat == 2) IsPal = 1;
    Release611Dec();
    const bool allocated = Alloc611Dec(IsPal) != 0;
    FrameWidth = 720;
    FrameHeight = IsPal ? kPalHeight : kNtscHeight;
    SetCropByProtocol(VideoProtocol);
    return allocated;
}

void VIMAGE_ZR611::SetCropByProtocol(int protocol) {
    for (const DvrCropRow& row : kDvrCropTable) {
        if (row.protocol != protocol || (row.isPal >= 0 && row.isPal != (IsPal ? 1 : 0))) continue;
        CropTop = row.top;
        CropRight = row.right;
        CropLeft = row.left;
        CropBottom = row.bottom;
        return;
    }
}

// ---- files ----

bool VIMAGE_ZR611::OpenInputFile() {
    if (FileName.empty()) return false;
    if (!source_->openForReading(FileName, RecordingFile::Sharing::Exclusive)) return false;
    FileSize = uint32_t(source_->size());
    return true;
}

void VIMAGE_ZR611::CloseInputFile() { source_->close(); }

bool VIMAGE_ZR611::OpenRecordFile() {
    if (RecordFileName.empty()) return false;
    return export_->createForWriting(RecordFileName, source_.get());
}

void VIMAGE_ZR611::CloseRecordFile() {
    export_->finishWriting();
    export_->close();
}

std::string VIMAGE_ZR611::RecordFileError() const { return export_->writeError(); }

bool VIMAGE_ZR611::WriteRecordFrame() {
    if (RecordFileName.empty() || !export_->isOpen() || !frameValid_) return false;
    std::vector<uint8_t> record(frameHeader_.begin(), frameHeader_.end());
    record.insert(record.end(), FrameCopy.begin(), FrameCopy.end());
    frameValid_ = false; // one record per decoded frame: no duplicates at the end of a file
    return export_->append(record.data(), record.size());
}

bool VIMAGE_ZR611::SeekFirstFrame() {
    FilePos = 0;
    currentHeader_ = -1;
    frameValid_ = false;
    return true;
}

bool VIMAGE_ZR611::SeekPosition(uint32_t offset) {
    ApplyVideoFormat();
    FilePos = offset;
    currentHeader_ = -1;
    frameValid_ = false;
    return true;
}

bool VIMAGE_ZR611::ReservedCheck() { return true; }

// ---- VBI ----

bool VIMAGE_ZR611::ParseHeaderVbi(const uint8_t* bits) { return DecodeHeaderVbi(*this, bits); }

bool VIMAGE_ZR611::ParseImageVbi(const uint8_t* picture, int rowOrder) {
    // A protocol changed in the setup dialog takes effect at the next decoded frame.
    if (!Vbi->ProtocolRemembered || Vbi->RememberedProtocol != VideoProtocol) {
        if (Vbi->ProtocolRemembered) SetCropByProtocol(VideoProtocol);
        Vbi->ProtocolRemembered = true;
        Vbi->RememberedProtocol = VideoProtocol;
    }
    return DecodeDvrPictureVbi(*this, picture, FrameWidth, FrameHeight, size_t(FrameWidth) * 3,
                               rowOrder == 2, *Vbi);
}

void VIMAGE_ZR611::takeTimeFromHeader(bool withYearMonth) {
    const uint8_t* t = zunder_->info.Time;
    CurrentTime.wSecond = t[5];
    CurrentTime.wMinute = t[4];
    CurrentTime.wHour = t[7];
    CurrentTime.wDay = t[6];
    if (withYearMonth) {
        CurrentTime.wMonth = t[1];
        CurrentTime.wYear = uint16_t(2000 + t[0]);
    }
    CurrentTime.wMilliseconds = 0;
}

// ---- header search ----

// Reads and checks the header at `at`. A header DecHdr accepts is still no frame when its data
// is empty (BlockCount 1), its BlockCount is 0 or its data runs past the end of the file.
VIMAGE_ZR611::HeaderCheck VIMAGE_ZR611::checkHeader(int64_t at) {
    if (source_->readAt(at, HeaderBuffer, kHeaderSize) < kHeaderSize)
        return HeaderCheck::Unreadable;
    if (!DecHdr(reinterpret_cast<const Hdr611*>(HeaderBuffer), &zunder_->info))
        return HeaderCheck::NoSync;
    const uint32_t length = zunder_->info.DataLength;
    if (length == 0) return HeaderCheck::Empty;
    return at + kHeader + int64_t(length) <= int64_t(FileSize) ? HeaderCheck::Frame
                                                               : HeaderCheck::Unusable;
}

// Moves `at` to the next candidate in the reading direction, starting the byte search at
// `from`. False when the search leaves the file's searchable range.
bool VIMAGE_ZR611::searchOn(int64_t& at, int64_t from, Direction direction) {
    const int64_t size = FileSize;
    const int64_t found =
        direction == Direction::Forward
            ? FindPatternForward(*source_, kSync, from, size - kHeader, StopRequested)
            : FindPatternBackward(*source_, kSync, from, 514, StopRequested);
    if (found < 0) {
        // Stopped: the position stays where the read began.
        if (stopRequested()) return false;
        setFilePos(direction == Direction::Forward ? std::max(from, size - kHeader + 1) : 0);
        return false;
    }
    at = found;
    return true;
}

bool VIMAGE_ZR611::ReadNextHeader(bool atData, int channel) {
    return readHeader(atData, channel, Speed >= 0 ? Direction::Forward : Direction::Backward);
}

bool VIMAGE_ZR611::readHeader(bool atData, int channel, Direction direction) {
    const bool forward = direction == Direction::Forward;
    int64_t at = FilePos;
    for (;;) {
        if (stopRequested()) return false;
        if (at < 0 || at + kHeader > int64_t(FileSize)) return false;
        const HeaderCheck check = checkHeader(at);
        if (check == HeaderCheck::Unreadable) return false;
        // Reading headers only (the start time), a frame whose data is cut still counts.
        const bool usable =
            check == HeaderCheck::Frame || (check == HeaderCheck::Unusable && headersOnly_);
        if (!usable) {
            // An empty frame is passed by 511 bytes forwards: its header is all there is of it.
            const int64_t step = check == HeaderCheck::Empty ? 511 : 1;
            if (!searchOn(at, forward ? at + step : at - 1, direction)) return false;
            continue;
        }
        const DecHdrInfo& info = zunder_->info;
        FrameLength = info.DataLength;
        PrevFrameDistance = uint32_t(info.PrevDistance);
        BitRate = info.BitRate;
        Quality = info.Quality;
        FrameRate = info.Fps;
        currentHeader_ = at;
        prevDistance_ = info.PrevDistance;
        setFilePos(at + kHeader);
        const int64_t dataEnd = at + kHeader + FrameLength;
        // A previous header at or after this one (first of a run) would be found again: the
        // backward search goes on byte-wise from the byte before this header.
        const int64_t previous = prevDistance_ > 0 ? at - prevDistance_ : -1;

        if (atData) {
            if (VideoFormat == 0) IsPal = info.IsPal;
            if (!ParseHeaderVbi(info.Vbi)) {
                takeTimeFromHeader(TakeYearMonth != 0);
                TakeYearMonth = 0;
            }
            const bool unwanted =
                channel > 0 && Channel != channel - 1 && VideoProtocol == VBI_DEFAULT;
            if (!unwanted) return true;
            if (forward) {
                at = dataEnd;
                if (at > int64_t(FileSize) - kHeader) return false;
            } else if (previous >= 0) {
                at = previous;
                if (at <= 513) return false;
            } else if (!searchOn(at, at - 1, direction)) {
                return false;
            }
            continue;
        }
        if (forward) {
            setFilePos(dataEnd);
            return dataEnd <= int64_t(FileSize) - kHeader;
        }
        const int64_t back = previous >= 0 ? previous : at - 1;
        setFilePos(back);
        return back >= 512 && back <= int64_t(FileSize) - kHeader;
    }
}

bool VIMAGE_ZR611::ReadLastHeader() {
    if (FileSize < 1000) return false;
    const int64_t found =
        FindPatternBackward(*source_, kSync, int64_t(FileSize) - 1000, 0, StopRequested);
    if (found < 0) return false;
    if (source_->readAt(found, HeaderBuffer, kHeaderSize) < kHeaderSize) return false;
    if (!DecHdr(reinterpret_cast<const Hdr611*>(HeaderBuffer), &zunder_->info)) return false;
    LastFramePos = uint32_t(std::max<int64_t>(found - kHeader, 0));
    if (!ParseHeaderVbi(zunder_->info.Vbi)) takeTimeFromHeader(false);
    return true;
}

// ---- stepping ----

bool VIMAGE_ZR611::stepBack(int channel) {
    int64_t previous;
    if (currentHeader_ < 0) {
        // After a jump (SeekPosition to LastFramePos, SeekFirstFrame) the first frame shown
        // backwards is the one whose header lies within the next 512 bytes, or the one before.
        previous = std::min<int64_t>(int64_t(FilePos) + kHeader, int64_t(FileSize) - kHeader);
    } else {
        previous = prevDistance_ > 0 ? currentHeader_ - prevDistance_ : currentHeader_ - 1;
    }
    if (previous < 512) return false;
    setFilePos(previous);
    if (previous < 1024 && KRMMainForm) KRMMainForm->ClearPlaying();
    return readHeader(true, channel, Direction::Backward);
}

bool VIMAGE_ZR611::decodeFrame(uint8_t* rgbBuffer) {
    frameData_.resize(FrameLength);
    const size_t got = source_->readAt(FilePos, frameData_.data(), frameData_.size());
    setFilePos(int64_t(FilePos) + FrameLength);
    if (got < frameData_.size()) return false;
    if (!Dec611(frameData_.data(), YuvBuffer.get())) return false;
    if (!rgbBuffer) {
        ownRgb_.resize(ZUNDER_RGB_SIZE(ZUNDER_PAL_HEIGHT));
        rgbBuffer = ownRgb_.data();
    }
    yuv2rgb_24(YuvBuffer.get(), rgbBuffer);
    ParseImageVbi(rgbBuffer, 2);
    if (FrameBuffers)
        FrameBuffers->WriteBottomUp(Channel, rgbBuffer, FrameWidth, FrameHeight,
                                    size_t(FrameWidth) * 3);
    FrameCopy.swap(frameData_);
    std::copy_n(HeaderBuffer, kHeaderSize, frameHeader_.begin());
    return true;
}

bool VIMAGE_ZR611::StepFrame(int count, uint8_t* rgbBuffer, int channel, int) {
    frameValid_ = false;
    for (;;) {
        if (count > 0) {
            for (int i = 1; i <= count; ++i)
                if (!readHeader(i == count, channel, Direction::Forward)) return false;
        } else {
            for (int i = 0; i < -int64_t(count); ++i)
                if (!stepBack(channel)) return false;
        }
        if (!decodeFrame(rgbBuffer)) return false;
        // Pelco and Robot recordings carry the channel only in the picture.
        if (VideoProtocol == VBI_DEFAULT || channel == 0 || Channel == channel - 1) {
            frameValid_ = true;
            return true;
        }
    }
}

// ---- file information and seeking ----

bool VIMAGE_ZR611::ReadFileInfo() {
    const uint32_t remembered = FilePos;
    // The start time is the first plausible one of the headers, whether or not the frame's
    // data is whole: a recording whose first frame is damaged still tells when it starts.
    headersOnly_ = true;
    for (;;) {
        if (!ReadNextHeader(true, 0) || !ApplyVideoFormat()) {
            headersOnly_ = false;
            return false;
        }
        if (IsPlausibleTime(CurrentTime)) break;
    }
    headersOnly_ = false;
    StartTime = CurrentTime;
    StartTimeFound = 1;
    EndTimeFound = 0;
    if (ReadLastHeader() && IsPlausibleTime(CurrentTime)) {
        EndTime = CurrentTime;
        EndTimeFound = 1;
    }
    FilePos = remembered;
    currentHeader_ = -1;
    CurrentTime = StartTime;
    return StartTimeFound && EndTimeFound;
}

int VIMAGE_ZR611::seek_datatime(const platform::SYSTEMTIME* target) {
    if (!target) return 0;
    TargetTime = *target;
    const uint32_t remembered = FilePos;
    int64_t d0 = 0;
    int64_t j0 = 0;
    bool readAny = false;
    frameValid_ = false;
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (!ReadNextHeader(true, 0)) {
            FilePos = remembered;
            continue;
        }
        if (!IsPlausibleTime(CurrentTime)) continue;
        const int result = CompareDateTime(*this);
        if (result == 0) continue;
        readAny = true;
        if (result == 2) return 2;
        const int64_t pos = FilePos;
        if (result == 1) {
            setFilePos(pos - kHeader);
            currentHeader_ = -1;
            return 1;
        }
        const int64_t diff = SeekDiff;
        const int64_t rate = BitRate ? BitRate : 1000;
        int64_t jump;
        if (diff > 1 || diff < -1) {
            jump = diff * 128 * rate;
            if (attempt >= 1 && attempt <= 9 && d0 != diff)
                jump = (j0 / (d0 - diff)) * diff; // secant step
        } else if (diff > 0) {
            // One second away: the neighbouring header itself. A jump of a whole frame from the
            // data would pass the next header, and back, with Speed 1, find this frame again.
            jump = FrameLength;
        } else {
            jump =
                prevDistance_ > 0 ? -(prevDistance_ + kHeader) : -(int64_t(FrameLength) + kHeader);
        }
        const int64_t size = FileSize;
        if (result == 3 && pos + jump > size) jump = int64_t((size - pos) * 0.5);
        if (result == 4 && pos + jump < kHeader) jump = -int64_t(pos * 0.5);
        Speed = 1;
        const int64_t next = pos + jump;
        setFilePos(next);
        currentHeader_ = -1;
        if (result == 3 && next > size - kHeader) return 2;
        if (result == 4 && next <= kHeader) return 0;
        j0 = jump;
        d0 = diff;
    }
    // Only a reader that saw a usable frame may claim to be positioned.
    return readAny ? 1 : 0;
}
