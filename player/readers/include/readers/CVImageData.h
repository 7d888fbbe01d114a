#pragma once
// The frame source: one object for the open recording, held in ActiveImageData. The base class
// is a frame source without a file (every operation fails or does nothing); VIMAGE_ZR611
// (".dvr"), VIMAGE_JPEG (".dat") and VIMAGE_MPEG2 (".mpg") derive from it.
//
// State is public: the main form, the player's dialogs and the MPEG decoder read and write it
// directly. Only the play thread runs StepFrame and WriteRecordFrame; the UI thread halts
// playback before it calls anything else, so apart from Speed (written by both threads) the
// fields need no lock of their own.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include <platform/SystemTime.h>

class ChannelFrameBuffers;

class CVImageData {
public:
    // frameBuffers receives the decoded pictures; a base object never touches it.
    explicit CVImageData(ChannelFrameBuffers* frameBuffers = nullptr);
    CVImageData(const CVImageData&) = delete;
    CVImageData& operator=(const CVImageData&) = delete;

    // Slots 0-14 in their fixed order; the destructor is slot 15.
    virtual bool ReadNextHeader(bool atData, int channel);
    virtual bool ReadLastHeader();
    virtual bool ReadFileInfo();
    virtual bool StepFrame(int count, uint8_t* rgbBuffer, int channel, int exportFlag);
    // 0 not found, 1 positioned at the target second, 2 target outside the file.
    virtual int seek_datatime(const platform::SYSTEMTIME* target);
    virtual bool SeekFirstFrame();
    virtual bool SeekPosition(uint32_t offset);
    virtual bool OpenInputFile();
    virtual void CloseInputFile();
    // An export is written aside and takes its name when CloseRecordFile completes it.
    virtual bool OpenRecordFile();
    virtual void CloseRecordFile();
    virtual bool WriteRecordFrame();
    virtual bool ReservedCheck();
    // bits: the 280-byte VBI bit block of a frame header.
    virtual bool ParseHeaderVbi(const uint8_t* bits);
    // picture: FrameWidth x FrameHeight pixels (24-bit, or the luma plane for ".mpg");
    // rowOrder 2 = rows stored bottom-up, anything else top-down.
    virtual bool ParseImageVbi(const uint8_t* picture, int rowOrder);
    virtual ~CVImageData();
    // After the fixed slots. The export's failure for the user ("<file>: <reason>" and whether
    // an old file was kept), empty while none: OpenRecordFile could not start it, an append
    // failed (the export was abandoned there) or CloseRecordFile could not complete it.
    virtual std::string RecordFileError() const;

    uint8_t Channel = 0;
    uint8_t StatusFlags[4] = {0, 0, 0, 0};
    uint8_t VbiTimeValid = 0;
    uint8_t StartTimeFound = 0;
    uint8_t EndTimeFound = 0;
    uint8_t IsPal = 0;
    uint8_t StreamResync = 0;
    uint32_t FrameLength = 0;
    uint32_t BitRate = 0;
    uint32_t Quality = 0;
    uint32_t FileSize = 0;
    uint32_t FilePos = 0;
    uint32_t LastFramePos = 0;
    uint32_t PrevFrameDistance = 0;
    int32_t SeekDiff = 0;
    uint32_t FrameWidth = 0;
    uint32_t FrameHeight = 0;
    // Frames per play-thread step; its sign is the reading direction. Written by both threads.
    std::atomic<int32_t> Speed{0};
    int32_t VideoFormat = 0;
    int32_t VideoProtocol = 0;
    int32_t CropTop = 0;
    int32_t CropRight = 0;
    int32_t CropLeft = 0;
    int32_t CropBottom = 0;
    // Frames per second the recording's headers state for the last frame; 0 when they do not.
    uint32_t FrameRate = 0;
    // The channels whose slots the last step wrote (bit n: channel n), where a source can show
    // several in one step (two cameras in the two fields of a frame); 0 from the others.
    uint16_t StepChannelMask = 0;
    // Where a source's pictures carry no time stamp (a plain ".mpg"): the last frame's time in
    // milliseconds from the stream's start, by the stream's own picture rate; -1 when unknown.
    int64_t StreamMilliseconds = -1;
    platform::SYSTEMTIME CurrentTime{};
    platform::SYSTEMTIME StartTime{};
    platform::SYSTEMTIME EndTime{};
    platform::SYSTEMTIME TargetTime{};
    std::string Title;
    std::string FileName;
    std::string RecordFileName;
    std::string FileType;

    // Where decoded pictures go (the main form's ChannelFrameBuffers); may be null.
    ChannelFrameBuffers* FrameBuffers = nullptr;
    // Asked before each block and each candidate of a header search: true ends the search as
    // if no frame were left (the program or the play thread is stopping), so a file with
    // gigabytes to search never holds a stop. Empty: the search always runs to its end.
    std::function<bool()> StopRequested;

protected:
    bool stopRequested() const { return StopRequested && StopRequested(); }
};

// VideoProtocol values: the VBI time-stamp encodings.
enum VbiProtocol : int32_t { VBI_DEFAULT = 0, VBI_PELCO = 1, VBI_ROBOT = 2 };
