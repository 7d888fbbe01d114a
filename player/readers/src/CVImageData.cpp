/*
 * Gives a frame source its do-nothing defaults: the operations return false, 0 or an empty string
 * without looking at their arguments or changing the object. The constructor just stores the frame
 * buffer pointer, with no check for null.
 */
#include "readers/CVImageData.h"

CVImageData::CVImageData(ChannelFrameBuffers* frameBuffers) : FrameBuffers(frameBuffers) {}

CVImageData::~CVImageData() = default;

// The base object is the frame source without a file: every operation fails or does nothing.
bool CVImageData::ReadNextHeader(bool, int) { return false; }
bool CVImageData::ReadLastHeader() { return false; }
bool CVImageData::ReadFileInfo() { return false; }
// The pixel pointer is not written through, so after false the caller's buffer still holds
// whatever it held before.
bool CVImageData::StepFrame(int, uint8_t*, int, int) { return false; }
int CVImageData::seek_datatime(const platform::SYSTEMTIME*) { return 0; }
bool CVImageData::SeekFirstFrame() { return false; }
bool CVImageData::SeekPosition(uint32_t) { return false; }
bool CVImageData::OpenInputFile() { return false; }
void CVImageData::CloseInputFile() {}
bool CVImageData::OpenRecordFile() { return false; }
void CVImageData::CloseRecordFile() {}
bool CVImageData::WriteRecordFrame() { return false; }
bool CVImageData::ReservedCheck() { return false; }
bool CVImageData::ParseHeaderVbi(const uint8_t*) { return false; }
bool CVImageData::ParseImageVbi(const uint8_t*, int) { return false; }
std::string CVImageData::RecordFileError() const { return {}; }
