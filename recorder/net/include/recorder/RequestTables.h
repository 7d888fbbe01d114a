#pragma once
// CameraTable, ImageSizeTable and FrameRateTable: the rows that turn a channel record's row
// numbers into the camera request's query parameters and the channel page's list texts. Each
// ends with a row of null entries for the lists that walk it.
#include <array>
#include <cstdint>

namespace recorder {

struct CameraRow {
    const char* Label;
    const char* Query;
    const char* ThirdText; // read by no part
};

struct ImageSizeRow {
    const char* Label;
    const char* Query;
};

struct FrameRateRow {
    const char* Label;
    const char* Query;
    uint32_t DisplayInterval; // milliseconds, for the channel window
};

extern const std::array<CameraRow, 5> CameraTable;
extern const std::array<ImageSizeRow, 4> ImageSizeTable;
extern const std::array<FrameRateRow, 11> FrameRateTable;

// The row a record names, or null when the stored number is outside the table (a damaged or
// foreign record): such a channel does not start.
const CameraRow* cameraRow(uint32_t row);
const ImageSizeRow* imageSizeRow(uint32_t row);
const FrameRateRow* frameRateRow(uint32_t row);

} // namespace recorder
