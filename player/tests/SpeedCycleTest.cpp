/*
 * Checks the speed steps first as plain functions and then through the form's buttons, where each
 * click must reach both the frame source and the caption. The sign of a speed is its direction.
 */
#include <gtest/gtest.h>

#include <player/SpeedCycle.h>

#include <playertest/PlayerTestSupport.h>

using namespace player;

TEST(SpeedCycle, StepsAndCaptions) {
    struct Case {
        int32_t from;
        int32_t forward;
        int32_t backward;
    };
    // Each row is a speed, then its next forward and next backward speed. The last step wraps (65
    // to 1, -65 to -1), a change of direction restarts at 1 or -1, and values outside the cycle,
    // such as 0, 2 and -2, do so too.
    const Case cases[] = {
        {1, 5, -1}, {5, 9, -1},  {9, 17, -1}, {17, 33, -1},  {33, 65, -1}, {65, 1, -1}, {0, 1, -1},
        {2, 1, -1}, {-1, 1, -5}, {-5, 1, -9}, {-33, 1, -65}, {-65, 1, -1}, {-2, 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextForwardSpeed(c.from), c.forward) << c.from;
        EXPECT_EQ(NextBackwardSpeed(c.from), c.backward) << c.from;
    }
    // The same rates both ways: the caption states recorded seconds per second.
    const std::pair<int32_t, const char*> captions[] = {
        {1, "1X"},  {5, "4X"},  {9, "8X"},    {17, "16X"},  {33, "32X"},  {65, "64X"}, {-1, "1X"},
        {-5, "4X"}, {-9, "8X"}, {-17, "16X"}, {-33, "32X"}, {-65, "64X"}, {0, "1X"},
    };
    for (const auto& [speed, caption] : captions) EXPECT_EQ(SpeedCaption(speed), caption) << speed;
}

// Six clicks go 5, 9, 17, 33, 65, 1; two more reach 9, shown as 8X. Backward then gives -1, not
// -9.
TEST(SpeedCycle, ForwardSixTimesReturnsTo1XAndBackwardTurnsPlaybackAround) {
    player_test::FormHarness h;
    auto& source = h.open();
    for (int i = 0; i < 6; ++i) h.form->ForwardClick();
    EXPECT_EQ(source.Speed.load(), 1);
    EXPECT_EQ(h.form->StaticTextSpeed.Caption, "1X");
    h.form->ForwardClick();
    h.form->ForwardClick();
    EXPECT_EQ(h.form->StaticTextSpeed.Caption, "8X");
    h.form->BackwardClick();
    EXPECT_EQ(source.Speed.load(), -1);
    EXPECT_EQ(h.form->StaticTextSpeed.Caption, "1X");
    // ForwardClick does not start a paused playback.
    h.form->PlayClick();
    h.form->ForwardClick();
    EXPECT_EQ(h.form->Playing.load(), 0);
}
