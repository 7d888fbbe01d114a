// The ".mpg" frame source.
#include "readers/VIMAGE_MPEG2.h"

#include "readers/IndexFileName.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <vector>

#include "mpeg/MpegAnchorScanner.h"
#include "mpeg/MpegDecoder.h"
#include "mpeg/MpegTables.h"
#include "mpeg/MpegStreamDriver.h"
#include "RecordingFile.h"
#include "readers/ChannelFrameBuffers.h"
#include "readers/CompareDateTime.h"
#include "readers/VbiDecoding.h"

namespace {

constexpr int64_t kBackwardJump = 102400;
constexpr int64_t kSmallFileEndSearch = 10240;
constexpr int kSkippedPictures = 30;
constexpr int kEndSearchTries = 12;
// Pictures decoded at most to reach one that can be shown (a group of pictures and more).
constexpr int kMaxPicturesToShow = 1024;
// The end search starts again further back (doubling) until it reaches an I picture.
constexpr int64_t kMaxEndSearchWindow = 64 * 1024 * 1024;
constexpr int kSeekTries = 30;
constexpr int kIndexRecordSize = 24;
constexpr size_t kExportChunk = 64 * 1024;

uint32_t Low32(int64_t value) { return static_cast<uint32_t>(static_cast<uint64_t>(value)); }

// The end time must have a year from 2001 on (the year 2000 does not count here).
bool IsEndTime(const platform::SYSTEMTIME& t) {
    return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wDay >= 1 && t.wDay <= 31 &&
           t.wMonth >= 1 && t.wMonth <= 12 && t.wYear >= 2001 && t.wYear <= 4999;
}

} // namespace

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
        const uint32_t width =
            std::min<uint32_t>(source_.FrameWidth, static_cast<uint32_t>(luma.width));
        return ParseLumaPlaneVbi(source_, luma.data, width,
                                 static_cast<uint32_t>(std::max(0, luma.rows)),
                                 static_cast<size_t>(luma.stride));
    }
    int Channel() const override { return source_.Channel; }
    int CropTop() const override { return source_.CropTop; }
    uint8_t* FrameSlot(int channel) override {
        return source_.FrameBuffers != nullptr ? source_.FrameBuffers->Slot(channel) : nullptr;
    }
    std::mutex* SlotMutex() override {
        return source_.FrameBuffers != nullptr ? &source_.FrameBuffers->Mutex() : nullptr;
    }
    void PictureStored(int channel) override { source_.StepChannelMask |= uint16_t(1u << channel); }

private:
    VIMAGE_MPEG2& source_;
};

// The source file as the decoder reads it: sequential reads from the read position, served from
// a read-ahead window so that the decoder's small blocks are not one system call each.
class VIMAGE_MPEG2::Input final : public mpeg::MpegInput {
public:
    explicit Input(VIMAGE_MPEG2& source) : source_(source), window_(kReadAhead) {}
    size_t Read(uint8_t* buffer, size_t size) override {
        if (!source_.source_->isOpen()) return 0;
        size_t got = 0;
        while (got < size) {
            const int64_t at = source_.readPosition_;
            if (at < windowStart_ || at >= windowStart_ + windowLength_) {
                windowStart_ = at;
                windowLength_ = static_cast<int64_t>(
                    source_.source_->readAt(at, window_.data(), window_.size()));
                if (windowLength_ == 0) break;
            }
            const size_t n =
                std::min(size - got, static_cast<size_t>(windowStart_ + windowLength_ - at));
            std::copy_n(window_.data() + (at - windowStart_), n, buffer + got);
            got += n;
            source_.readPosition_ += static_cast<int64_t>(n);
        }
        return got;
    }
    // Another file (or none) from now on.
    void Forget() { windowLength_ = 0; }

private:
    static constexpr size_t kReadAhead = 64 * 1024;
    VIMAGE_MPEG2& source_;
    std::vector<uint8_t> window_;
    int64_t windowStart_ = 0;
    int64_t windowLength_ = 0;
};

VIMAGE_MPEG2::VIMAGE_MPEG2(ChannelFrameBuffers* frameBuffers, platform::FileSystem& fileSystem)
    : CVImageData(frameBuffers), host_(std::make_unique<Host>(*this)),
      input_(std::make_unique<Input>(*this)),
      decoder_(std::make_unique<mpeg::MpegDecoder>(host_.get())), files_(fileSystem),
      source_(std::make_unique<RecordingFile>(fileSystem)),
      index_(std::make_unique<RecordingFile>(fileSystem)),
      export_(std::make_unique<RecordingFile>(fileSystem)) {
    InitDefaults();
}

VIMAGE_MPEG2::~VIMAGE_MPEG2() {
    if (SequenceFrame != 0) decoder_->OutputLastFrame();
    if (sequenceStarted_) decoder_->FreeSequence();
    CloseInputFile();
    CloseRecordFile();
}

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
    input_->Forget();
    if (!source_->openForReading(FileName, RecordingFile::Sharing::Readers)) return false;
    fileSize_ = source_->size();
    FileSize = Low32(fileSize_);
    readPosition_ = 0;
    return true;
}

void VIMAGE_MPEG2::CloseInputFile() {
    input_->Forget();
    source_->close();
}

bool VIMAGE_MPEG2::OpenIndexFile() {
    if (IndexFileName.empty()) return false;
    return index_->openForReading(IndexFileName, RecordingFile::Sharing::Exclusive);
}

void VIMAGE_MPEG2::CloseIndexFile() { index_->close(); }

bool VIMAGE_MPEG2::OpenRecordFile() {
    if (RecordFileName.empty()) return false;
    // An export onto the recording's own index would destroy it.
    if (files_.sameFile(RecordFileName, IndexFileName)) return false;
    return export_->createForWriting(RecordFileName, source_.get());
}

void VIMAGE_MPEG2::CloseRecordFile() {
    export_->finishWriting();
    export_->close();
}

std::string VIMAGE_MPEG2::RecordFileError() const { return export_->writeError(); }

bool VIMAGE_MPEG2::WriteRecordFrame() {
    if (RecordFileName.empty() || !export_->isOpen() || !source_->isOpen()) return false;
    if (PictureEnd < PictureStart) return false;
    // The stream bytes the decoder took while it found and decoded the current picture.
    std::vector<uint8_t> chunk(std::min<size_t>(kExportChunk, PictureEnd - PictureStart));
    for (int64_t position = PictureStart; position < PictureEnd;) {
        const size_t want =
            static_cast<size_t>(std::min<int64_t>(int64_t(chunk.size()), PictureEnd - position));
        const size_t got = source_->readAt(position, chunk.data(), want);
        if (got == 0 || !export_->append(chunk.data(), got)) return false;
        position += static_cast<int64_t>(got);
    }
    return true;
}

bool VIMAGE_MPEG2::ReadNextHeader(bool, int) {
    PictureStart = Low32(readPosition_);
    decoder_->GetHeader();
    if (!decoder_->SequenceEnd()) NotePictureHeader();
    // At the true end of the file there is no picture: stepping stops there.
    return !decoder_->EndOfStream();
}

// ---- the stream clock ----

namespace {
// A group's time code in pictures from 00:00:00:00 at the stream's nominal rate; drop-frame
// codes (29.97 and 59.94 pictures a second) skip 2 or 4 numbers a minute but every tenth.
int64_t TimeCodePictures(const mpeg::MpegHeaderValues& h) {
    const int64_t nominal = std::llround(h.frame_rate);
    if (nominal <= 0) return -1;
    const int64_t minutes = int64_t(h.hour) * 60 + h.minute;
    int64_t pictures = (minutes * 60 + h.sec) * nominal + h.frame;
    if (h.drop_flag && (nominal == 30 || nominal == 60))
        pictures -= nominal / 15 * (minutes - minutes / 10);
    return pictures;
}
} // namespace

void VIMAGE_MPEG2::NotePictureHeader() {
    const auto& h = decoder_->State().headers;
    if (h.group_count != groupCount_) {
        // A new group: its time code numbers its pictures. One that does not come after the
        // group read just before it (a stream whose codes stay 00:00:00:00) ends their use.
        const int64_t frames = TimeCodePictures(h);
        if (previousGroupFrames_ >= 0 && h.group_count == groupCount_ + 1 &&
            frames <= previousGroupFrames_)
            timeCodesAdvance_ = false;
        previousGroupFrames_ = frames;
        groupCount_ = h.group_count;
        groupFrames_ = frames;
    }
    pictureNumber_ = groupFrames_ >= 0 ? groupFrames_ + h.temporal_reference : -1;
}

void VIMAGE_MPEG2::ForgetStreamClock() {
    // After a jump the group is not known until its header is read.
    groupFrames_ = -1;
    previousGroupFrames_ = -1;
    pictureNumber_ = -1;
    decodedNumbers_.clear();
}

// By value: the anchor given is often anchor_, which JumpTo clears.
void VIMAGE_MPEG2::JumpToAnchor(mpeg::MpegAnchor anchor) {
    JumpTo(anchor.landing);
    // An elementary stream's anchor is the I picture's start code, after its group header:
    // that header's time code is read here (the decoder does not see it).
    constexpr int64_t kLookBack = 64;
    if (anchor.picture <= 0 || !source_->isOpen()) return;
    const int64_t from = std::max<int64_t>(0, anchor.picture - kLookBack);
    uint8_t bytes[kLookBack];
    const size_t got = source_->readAt(from, bytes, size_t(anchor.picture - from));
    for (int64_t at = int64_t(got) - 8; at >= 0; --at) {
        if (bytes[at] != 0 || bytes[at + 1] != 0 || bytes[at + 2] != 1 || bytes[at + 3] != 0xB8)
            continue;
        const uint32_t bits = uint32_t(bytes[at + 4]) << 24 | uint32_t(bytes[at + 5]) << 16 |
                              uint32_t(bytes[at + 6]) << 8 | bytes[at + 7];
        mpeg::MpegHeaderValues code = decoder_->State().headers;
        code.drop_flag = int(bits >> 31);
        code.hour = int(bits >> 26 & 31);
        code.minute = int(bits >> 20 & 63);
        code.sec = int(bits >> 13 & 63);
        code.frame = int(bits >> 7 & 63);
        groupFrames_ = TimeCodePictures(code);
        groupCount_ = decoder_->State().headers.group_count;
        return;
    }
}

// Called for every picture shown; step: +1 or -1 for a single step, 0 otherwise.
void VIMAGE_MPEG2::NoteStreamTime(int step) {
    const double rate = decoder_->State().headers.frame_rate;
    if (rate <= 0) {
        StreamMilliseconds = -1;
        return;
    }
    int64_t number = -1;
    if (timeCodesAdvance_) {
        const int64_t tag = decoder_->ShownTag();
        for (const TaggedNumber& decoded : decodedNumbers_)
            if (decoded.tag == tag) number = decoded.number;
    } else if (step != 0) {
        // Without usable time codes single steps are counted; larger ones are not known.
        number = steppedPictures_ += step;
    }
    StreamMilliseconds = number >= 0 ? std::llround(double(number) * 1000.0 / rate) : -1;
}

bool VIMAGE_MPEG2::ReadLastHeader() { return true; }
bool VIMAGE_MPEG2::ParseHeaderVbi(const uint8_t*) { return true; }
bool VIMAGE_MPEG2::ReservedCheck() { return true; }
// The start is read afresh from its first byte (a resync would skip into it); the next step
// decodes until the first picture is shown.
bool VIMAGE_MPEG2::SeekFirstFrame() {
    if (!source_->isOpen()) return false;
    JumpTo(0);
    FilePos = 0;
    return true;
}

bool VIMAGE_MPEG2::SeekPosition(uint32_t offset) {
    if (!source_->isOpen()) return false;
    MoveTo(offset);
    FilePos = Low32(readPosition_);
    return true;
}

bool VIMAGE_MPEG2::ParseImageVbi(const uint8_t* picture, int) {
    if (picture == nullptr) return false;
    return ParseLumaPlaneVbi(*this, picture, FrameWidth, FrameHeight, FrameWidth);
}

void VIMAGE_MPEG2::MoveTo(int64_t position) {
    readPosition_ = std::clamp<int64_t>(position, 0, fileSize_);
    StreamResync = 1;
    ForgetStreamClock();
}

void VIMAGE_MPEG2::JumpTo(int64_t position) {
    readPosition_ = std::clamp<int64_t>(position, 0, fileSize_);
    ForgetStreamClock();
    // Decoding starts exactly here, not at the old buffer offset a StreamResync keeps.
    StreamResync = 0;
    decoder_->InitBitBuffer();
    decoder_->DropReferences();
    anchor_ = {};
    shownSinceAnchor_ = 0;
}

bool VIMAGE_MPEG2::IsIntra() const {
    const int type = decoder_->PictureCodingType();
    return type == mpeg::I_TYPE || type == mpeg::D_TYPE;
}

void VIMAGE_MPEG2::NoteShown() {
    NoteStreamTime(0);
    const int type = decoder_->ShownCodingType();
    if (type != mpeg::I_TYPE && type != mpeg::D_TYPE) {
        ++shownSinceAnchor_;
        return;
    }
    shownSinceAnchor_ = 0;
    anchor_ = Scanner().LastBefore(decoder_->ShownTag());
}

mpeg::MpegAnchorScanner VIMAGE_MPEG2::Scanner() {
    return mpeg::MpegAnchorScanner(
        [this](int64_t offset, uint8_t* buffer, size_t size) {
            return source_->isOpen() ? source_->readAt(offset, buffer, size) : size_t{0};
        },
        decoder_->State().base.bits.SystemStream());
}

bool VIMAGE_MPEG2::DecodeCurrent() {
    // The tag is the picture's data: the I picture a shown frame came from is found before it.
    const int64_t tag = readPosition_ - decoder_->UnconsumedBytes();
    decoder_->SetPictureTag(tag);
    // The shown picture is this one or a reference decoded before it.
    if (decodedNumbers_.size() >= 8) decodedNumbers_.erase(decodedNumbers_.begin());
    decodedNumbers_.push_back({tag, pictureNumber_});
    if (!decoder_->DecodePicture(BitstreamFrame, SequenceFrame, 0)) return false;
    if (!decoder_->SecondField()) {
        ++BitstreamFrame;
        ++SequenceFrame;
    }
    PictureEnd = Low32(readPosition_);
    FilePos = PictureEnd;
    FrameRate = static_cast<uint32_t>(std::lround(decoder_->State().headers.frame_rate));
    if (decoder_->PictureShown()) NoteShown();
    return true;
}

bool VIMAGE_MPEG2::ShowNewestReference() {
    if (!decoder_->OutputNewestReference()) return false;
    NoteShown();
    return true;
}

bool VIMAGE_MPEG2::DecodeUntilShown() {
    for (int i = 0; i < kMaxPicturesToShow; ++i) {
        // At the end of the file the last reference picture is still to be shown.
        if (!ReadNextHeader(false, 0)) return ShowNewestReference();
        if (decoder_->SequenceEnd()) {
            if (ShowNewestReference()) return true;
            continue;
        }
        if (!DecodeCurrent()) return false;
        if (decoder_->PictureShown()) return true;
    }
    return false;
}

bool VIMAGE_MPEG2::ShowNextIntra() {
    for (int i = 0; i < kMaxPicturesToShow; ++i) {
        if (!ReadNextHeader(false, 0)) return false;
        // Other pictures are passed over without decoding.
        if (decoder_->SequenceEnd() || !IsIntra()) continue;
        if (!DecodeCurrent()) return false;
        // An I field is shown with its partner field.
        while (decoder_->SecondField()) {
            if (!ReadNextHeader(false, 0) || decoder_->SequenceEnd() || !DecodeCurrent())
                return false;
        }
        return ShowNewestReference();
    }
    return false;
}

bool VIMAGE_MPEG2::DecodeShownFromAnchor(const mpeg::MpegAnchor& anchor, int skipped) {
    JumpToAnchor(anchor);
    auto& state = decoder_->State();
    const bool store = state.storeToSlot;
    state.storeToSlot = false;
    bool ok = true;
    for (int i = 0; i < skipped && ok; ++i) ok = DecodeUntilShown();
    state.storeToSlot = store;
    return ok && DecodeUntilShown();
}

int VIMAGE_MPEG2::ShownBeforeNextIntra(const mpeg::MpegAnchor& anchor) {
    JumpToAnchor(anchor);
    auto& state = decoder_->State();
    const bool store = state.storeToSlot;
    state.storeToSlot = false;
    int shown = 0;
    while (shown < kMaxPicturesToShow && DecodeUntilShown()) {
        if (shown > 0 && shownSinceAnchor_ == 0) break;
        ++shown;
    }
    state.storeToSlot = store;
    return shown;
}

bool VIMAGE_MPEG2::StepBackward() {
    if (!anchor_.Found()) return false;
    if (shownSinceAnchor_ > 0) return DecodeShownFromAnchor(anchor_, shownSinceAnchor_ - 1);
    // At an I picture: the last picture of the group before it.
    const mpeg::MpegAnchor previous = Scanner().LastBefore(anchor_.picture);
    // At the first picture backward play stops.
    if (!previous.Found()) return false;
    const int shown = ShownBeforeNextIntra(previous);
    if (shown == 0) return false;
    return DecodeShownFromAnchor(previous, shown - 1);
}

bool VIMAGE_MPEG2::StepBackToIntra() {
    if (!anchor_.Found()) return false;
    const mpeg::MpegAnchor target =
        shownSinceAnchor_ > 0 ? anchor_ : Scanner().LastBefore(anchor_.picture);
    if (!target.Found()) return false;
    JumpToAnchor(target);
    return ShowNextIntra();
}

bool VIMAGE_MPEG2::LandBefore(int64_t position) {
    mpeg::MpegAnchor target = Scanner().LastBefore(position);
    // A backward jump must not land on the I picture of the current group or a later one.
    if (target.Found() && anchor_.Found() && target.picture >= anchor_.picture)
        target = Scanner().LastBefore(anchor_.picture);
    if (!target.Found()) return false;
    JumpToAnchor(target);
    FilePos = Low32(target.landing);
    return true;
}

bool VIMAGE_MPEG2::StepFrame(int count, uint8_t*, int, int) {
    StepChannelMask = 0;
    if (!sequenceStarted_ || count == 0) return false;
    if (count == 1 || count == -1) {
        const bool shown = count == 1 ? DecodeUntilShown() : StepBackward();
        if (shown && !timeCodesAdvance_) NoteStreamTime(count);
        return shown;
    }
    if (count < 0) return StepBackToIntra();
    // Fast forward passes over count - 1 pictures undecoded: their successors lack their
    // references, so the next I picture is shown.
    for (int i = 1; i < count; ++i)
        if (!ReadNextHeader(false, 0)) return false;
    decoder_->DropReferences();
    return ShowNextIntra();
}

std::string VIMAGE_MPEG2::IndexFileNameFor(const std::string& fileName) {
    return ::IndexFileNameFor(fileName);
}

bool VIMAGE_MPEG2::ReadIndex() {
    FrameIndex.clear();
    IndexLoaded = 0;
    if (!OpenIndexFile()) return false;
    uint8_t record[kIndexRecordSize];
    for (int64_t position = 0;; position += kIndexRecordSize) {
        if (index_->readAt(position, record, kIndexRecordSize) != kIndexRecordSize) break;
        auto u32 = [&](int at) {
            return uint32_t(record[at]) | uint32_t(record[at + 1]) << 8 |
                   uint32_t(record[at + 2]) << 16 | uint32_t(record[at + 3]) << 24;
        };
        auto u64 = [&](int at) { return uint64_t(u32(at)) | uint64_t(u32(at + 4)) << 32; };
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

bool VIMAGE_MPEG2::OpenAtStart() {
    // The first 30 pictures are passed over; the first picture shown is the first one after
    // them decoded from valid references.
    JumpTo(0);
    decoder_->SkipHeaders(kSkippedPictures);
    if (!ReadNextHeader(false, 0)) {
        // Fewer pictures than are skipped: start with the first one instead.
        JumpTo(0);
        if (!ReadNextHeader(false, 0)) return false;
    }
    BitstreamFrame = 0;
    SequenceFrame = 0;
    if (!sequenceStarted_) sequenceStarted_ = decoder_->InitSequence();
    if (!sequenceStarted_) return false;
    DecodeCurrent();
    VbiTimeValid = 0;
    StepFrame(1, nullptr, 0, 0);
    return true;
}

// From p to the end of the file: the time stamp of the last picture shown with a plausible
// one. 0: found, 1: no picture shown from p on, -1: too many implausible readings.
int VIMAGE_MPEG2::ReadEndTime(int64_t p, int& implausible) {
    JumpTo(p);
    bool found = false;
    bool shown = false;
    platform::SYSTEMTIME last{};
    VbiTimeValid = 0;
    for (int i = 0; i < kMaxPicturesToShow && StepFrame(1, nullptr, 0, 0); ++i) {
        shown = true;
        if (VbiTimeValid && IsEndTime(CurrentTime)) {
            last = CurrentTime;
            found = true;
        } else if (!found && ++implausible == kEndSearchTries) {
            return -1;
        }
        VbiTimeValid = 0;
    }
    if (found) CurrentTime = last;
    return found ? 0 : (shown ? -1 : 1);
}

bool VIMAGE_MPEG2::ReadFileInfo() {
    if (!source_->isOpen()) return false;
    IndexFileName = IndexFileNameFor(FileName);
    ReadIndex();

    // Stream test, then the decoder from the start of the file.
    readPosition_ = 0;
    StreamResync = 0;
    mpeg::DetectStreamType(*decoder_);
    if (sequenceStarted_) decoder_->FreeSequence();
    sequenceStarted_ = false;
    if (!OpenAtStart()) return false;
    if (!VbiTimeValid) {
        // Pictures without time stamps: Last frame steps forward to the end from before the
        // last I picture (SeekPosition resynchronises up to a read buffer further on).
        constexpr int64_t kBeforeLastIntra = 4096;
        const mpeg::MpegAnchor last = Scanner().LastBefore(fileSize_);
        LastFramePos =
            last.Found() ? Low32(std::max<int64_t>(0, last.landing - kBeforeLastIntra)) : 0;
        return true;
    }
    StartTime = CurrentTime;

    int64_t p;
    if (IndexLoaded) {
        auto it = std::prev(FrameIndex.end());
        for (int back = 0; back < 15 && it != FrameIndex.begin(); ++back) --it;
        p = static_cast<int64_t>(it->Offset);
    } else {
        p = fileSize_ - kBackwardJump;
        if (p < 512) p = fileSize_ - kSmallFileEndSearch;
    }
    // The end search starts further back, as often as needed, until it meets an I picture.
    int implausible = 0;
    int64_t endSearchFrom = 0;
    for (int64_t window = std::max<int64_t>(fileSize_ - p, 1);; window *= 2) {
        endSearchFrom = std::max<int64_t>(0, fileSize_ - window);
        const int result = ReadEndTime(endSearchFrom, implausible);
        if (result < 0) return false;
        if (result == 0) break;
        if (endSearchFrom == 0 || window > kMaxEndSearchWindow) return false;
    }
    EndTime = CurrentTime;
    // Last frame steps forward from where the end search met an I picture.
    LastFramePos = Low32(endSearchFrom);

    // Back to the first picture shown.
    IndexCursor = FrameIndex.begin();
    OpenAtStart();
    FilePos = Low32(readPosition_);
    CurrentTime = StartTime;
    return true;
}

int VIMAGE_MPEG2::CompareDateTime() { return ::CompareDateTime(*this); }

// With an index, a jump lands on the offset of the index entry reached from the entry at the
// current position: 10 entries per second forward, one for one second either way.
int64_t VIMAGE_MPEG2::IndexJump(int64_t jump) {
    if (!IndexLoaded) return jump;
    IndexCursor = FrameIndex.begin();
    for (auto it = FrameIndex.begin(); it != FrameIndex.end() && it->Offset <= FilePos; ++it)
        IndexCursor = it;
    int steps = 0;
    if (SeekDiff > 1)
        steps = 10 * SeekDiff;
    else if (SeekDiff == 1)
        steps = 1;
    else if (SeekDiff == -1)
        steps = -1;
    if (steps == 0) return jump;
    for (; steps > 0 && std::next(IndexCursor) != FrameIndex.end(); --steps) ++IndexCursor;
    for (; steps < 0 && IndexCursor != FrameIndex.begin(); ++steps) --IndexCursor;
    return static_cast<int64_t>(IndexCursor->Offset) - static_cast<int64_t>(FilePos);
}

int VIMAGE_MPEG2::seek_datatime(const platform::SYSTEMTIME* target) {
    if (target == nullptr || !sequenceStarted_) return 0;
    TargetTime = *target;
    // MPEG-1 streams without a rate in their header get the fallback of the other sources.
    const int64_t rate = (BitRate != 0 ? BitRate : 1000) / 8;
    const int64_t size = fileSize_;
    for (int attempt = 0; attempt < kSeekTries; ++attempt) {
        VbiTimeValid = 0;
        for (int i = 0; i < 3; ++i) StepFrame(1, nullptr, 0, 0);
        if (!VbiTimeValid) continue; // no time stamp: a failed try
        const int result = CompareDateTime();
        if (result == 1 || result == 2) return result;
        if (result == 3) {
            int64_t jump = rate;
            if (SeekDiff > 1) {
                jump = int64_t(SeekDiff) * rate;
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
                if (-jump > int64_t(FilePos)) jump /= 2;
            }
            if (int64_t(FilePos) + jump < 0) jump = -(int64_t(FilePos) / 2);
            jump = IndexJump(jump);
            // Decoding resumes at an I picture: one after the new position would undo the jump.
            if (LandBefore(readPosition_ + jump)) continue;
            MoveTo(readPosition_ + jump);
            FilePos = Low32(std::max<int64_t>(0, int64_t(FilePos) + jump));
            if (FilePos <= 512) return 0;
        }
    }
    return 0;
}
