// Band sizes and positions, plane sizes and the work buffer size.
#include "BandGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace zunder;

// Expected rectangle of one band inside its plane, with x and y as its top left corner.
struct Placement {
    int role;
    int32_t x, y, w, h;
};

// An odd size splits with the larger half on the low side: 45 columns become 23 for LL and 22 for
// HL, 243 rows become 122 and 121. Bands need not touch: HL of level 4 ends at column 46, HL of
// level 3 starts at 48.
TEST(ZunderGeometry, LumaPlacementNtsc) {
    const BandLayout layout = SetupBandGeometry(720, 243);
    const Placement expected[] = {
        {RoleLL, 0, 0, 23, 16},          {roleHL(4), 24, 0, 22, 16},
        {roleLH(4), 0, 16, 23, 15},      {roleHH(4), 24, 16, 22, 15},
        {roleHL(3), 48, 0, 45, 31},      {roleLH(3), 0, 32, 45, 30},
        {roleHH(3), 48, 32, 45, 30},     {roleHL(2), 96, 0, 90, 61},
        {roleLH(2), 0, 64, 90, 61},      {roleHH(2), 96, 64, 90, 61},
        {roleHL(1), 188, 0, 180, 122},   {roleLH(1), 0, 128, 180, 121},
        {roleHH(1), 188, 128, 180, 121}, {RoleH0, 368, 0, 360, 243},
    };
    for (const Placement& p : expected) {
        const BandRecord& band = layout.bands[size_t(bandNumber(0, p.role))];
        EXPECT_EQ(band.x, p.x) << p.role;
        EXPECT_EQ(band.y, p.y) << p.role;
        EXPECT_EQ(band.width, p.w) << p.role;
        EXPECT_EQ(band.height, p.h) << p.role;
    }
}

struct SizeCase {
    int32_t height;
    int plane;
    int role;
    int32_t w, h;
};

// Planes 1 and 2 start from 360 columns and halve to 180, 90, 45, then 23 and 22, then 12 and 11.
// That is why LH and HL differ in width at levels 3 and 4. 288 rows halve evenly down to 18.
TEST(ZunderGeometry, BandSizes) {
    const SizeCase cases[] = {
        {243, 1, RoleH0, 180, 243},    {243, 1, roleHL(1), 90, 122}, {243, 1, roleHL(3), 22, 31},
        {243, 1, roleLH(3), 23, 30},   {243, 1, roleLH(4), 12, 15},  {243, 1, RoleLL, 12, 16},
        {288, 0, roleHH(1), 180, 144}, {288, 0, roleLH(4), 23, 18},  {288, 0, RoleLL, 23, 18},
        {288, 2, roleHH(3), 22, 36},   {288, 2, roleLH(3), 23, 36},  {288, 2, roleHL(4), 11, 18},
        {288, 2, RoleLL, 12, 18},
    };
    for (const SizeCase& c : cases) {
        const BandLayout layout = SetupBandGeometry(720, c.height);
        const BandRecord& band = layout.bands[size_t(bandNumber(c.plane, c.role))];
        EXPECT_EQ(band.width, c.w) << c.height << " " << c.plane << " " << c.role;
        EXPECT_EQ(band.height, c.h) << c.height << " " << c.plane << " " << c.role;
    }
}

TEST(ZunderGeometry, PlanesAndWorkBuffer) {
    struct Case {
        int32_t height;
        int32_t rows;
        size_t workBuffer;
    };
    // The three planes are 728 + 368 + 368 = 1464 columns wide. At two bytes a coefficient, 252
    // rows take 737856 bytes and 292 rows 854976; both totals exceed that by the same 5928 bytes.
    for (const Case c : {Case{243, 252, 743784}, Case{288, 292, 860904}}) {
        const BandLayout layout = SetupBandGeometry(720, c.height);
        EXPECT_EQ(layout.planeWidth[0], 728);
        EXPECT_EQ(layout.planeWidth[1], 368);
        EXPECT_EQ(layout.planeWidth[2], 368);
        EXPECT_EQ(layout.planeRows, c.rows);
        EXPECT_EQ(layout.workBufferSize, c.workBuffer);
    }
}

TEST(ZunderGeometry, BandsStayInsideTheirPlanes) {
    for (int32_t height : {243, 288}) {
        const BandLayout layout = SetupBandGeometry(720, height);
        for (const BandRecord& band : layout.bands) {
            // x + width is one past the last column, so equality is allowed: luma H0 starts at
            // 368, is 360 wide and ends exactly at 728.
            EXPECT_LE(band.x + band.width, layout.planeWidth[size_t(band.plane)]);
            EXPECT_LE(band.y + band.height, layout.planeRows);
        }
    }
}

} // namespace
