#pragma once
#include <array>
#include <cstdint>

// Crop margins of ".dvr" pictures by VideoProtocol and video standard.
struct DvrCropRow {
    int32_t protocol;
    int32_t isPal; // -1: either
    int32_t top, right, left, bottom;
};
extern const std::array<DvrCropRow, 5> kDvrCropTable;
