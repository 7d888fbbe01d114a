#pragma once
// The ".dvr" frame source: 512-byte frame headers found by their sync bytes, wavelet frames
// decoded by the Zunder library, VBI time stamps from the header bit block and the picture.
// Zunder's state is process-wide, so one VIMAGE_ZR611 may exist at a time.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <platform/FileSystem.h>

#include "readers/CVImageData.h"
#include "readers/PlayingHook.h"
#include "readers/VbiState.h"

class RecordingFile;

class VIMAGE_ZR611 : public CVImageData {
public:
    // fileSystem: where FileName and RecordFileName are opened (the real one by default).
    explicit VIMAGE_ZR611(ChannelFrameBuffers* frameBuffers = nullptr,
                          platform::FileSystem& fileSystem = platform::FileSystem::posix());
    ~VIMAGE_ZR611() override;

    bool ReadNextHeader(bool atData, int channel) override;
    bool ReadLastHeader() override;
    bool ReadFileInfo() override;
    // rgbBuffer, when given, holds at least 720 x 298 x 3 bytes; null uses an own buffer.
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
    bool ParseImageVbi(const uint8_t* picture, int rowOrder) override;

    // Re-allocates the decoder for VideoFormat (0 keeps IsPal from the headers); false when
    // Alloc611Dec fails.
    bool ApplyVideoFormat();
    void SetCropByProtocol(int protocol);

    static constexpr size_t kHeaderSize = 512;
    alignas(8) uint8_t HeaderBuffer[kHeaderSize] = {};
    std::vector<uint8_t> FrameCopy;       // the whole data of the last decoded frame
    std::unique_ptr<uint8_t[]> YuvBuffer; // PAL size; read only after Dec611 filled it
    uint8_t TakeYearMonth = 1;

    // Cleared when a backward step reaches the first kilobyte of the file; may be null.
    PlayingHook* KRMMainForm = nullptr;
    // Robot tables and remembered protocol; the program's shared one unless a test sets its own.
    VbiState* Vbi = &SharedVbiState();

private:
    enum class Direction { Forward, Backward };
    struct Zunder;

    void InitDefaults();
    bool readHeader(bool atData, int channel, Direction direction);
    enum class HeaderCheck { Unreadable, NoSync, Empty, Unusable, Frame };
    HeaderCheck checkHeader(int64_t at);
    bool searchOn(int64_t& at, int64_t from, Direction direction);
    void takeTimeFromHeader(bool withYearMonth);
    bool stepBack(int channel);
    bool decodeFrame(uint8_t* rgbBuffer);
    void setFilePos(int64_t position);

    std::unique_ptr<RecordingFile> source_;
    std::unique_ptr<RecordingFile> export_;
    std::unique_ptr<Zunder> zunder_;
    std::vector<uint8_t> frameData_;
    std::vector<uint8_t> ownRgb_;
    std::array<uint8_t, kHeaderSize> frameHeader_{};
    int64_t currentHeader_ = -1; // header of the frame last read; -1 after a jump
    int64_t prevDistance_ = -1;  // that header's PrevDistance, signed
    bool frameValid_ = false;    // the last step read and decoded a whole frame
    bool headersOnly_ = false;   // ReadFileInfo's start search: a header with cut data counts
};
