// The query rows of the camera request. Labels are stored with their spaces ("30  fps").
#include "recorder/RequestTables.h"

#include <cstddef>

namespace recorder {

// A row's position is the number stored in the channel record, so reordering rows changes what
// saved records mean: Camera 3 selects "camera=4".
constexpr std::array<CameraRow, 5> CameraTable{{
    {"Camera 1", "camera=1", "images1sif"},
    {"Camera 2", "camera=2", "images2sif"},
    {"Camera 3", "camera=3", "images3sif"},
    {"Camera 4", "camera=4", "images4sif"},
    {nullptr, nullptr, nullptr},
}};

constexpr std::array<ImageSizeRow, 4> ImageSizeTable{{
    {"Large", "&fmt=full"},
    {"Middle", "&fmt=sif"},
    {"Small", "&fmt=qsif"},
    {nullptr, nullptr},
}};

// Size and rate texts bring their own leading '&', so they can follow the camera text directly, as
// in "camera=4&delay=997&fmt=qsif".
constexpr std::array<FrameRateRow, 11> FrameRateTable{{
    {"30  fps", "", 0},
    {"15  fps", "&delay=3", 0},
    {"10  fps", "&delay=7", 0},
    {"7.5 fps", "&delay=10", 0},
    {"5   fps", "&delay=17", 0},
    {"3   fps", "&delay=30", 0},
    {"1   fps", "&delay=97", 0},
    {"0.5 fps", "&delay=197", 0},
    {"0.2 fps", "&delay=497", 0},
    {"0.1 fps", "&delay=997", 0},
    {nullptr, nullptr, 0},
}};

namespace {
template <typename Row, size_t N>
const Row* rowOf(const std::array<Row, N>& table, uint32_t row) {
    // CameraTable has N = 5, so rows 0 to 3 give a pointer and 4 or anything larger gives null.
    // Callers must check for null.
    return row < N - 1 ? &table[row] : nullptr; // the last row only ends the table
}
} // namespace

const CameraRow* cameraRow(uint32_t row) { return rowOf(CameraTable, row); }
const ImageSizeRow* imageSizeRow(uint32_t row) { return rowOf(ImageSizeTable, row); }
const FrameRateRow* frameRateRow(uint32_t row) { return rowOf(FrameRateTable, row); }

} // namespace recorder
