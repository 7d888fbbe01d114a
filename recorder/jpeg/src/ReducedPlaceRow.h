#pragma once
// The blocks of one place of the MCU (the same block of each MCU) in an MCU row, for a run of
// reduced transforms: MCU m's block is blocks[first + m * step] and its samples go to
// samples + offset + mcuOffsets[m], rows 8 bytes apart. maxZag is the row's BlockMaxZag.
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
};

using ReducedRun = void (*)(const ReducedPlaceRow& row);
