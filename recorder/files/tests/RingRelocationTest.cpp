/*
 * Checks how the kept data of a ring is laid out again when the size limit changes, using numbers
 * alone and no file. Each case builds a RingRelocation from the old limit, the new limit and the
 * kept start and size. It then compares the new start, the single move or its absence, whether
 * that move overlaps itself, and where one stored position lands.
 */
#include "recorder/RingRelocation.h"

#include <gtest/gtest.h>

using namespace recorder;

namespace {

TEST(RingRelocation, LaysTheKeptPartOutWithTheLeastMoving) {
    struct Case {
        const char* name;
        uint64_t oldLimit, newLimit, keptStart, keptSize;
        uint64_t newStart;
        bool moves;
        // Compared only when moves is true; the cases that stay put leave it empty.
        RingRelocation::Move move; // when it moves
        bool overlaps;
        uint64_t probe, probeLands; // a stored position and where it lands
    };
    // Kept data that passes the old limit continues at 24. With limit 1000, start 500 and size
    // 700, 500 bytes lie below the limit and 200 at 24 to 223. A new limit of 1300 has room for
    // those 200 at 1000, so only they move. At 1050 they do not fit, so the 500 bytes shift up by
    // 50 and overlap their old place.
    const Case cases[] = {
        {"unwrapped under a larger limit stays",
         1000,
         2000,
         100,
         500,
         100,
         false,
         {},
         false,
         599,
         599},
        {"unwrapped past a smaller limit wraps there",
         1000,
         400,
         100,
         350,
         100,
         true,
         {400, 24, 50},
         false,
         450,
         74},
        {"unwrapped past a smaller limit, room at 24: all of it moves",
         1000,
         400,
         300,
         150,
         24,
         true,
         {300, 24, 150},
         false,
         310,
         34},
        {"unwrapped wholly past a smaller limit moves to 24",
         1000,
         400,
         600,
         300,
         24,
         true,
         {600, 24, 300},
         false,
         700,
         124},
        {"wrapped, the stretch moves past the old limit",
         1000,
         2000,
         800,
         400,
         1800,
         true,
         {800, 1800, 200},
         false,
         100,
         100},
        {"wrapped, exactly the old limit becomes the new one",
         1000,
         2000,
         800,
         400,
         1800,
         true,
         {800, 1800, 200},
         false,
         1000,
         2000},
        {"wrapped, what continued at 24 moves past the old limit",
         1000,
         1300,
         500,
         700,
         500,
         true,
         {24, 1000, 200},
         false,
         124,
         1100},
        {"wrapped, a little larger: the stretch moves onto itself",
         1000,
         1050,
         500,
         700,
         550,
         true,
         {500, 550, 500},
         true,
         124,
         124},
        {"wrapped, smaller: the stretch moves down onto itself",
         1000,
         800,
         700,
         500,
         500,
         true,
         {700, 500, 300},
         true,
         1000,
         800},
        {"a position outside the kept part becomes 0",
         1000,
         800,
         700,
         500,
         500,
         true,
         {700, 500, 300},
         true,
         650,
         0},
        {"a position past the old limit becomes 0",
         1000,
         800,
         700,
         500,
         500,
         true,
         {700, 500, 300},
         true,
         1001,
         0},
        {"a kept start at the limit is the byte at 24",
         1000,
         2000,
         1000,
         300,
         24,
         false,
         {},
         false,
         1000,
         24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RingRelocation relocation(c.oldLimit, c.newLimit, c.keptStart, c.keptSize);
        EXPECT_EQ(relocation.NewPosition(c.keptStart), c.newStart);
        ASSERT_EQ(relocation.Moves().size(), c.moves ? 1u : 0u);
        if (c.moves) {
            EXPECT_EQ(relocation.Moves()[0].From, c.move.From);
            EXPECT_EQ(relocation.Moves()[0].To, c.move.To);
            EXPECT_EQ(relocation.Moves()[0].Length, c.move.Length);
        }
        EXPECT_EQ(relocation.MoveOverlapsItself(), c.overlaps);
        // The end of the kept part maps as well: 450 lands at 74 when the 50 bytes from 400 move
        // to 24. A result of 0 cannot be mistaken for data, since that offset lies in the header.
        EXPECT_EQ(relocation.NewPosition(c.probe), c.probeLands);
    }
}

} // namespace
