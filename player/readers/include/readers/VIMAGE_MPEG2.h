#pragma once
// The ".mpg" frame source: MPEG-1 or MPEG-2 video as an elementary stream or in a pack stream,
// decoded by the player's own MPEG decoder, with the optional "gix" index file beside it.
// The decoder belongs to this object; one VIMAGE_MPEG2 exists at a time.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <platform/FileSystem.h>

#include "readers/CVImageData.h"

#include "mpeg/MpegAnchor.h"

namespace mpeg {
class MpegAnchorScanner;
class MpegDecoder;
} // namespace mpeg
class RecordingFile;

// One 24-byte record of the index file, its values in file order (the third kept as its low
// byte).
struct IoFrameIndex_s {
    uint32_t Reserved0 = 0;
    uint64_t Offset = 0;
    uint8_t Reserved1 = 0;
    uint64_t Reserved2 = 0;
};

class VIMAGE_MPEG2 : public CVImageData {
public:
    // fileSystem: where the recording, its index and the export are opened.
    explicit VIMAGE_MPEG2(ChannelFrameBuffers* frameBuffers = nullptr,
                          platform::FileSystem& fileSystem = platform::FileSystem::posix());
    ~VIMAGE_MPEG2() override;

    bool ReadNextHeader(bool atData, int channel) override;
    bool ReadLastHeader() override;
    bool ReadFileInfo() override;
    // rgbBuffer is not used: pictures go to the ChannelFrameBuffers slot of Channel.
    bool StepFrame(int count, uint8_t* rgbBuffer, int channel, int exportFlag) override;
    int seek_datatime(const platform::SYSTEMTIME* target) override;
    bool SeekFirstFrame() override;
    bool SeekPosition(uint32_t offset) override;
    bool OpenInputFile() override;
    void CloseInputFile() override;
    bool OpenRecordFile() override;
    void CloseRecordFile() override;
    bool WriteRecordFrame() override;
    std::string RecordFileError() const override;
    bool ReservedCheck() override;
    bool ParseHeaderVbi(const uint8_t* bits) override;
    // picture: a luma plane of FrameWidth x FrameHeight bytes, top-down.
    bool ParseImageVbi(const uint8_t* picture, int rowOrder) override;

    bool OpenIndexFile();
    void CloseIndexFile();
    int CompareDateTime();

    // The index file of a recording: "<stem>.gix" beside it, where the file name holds ".mpg"
    // or ".mpeg" (any case) after the stem; an existing file of that name in another letter
    // case is found too. Empty when the name holds neither.
    static std::string IndexFileNameFor(const std::string& fileName);

    int32_t BitstreamFrame = 0;
    int32_t SequenceFrame = 0;
    uint32_t PictureStart = 0;
    uint32_t PictureEnd = 0;
    std::list<IoFrameIndex_s> FrameIndex;
    std::list<IoFrameIndex_s>::iterator IndexCursor = FrameIndex.end();
    uint8_t IndexLoaded = 0;
    std::string IndexFileName;

    // The channels whose slots received a picture or a field in the last step (bit n: channel
    // n): the two fields of one frame may carry two cameras.
    uint16_t StepChannels() const { return StepChannelMask; }

    mpeg::MpegDecoder& Decoder() { return *decoder_; }
    // The read position of the source file (ahead of the decoder by its read buffer).
    int64_t ReadPosition() const { return readPosition_; }

private:
    class Host;
    class Input;

    void InitDefaults();
    bool ReadIndex();
    // MoveTo: a StreamResync jump (decoding goes on at the old buffer offset from there);
    // JumpTo: decoding starts exactly at position, references dropped.
    void MoveTo(int64_t position);
    void JumpTo(int64_t position);
    bool OpenAtStart();
    int ReadEndTime(int64_t p, int& implausible);
    int64_t IndexJump(int64_t jump);

    // Decoding: the picture whose header was read; pictures until one is shown; the newest
    // reference at once; the next I picture (others passed over undecoded).
    bool IsIntra() const;
    bool DecodeCurrent();
    bool DecodeUntilShown();
    bool ShowNewestReference();
    bool ShowNextIntra();
    void NoteShown();
    // Backward steps: the picture before the current one, or the I picture before it.
    bool StepBackward();
    bool StepBackToIntra();
    // Lands on the I picture before position (and before the current group); false when none.
    bool LandBefore(int64_t position);
    bool DecodeShownFromAnchor(const mpeg::MpegAnchor& anchor, int skipped);
    int ShownBeforeNextIntra(const mpeg::MpegAnchor& anchor);
    mpeg::MpegAnchorScanner Scanner();
    // The stream's own clock: each picture's number in display order from its group's time
    // code and temporal reference, reported as StreamMilliseconds when it is shown.
    void NotePictureHeader();
    void NoteStreamTime(int step);
    void ForgetStreamClock();
    // JumpTo the anchor's landing, knowing its group's time code.
    void JumpToAnchor(mpeg::MpegAnchor anchor);

    std::unique_ptr<Host> host_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<mpeg::MpegDecoder> decoder_;
    platform::FileSystem& files_;
    std::unique_ptr<RecordingFile> source_;
    std::unique_ptr<RecordingFile> index_;
    std::unique_ptr<RecordingFile> export_;
    int64_t readPosition_ = 0;
    int64_t fileSize_ = 0;
    bool sequenceStarted_ = false;
    // The I picture of the picture shown last, and how many pictures were shown since it.
    mpeg::MpegAnchor anchor_;
    int shownSinceAnchor_ = 0;
    // The stream clock: the group being read (its header count and time code in pictures,
    // -1 unknown), whether the time codes advance from group to group, the number of the
    // picture whose header was read last, the numbers of the pictures decoded last by their
    // tags, and the count of single steps where the time codes do not serve.
    int groupCount_ = 0;
    int64_t groupFrames_ = -1;
    int64_t previousGroupFrames_ = -1; // the group header read before, while reading on
    bool timeCodesAdvance_ = true;
    int64_t pictureNumber_ = -1;
    struct TaggedNumber {
        int64_t tag;
        int64_t number;
    };
    std::vector<TaggedNumber> decodedNumbers_;
    int64_t steppedPictures_ = 1'000'000'000; // counted both ways from a number far from 0
};
