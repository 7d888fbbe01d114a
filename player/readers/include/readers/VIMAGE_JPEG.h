#pragma once
// The ".dat" frame source: JPEG pictures behind "@D" frame records, the file header with the
// camera titles and the JPEG tables that every frame shares. Time, channel and status come
// from the frame header; there is no VBI decoding.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <platform/FileSystem.h>

#include "readers/CVImageData.h"

class RecordingFile;

// A frame header, converted to the 56-byte form's fields.
struct JpegFrameHeader {
    uint32_t Time = 0; // seconds since 1970-01-01 00:00 UTC
    uint16_t Milliseconds = 0;
    uint8_t Channel = 0;
    uint16_t FlagBits[4] = {0, 0, 0, 0}; // bit c for channel c
    uint32_t DataLength = 0;
};

class VIMAGE_JPEG : public CVImageData {
public:
    // fileSystem: where FileName and RecordFileName are opened (the real one by default).
    explicit VIMAGE_JPEG(ChannelFrameBuffers* frameBuffers = nullptr,
                         platform::FileSystem& fileSystem = platform::FileSystem::posix());
    ~VIMAGE_JPEG() override;

    bool ReadNextHeader(bool atData, int channel) override;
    bool ReadLastHeader() override;
    bool ReadFileInfo() override;
    bool StepFrame(int count, uint8_t* rgbBuffer, int channel, int exportFlag) override;
    int seek_datatime(const platform::SYSTEMTIME* target) override;
    bool SeekFirstFrame() override;
    bool SeekPosition(uint32_t offset) override;
    bool OpenInputFile() override;
    void CloseInputFile() override;
    bool OpenRecordFile() override;
    void CloseRecordFile() override;
    // Appends the record of the frame the last step decoded, exactly as read; the export
    // starts with the recording's own file header, so it is a ".dat" file again.
    bool WriteRecordFrame() override;
    std::string RecordFileError() const override;
    bool ReservedCheck() override;
    bool ParseHeaderVbi(const uint8_t* bits) override;
    bool ParseImageVbi(const uint8_t* picture, int rowOrder) override;

    // Bytes of the shared header put in front of every frame's data.
    static constexpr size_t kSharedPrefix = 613;

    std::array<std::string, 16> CameraTitles;
    uint32_t FrameHeaderLength = 64;
    std::vector<uint8_t> SharedJpegHeader;
    uint32_t DataStart = 0;

private:
    void InitDefaults();
    bool readFileHeader();
    bool findEndTime();
    bool readRecordAt(int64_t at, JpegFrameHeader& header);
    void takeFrame(const JpegFrameHeader& header);
    int64_t previousRecordStart();
    bool stepBack();
    // Start of the nearest valid record that ends at or before end; -1 when there is none.
    int64_t wholeRecordBefore(int64_t end);
    bool readAndDecodeFrame();
    uint8_t* pictureBuffer(size_t bytes);
    void setPosition(int64_t position);

    std::unique_ptr<RecordingFile> source_;
    std::unique_ptr<RecordingFile> export_;
    std::vector<uint8_t> rawHeader_;     // the current record's header bytes as stored
    std::vector<uint8_t> frameRecord_;   // the record of the frame last decoded, as read
    std::vector<uint8_t> jpeg_;          // its picture: the shared header, then its data
    std::unique_ptr<uint8_t[]> picture_; // the decoded picture, B, G, R, top row first
    size_t pictureBytes_ = 0;
    int64_t recordStart_ = -1; // "@D" of the frame last read; -1 after a jump
    bool frameValid_ = false;
    bool exportHeaderWritten_ = false;
    bool headersOnly_ = false; // ReadFileInfo's start search: a record cut by the file's end counts
};
