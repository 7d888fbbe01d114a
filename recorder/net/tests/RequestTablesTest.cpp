/*
 * Checks the request tables' texts and end markers, and the lookups that turn a row number into a
 * table row or null.
 */
#include "recorder/RequestTables.h"

#include <gtest/gtest.h>

#include <string>

using namespace recorder;

TEST(RequestTables, RowsAndTheirEndMarkers) {
    EXPECT_STREQ(CameraTable[2].Query, "camera=3");
    EXPECT_STREQ(CameraTable[3].ThirdText, "images4sif");
    // The entry behind the last usable row has null texts, which marks the end: row 4 for cameras,
    // 3 for image sizes, 10 for frame rates.
    EXPECT_EQ(CameraTable[4].Label, nullptr);
    EXPECT_STREQ(ImageSizeTable[0].Query, "&fmt=full");
    EXPECT_STREQ(ImageSizeTable[2].Label, "Small");
    EXPECT_EQ(ImageSizeTable[3].Query, nullptr);
    EXPECT_STREQ(FrameRateTable[0].Label, "30  fps");
    EXPECT_STREQ(FrameRateTable[0].Query, "");
    EXPECT_STREQ(FrameRateTable[4].Label, "5   fps");
    EXPECT_STREQ(FrameRateTable[9].Query, "&delay=997");
    EXPECT_EQ(FrameRateTable[10].Label, nullptr);
    for (size_t row = 0; row < 10; ++row) EXPECT_EQ(FrameRateTable[row].DisplayInterval, 0u);
}

TEST(RequestTables, RowNumbersOutsideATableFindNothing) {
    // Each line pairs a row number with the lookups that should find it. Number 3 is the last
    // camera but the end marker of the sizes, so a marker must count as not found.
    struct Row {
        uint32_t row;
        bool camera, size, rate;
    } rows[] = {{0, true, true, true},
                {2, true, true, true},
                {3, true, false, true},
                {4, false, false, true},
                {9, false, false, true},
                {10, false, false, false},
                {0xFFFFFFFF, false, false, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(cameraRow(r.row) != nullptr, r.camera) << r.row;
        EXPECT_EQ(imageSizeRow(r.row) != nullptr, r.size) << r.row;
        EXPECT_EQ(frameRateRow(r.row) != nullptr, r.rate) << r.row;
    }
    // The lookup returns the address of the table's own row, not a copy.
    EXPECT_EQ(frameRateRow(3), &FrameRateTable[3]);
}
