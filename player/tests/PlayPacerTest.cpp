// When frames are due: recorded seconds against the wall clock, the frames of a second spread
// over it, and the runs that reset, lag or skip a gap.
#include <gtest/gtest.h>

#include <player/PlayPacer.h>

using player::PlayPacer;

namespace {

struct Frame {
    int64_t second;
    int milliseconds;
};

// Due times of the frames when each is shown as soon as it is due (no decoding time).
std::vector<int64_t> dueTimes(PlayPacer& pacer, const std::vector<Frame>& frames, int32_t speed,
                              uint32_t statedRate = 0, int64_t start = 0) {
    std::vector<int64_t> due;
    int64_t now = start;
    for (const Frame& frame : frames) {
        now = std::max(now, pacer.DueAt(frame.second, frame.milliseconds, speed, statedRate, now));
        due.push_back(now - start);
    }
    return due;
}

TEST(PlayPacer, MillisecondTimesPlaceEachFrameInItsSecond) {
    // 25 frames a second, 40 ms apart, starting 10:00:00.120.
    std::vector<Frame> forward;
    for (int i = 3; i < 50; ++i) forward.push_back({1000 + i / 25, i % 25 * 40});
    PlayPacer pacer;
    const auto due = dueTimes(pacer, forward, 1);
    for (size_t i = 1; i < due.size(); ++i) EXPECT_EQ(due[i] - due[i - 1], 40) << i;

    std::vector<Frame> backward(forward.rbegin(), forward.rend());
    PlayPacer back;
    const auto dueBack = dueTimes(back, backward, -1);
    for (size_t i = 1; i < dueBack.size(); ++i) EXPECT_EQ(dueBack[i] - dueBack[i - 1], 40) << i;
}

TEST(PlayPacer, WithoutMillisecondsTheStatedRateSpreadsFramesUntilTheStampsTeachBetter) {
    // Four frames to each recorded second; the headers claim 5 frames a second.
    std::vector<Frame> frames;
    for (int i = 0; i < 16; ++i) frames.push_back({500 + i / 4, 0});
    PlayPacer pacer;
    const auto due = dueTimes(pacer, frames, 1, 5);
    // By the stated rate: 200 ms apart, the rest of the second waited out.
    EXPECT_EQ(due[1] - due[0], 200);
    EXPECT_EQ(due[4] - due[3], 400);
    // After a whole second of four frames: 250 ms apart.
    for (size_t i = 9; i < due.size(); ++i) EXPECT_EQ(due[i] - due[i - 1], 250) << i;
}

TEST(PlayPacer, RatesOfTheSpeeds) {
    const std::pair<int32_t, int> rates[] = {{1, 1},   {-1, 1},   {5, 4},   {-9, 8},
                                             {17, 16}, {-33, 32}, {65, 64}, {0, 1}};
    for (const auto& [speed, rate] : rates) EXPECT_EQ(PlayPacer::RateOf(speed), rate) << speed;
}

TEST(PlayPacer, GapsAndLateFramesOfTheLastSecondTakeNoExtraTime) {
    PlayPacer pacer;
    // A straggler of second 10 after 11 began, then an hour's gap, then the clock set back.
    const auto due =
        dueTimes(pacer, {{10, 0}, {11, 0}, {10, 0}, {11, 0}, {3611, 0}, {3612, 0}, {200, 0}}, 1);
    EXPECT_EQ(due, (std::vector<int64_t>{0, 1000, 1000, 1000, 2000, 3000, 4000}));
}

TEST(PlayPacer, AMachineTooSlowPlaysAsFastAsItCanWithoutRushingLater) {
    PlayPacer pacer;
    EXPECT_EQ(pacer.DueAt(100, 0, 65, 0, 0), 0);
    // Decoding took 3 s where 1 s was due: shown at once ...
    EXPECT_EQ(pacer.DueAt(165, 0, 65, 0, 3000), 3000);
    // ... and the next step keeps the rate from there.
    EXPECT_EQ(pacer.DueAt(230, 0, 65, 0, 3000), 3000 + 1015);
}

TEST(PlayPacer, ResetOrANewSpeedStartsANewRun) {
    PlayPacer pacer;
    EXPECT_EQ(pacer.DueAt(10, 0, 1, 0, 0), 0);
    EXPECT_EQ(pacer.DueAt(11, 0, 1, 0, 0), 1000);
    pacer.Reset();
    EXPECT_EQ(pacer.DueAt(50, 0, 1, 0, 1200), 1200);
    EXPECT_EQ(pacer.DueAt(51, 0, 1, 0, 1200), 2200);
    EXPECT_EQ(pacer.DueAt(50, 0, -1, 0, 1300), 1300);
    EXPECT_EQ(pacer.DueAt(49, 0, -1, 0, 1300), 2300);
}

} // namespace
