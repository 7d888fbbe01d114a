#pragma once
// The blocks of one place of the MCU (the same block of each MCU) in an MCU row, for a run of
// reduced transforms: MCU m's block is blocks[first + m * step] and its samples go to
// samples + offset + mcuOffsets[m], rows 8 bytes apart. A second place of the same sizes may run
// with it (second >= 0, its samples at secondOffset), so that pairs take the two blocks of one
// MCU. maxZag is the row's BlockMaxZag.
#include <cstdint>

struct ReducedPlaceRow {
    const int16_t* const* blocks;
    const int32_t* maxZag;
    unsigned char* samples;
    const int32_t* mcuOffsets;
    int first;
    int step;
    int mcus;
    int offset;
    int second;
    int secondOffset;
};

using ReducedRun = void (*)(const ReducedPlaceRow& row);
