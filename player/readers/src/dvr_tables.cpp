/*
 * Defines the crop rows, at most one per protocol and standard.
 */
#include "dvr_tables.h"

const std::array<DvrCropRow, 5> kDvrCropTable{{
    {0, 0, 18, 0, 0, 0},
    {0, 1, 18, 0, 12, 17},
    {1, 0, 32, 0, 0, 0},
    {1, 1, 32, 0, 12, 17},
    {2, -1, 27, 0, 50, 50},
}};
