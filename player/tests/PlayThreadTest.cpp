// The play thread's passes, run by hand on a fake recording: command words, step counts,
// reports, repaint cadence, failure counting, export and pacing.
#include <gtest/gtest.h>

#include <playertest/PlayerTestSupport.h>

using namespace player;
using player_test::FakeFrame;
using player_test::FormHarness;

namespace {

// Builds a good frame for a source's script. Seconds below 60 come out as 07:08:ss on 2024/05/06,
// so second 10 shows as "07:08:10", which is what the caption checks compare with.
FakeFrame frameOn(uint8_t channel, int second, const char* title = "") {
    FakeFrame frame;
    frame.channel = channel;
    frame.time = player_test::timeAt(second);
    frame.title = title;
    return frame;
}

// A step that fails: just the ok flag is cleared, so the rest of the frame stays at its defaults.
FakeFrame failedFrame() {
    FakeFrame frame;
    frame.ok = false;
    return frame;
}

// Frames of recorded seconds 10, 11, 12 ..., perSecond of each, on channel 0.
std::deque<FakeFrame> secondsOfFrames(int firstSecond, int seconds, int perSecond,
                                      int direction = 1) {
    std::deque<FakeFrame> frames;
    // All frames of one second carry the same second, so nothing but the pacer can spread them.
    // For example (10, 6, 4) gives 24 frames, four each for seconds 10 to 15; a direction of -1
    // counts the seconds down instead.
    for (int s = 0; s < seconds; ++s)
        for (int f = 0; f < perSecond; ++f)
            frames.push_back(frameOn(0, firstSecond + direction * s));
    return frames;
}

// The clock at each paint of the single view, after `frames` play cycles.
std::vector<int64_t> paintTimesOfPlay(FormHarness& h, int frames) {
    // A Status[2] of 0 marks a channel that has video. It is set by hand because no step has
    // reported channel 0 yet, and the click then brings up the single view, the one split in which
    // each played frame is painted.
    h.form->ChannelTable[0].Status[2] = 0;
    h.form->ChannelClick(0);
    // Paints made by the click itself must not count, or the times would no longer match the
    // frames one to one.
    h.paintTimes.clear();
    h.cycles(frames);
    return h.paintTimes;
}

// Opening alone must start playback, with no press of Play. At 1X one cycle makes one step of one
// frame, the relation the other tests rely on when they turn cycles into frames.
TEST(PlayThread, OpeningStartsPlaybackAt1X) {
    FormHarness h;
    auto& source = h.open();
    EXPECT_EQ(h.form->FileOpen.load(), 1);
    EXPECT_EQ(h.form->Playing.load(), 1);
    EXPECT_EQ(h.form->PlayCommand.load(), kCommandPlay);
    EXPECT_EQ(source.Speed.load(), 1);
    EXPECT_EQ(h.form->StaticTextSpeed.Caption, "1X");
    EXPECT_TRUE(h.skin.latches[skin::kEntryPlay]);
    h.cycles(3);
    EXPECT_EQ(source.steps, (std::vector<int>{1, 1, 1}));
}

TEST(PlayThread, StopAt16XMakesTwoForwardStepsAndShowsTheLast) {
    FormHarness h;
    auto& source = h.open();
    // Speed holds the frames moved by a step, not the rate: 17 is played as 16X. Stop must drop
    // this stride, so the steps below are 1 and 1 instead of 17.
    source.Speed = 17;
    source.script = {frameOn(2, 10, "first"), frameOn(3, 11, "second")};
    h.form->StopClick();
    EXPECT_EQ(h.form->Playing.load(), 0);
    EXPECT_EQ(h.form->StaticTextSpeed.Caption, "1X");
    // Two cycles would be enough for the two steps. The spare ones show that nothing moves once
    // the command has gone back to kCommandNone.
    h.cycles(4);
    EXPECT_EQ(source.steps, (std::vector<int>{1, 1}));
    EXPECT_EQ(h.form->PlayCommand.load(), kCommandNone);
    EXPECT_EQ(source.Speed.load(), 0);
    EXPECT_EQ(h.form->ChannelTable[2].Title, "first");
    // The picture shows the last step, so the captions and the channel table report it too.
    EXPECT_EQ(h.form->ChannelTable[3].Title, "second");
    EXPECT_EQ(h.form->StaticTextTime.Caption, "07:08:11");
}

// A command with a step count of n makes n + 1 steps of one frame, one in a cycle: a single step
// for the first frame, two for Stop and 18 for the 3 x 3 split.
TEST(PlayThread, StepCommandsMakeCountPlusOneSteps) {
    struct Case {
        void (TKRMMainForm::*handler)();
        std::vector<int> steps;
        int firstFrameSeeks;
        size_t positionSeeks;
    };
    const Case cases[] = {
        {&TKRMMainForm::StopClick, {1, 1}, 0, 0},
        {&TKRMMainForm::BackwardEndClick, {1}, 1, 0},
        {&TKRMMainForm::Division9Click, std::vector<int>(18, 1), 0, 0},
    };
    for (const Case& c : cases) {
        FormHarness h;
        auto& source = h.open();
        // Pausing first keeps the steps of normal playback out of the recorded list, so what is
        // left comes from the command.
        h.form->PlayClick(); // pause
        ASSERT_EQ(h.form->Playing.load(), 0);
        (h.form.get()->*c.handler)();
        // More cycles than the longest case needs (18), so a command that failed to end would show
        // up as extra steps.
        h.cycles(25);
        EXPECT_EQ(source.steps, c.steps);
        EXPECT_EQ(source.firstFrameSeeks, c.firstFrameSeeks);
        EXPECT_EQ(source.positionSeeks.size(), c.positionSeeks);
    }
}

// The script starts at second 20, so the expected time tells which frame was shown last: 20 for
// the first frame, 21 after Stop's two steps, and 20 + frames - 1 for the last frame, which is 24
// for 5 frames and 40 for 21. The 21 frames have to be used up in ten cycles, so going to the last
// frame takes several steps in one pass.
TEST(PlayThread, FirstAndLastFrameShowTheEndsAndPaintOnceInEverySplit) {
    struct Case {
        void (TKRMMainForm::*split)();
        void (TKRMMainForm::*command)();
        int frames;            // good frames before the recording ends
        const char* shownTime; // the time the captions end on
    };
    const Case cases[] = {
        {&TKRMMainForm::Division16Click, &TKRMMainForm::BackwardEndClick, 5, "07:08:20"},
        {&TKRMMainForm::Division9Click, &TKRMMainForm::ForwardEndClick, 5, "07:08:24"},
        {&TKRMMainForm::Division4Click, &TKRMMainForm::ForwardEndClick, 21, "07:08:40"},
        {&TKRMMainForm::Division16Click, &TKRMMainForm::StopClick, 5, "07:08:21"},
    };
    for (const Case& c : cases) {
        FormHarness h;
        auto& source = h.open();
        (h.form.get()->*c.split)();
        h.form->PlayClick(); // pause
        h.cycles(30);        // the split's own steps
        source.script = secondsOfFrames(20, c.frames, 1);
        // Once the script is used up each step fails, which stands for the end of the recording.
        source.fallback.ok = false;
        h.paints = 0;
        (h.form.get()->*c.command)();
        h.cycles(10);
        // The captions are copied by the paint: the last paint came after the last step.
        EXPECT_EQ(h.form->StaticTextTime.Caption, c.shownTime);
        EXPECT_GE(h.paints, 1) << c.shownTime;
        // Going to either end must paint exactly once, even in the splits that skip paints while
        // playing. Stop shows two steps, so for it just the lower limit of one paint is checked.
        if (c.command != &TKRMMainForm::StopClick) {
            EXPECT_EQ(h.paints, 1) << c.shownTime;
        }
        EXPECT_EQ(h.form->PlayCommand.load(), kCommandNone);
    }
}

// The target lies two frame lengths before LastFramePos. Here 1000 - 2 * 800 would be negative, so
// it is held at 0; with 100000 it is 98400. The seek is made by the click itself, which is why no
// cycle is run before the checks.
TEST(PlayThread, ForwardEndTargetIsClampedAtZero) {
    FormHarness h;
    auto& source = h.open();
    source.LastFramePos = 1000;
    source.FrameLength = 800;
    h.form->ForwardEndClick();
    ASSERT_EQ(source.positionSeeks.size(), 1u);
    EXPECT_EQ(source.positionSeeks[0], 0u);
    source.LastFramePos = 100000;
    h.form->ForwardEndClick();
    EXPECT_EQ(source.positionSeeks[1], 100000u - 1600u);
}

TEST(PlayThread, StepCommandWhileSpeedIsZeroShowsTheFrameItMovedTo) {
    FormHarness h;
    auto& source = h.open();
    h.form->PlayClick(); // pause: speed 0
    source.script = {frameOn(4, 10, "moved")};
    h.form->BackPlayClick(); // speed 0 because paused
    h.cycles(4);
    EXPECT_EQ(source.steps.size(), 0u); // 13 plays only while playing
    // A count of 0 asks for one step. Command and speed are set directly so that the step runs
    // with a speed of 0, and it must still move, report and paint.
    h.form->StepCount = 0;
    h.form->PlayCommand = kCommandStepForward;
    source.Speed = 0;
    h.paints = 0;
    h.cycles(1);
    EXPECT_EQ(source.steps.size(), 1u);
    // The picture moved, so the captions and the channel table follow it.
    EXPECT_EQ(h.form->ChannelTable[4].Title, "moved");
    EXPECT_EQ(h.form->StaticTextTime.Caption, "07:08:10");
    EXPECT_EQ(h.paints, 1);
}

TEST(PlayThread, EveryChannelAStepDrewIsReportedAsHavingVideo) {
    // Two cameras in the two fields of one frame: the step stamps the last field's channel,
    // and the other field's channel must show too.
    FormHarness h;
    auto& source = h.open();
    FakeFrame frame = frameOn(5, 10, "bottom");
    // Bit n stands for channel n, so this mask is 4 + 32 = 36. The frame's own channel is 5, which
    // means channel 2 can be learned from the mask alone.
    frame.stepChannels = (1u << 2) | (1u << 5);
    source.script = {frame};
    h.cycles(1);
    EXPECT_EQ(h.form->ChannelTable[5].Status[2], 0);
    EXPECT_EQ(h.form->ChannelTable[2].Status[2], 0);
    EXPECT_EQ(h.form->ChannelTable[3].Status[2], 1) << "a channel the step did not draw";
}

// No recording is opened here. The command must still be cleared, or it would stay pending and run
// when a file is opened later, and the speed must stay 0.
TEST(PlayThread, StepCommandsNeedAnOpenRecording) {
    FormHarness h;
    h.form->Division4Click();
    h.cycles(20);
    EXPECT_EQ(h.form->PlayCommand.load(), kCommandNone);
    EXPECT_EQ(h.form->ActiveImageData->Speed.load(), 0);
}

TEST(PlayThread, RepaintCadenceFollowsTheSplitAndTheDisplay) {
    struct Case {
        void (TKRMMainForm::*split)();
        bool displayOn;
        int paints;
    };
    // 40 frames: every frame in the single view, every second in 2 x 2 and 3 x 3, every fourth
    // in 4 x 4; with the display off one in ten of those.
    const Case cases[] = {
        {nullptr, true, 40},
        {&TKRMMainForm::Division4Click, true, 20},
        {&TKRMMainForm::Division9Click, true, 20},
        {&TKRMMainForm::Division16Click, true, 10},
        {nullptr, false, 4},
        {&TKRMMainForm::Division4Click, false, 2},
        {&TKRMMainForm::Division16Click, false, 1},
    };
    for (const Case& c : cases) {
        FormHarness h;
        auto& source = h.open();
        // No script is set, so all 40 steps return this fallback frame.
        source.fallback.status[2] = 0;
        if (c.split) {
            (h.form.get()->*c.split)();
        } else {
            h.form->ChannelTable[0].Status[2] = 0;
            h.form->ChannelClick(0);
        }
        h.form->DisplayOn = c.displayOn ? 1 : 0;
        // Clearing the count after the split and display settings leaves out their own paints, so
        // the 40 cycles alone are measured.
        h.paints = 0;
        h.cycles(40);
        EXPECT_EQ(h.paints, c.paints)
            << "split " << h.form->SplitSide.load() << " display " << c.displayOn;
    }
}

// With the display off most frames are not painted, so the captions cannot wait for a paint: they
// must be right after a single cycle.
TEST(PlayThread, DisplayOffStillUpdatesTheCaptionsEveryFrame) {
    FormHarness h;
    auto& source = h.open();
    h.form->DisplayOn = 0;
    source.script = {frameOn(0, 10)};
    h.cycles(1);
    EXPECT_EQ(h.form->StaticTextTime.Caption, "07:08:10");
    EXPECT_EQ(h.form->StaticTextDate.Caption, "2024/05/06");
}

TEST(PlayThread, ImplausibleTimesKeepTheCaptions) {
    const platform::SYSTEMTIME bad[] = {
        {1900, 5, 0, 6, 7, 8, 9, 0},
        {5000, 5, 0, 6, 7, 8, 9, 0},
        {2024, 0, 0, 6, 7, 8, 9, 0},
        {2024, 2, 0, 30, 7, 8, 9, 0}, // plausible but no such day
    };
    for (const auto& time : bad) {
        FormHarness h;
        auto& source = h.open();
        // A good frame first gives the captions a known 07:08:10. The bad times all say 07:08:09,
        // one second off, so a time wrongly accepted changes the text.
        source.script = {frameOn(0, 10)};
        h.cycles(1);
        FakeFrame frame = frameOn(0, 0);
        frame.time = time;
        source.script = {frame};
        h.cycles(1);
        EXPECT_EQ(h.form->TimeText, "07:08:10");
    }
}

// Each cycle makes one failing step, so 101 cycles sit exactly on the limit and the next one
// passes it. The count must then be 0 again, so that a later Play starts with the full allowance.
TEST(PlayThread, The102ndConsecutiveFailureRewindsAndStops) {
    FormHarness h;
    auto& source = h.open();
    source.fallback.ok = false;
    h.cycles(101);
    EXPECT_EQ(h.form->Playing.load(), 1);
    EXPECT_EQ(source.firstFrameSeeks, 0);
    h.cycles(1);
    EXPECT_EQ(h.form->Playing.load(), 0);
    EXPECT_EQ(source.firstFrameSeeks, 1);
    EXPECT_EQ(h.skin.normal.back(), skin::kEntryPlay);
    EXPECT_EQ(h.form->Thread().FailureCount(), 0);
}

// There are 300 failures in all, far more than the limit, but a good frame after each 100 clears
// the count. The 303 cycles are three rounds of 101 steps.
TEST(PlayThread, ScatteredFailuresNeverRewind) {
    FormHarness h;
    auto& source = h.open();
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 100; ++i) source.script.push_back(failedFrame());
        source.script.push_back(frameOn(0, 10));
    }
    h.cycles(303);
    EXPECT_EQ(h.form->Playing.load(), 1);
    EXPECT_EQ(source.firstFrameSeeks, 0);
}

TEST(PlayThread, FailureAfterPlayingWasClearedIsNotCounted) {
    FormHarness h;
    auto& source = h.open();
    source.fallback.ok = false;
    // As the ".dvr" source does when a backward step reaches the start of the file.
    source.duringStep = [&] { h.form->ClearPlaying(); };
    h.cycles(1);
    EXPECT_EQ(h.form->Thread().FailureCount(), 0);
    EXPECT_EQ(h.skin.normal.back(), skin::kEntryPlay);
    EXPECT_EQ(source.firstFrameSeeks, 0);
}

// A split of n pictures exports channels 0 to n - 1, so in 2 x 2 channel 3 is written and channel
// 4 is not, even when it is selected. The channel must also be selected and the step must have
// succeeded.
TEST(PlayThread, OnlySuccessfulStepsOfChannelsInTheSplitAreExported) {
    struct Case {
        void (TKRMMainForm::*split)();
        uint8_t channel;
        bool selected;
        bool ok;
        bool exported;
    };
    const Case cases[] = {
        {&TKRMMainForm::Division16Click, 9, true, true, true},
        {&TKRMMainForm::Division16Click, 9, false, true, false},
        {&TKRMMainForm::Division16Click, 9, true, false, false},
        {&TKRMMainForm::Division4Click, 3, true, true, true},
        {&TKRMMainForm::Division4Click, 4, true, true, false},
        {&TKRMMainForm::Division9Click, 8, true, true, true},
        {&TKRMMainForm::Division9Click, 9, true, true, false},
    };
    for (const Case& c : cases) {
        FormHarness h;
        auto& source = h.open();
        (h.form.get()->*c.split)();
        // The selection table is indexed by channel + 1, so channel 9 is entry 10.
        h.form->ExportChannels[size_t(c.channel) + 1] = c.selected;
        h.form->Exporting = 1;
        FakeFrame frame = frameOn(c.channel, 10);
        frame.ok = c.ok;
        source.script = {frame};
        h.cycles(1);
        EXPECT_EQ(source.exported.size(), c.exported ? 1u : 0u) << int(c.channel);
    }
}

TEST(PlayThread, ExportGrowsTheRedBarFromTheProgressBar) {
    FormHarness h;
    auto& source = h.open();
    h.form->ProgressBarTime = {.Position = 0, .Max = 10, .Left = 20, .Width = 200};
    h.form->Shape1.Left = 20;
    // The progress bar counts in units of 65536 bytes, so this file position stands for bar
    // position 5.
    source.FilePos = 5 << 16;
    h.form->Exporting = 1;
    h.form->ExportChannels[1] = 1;
    source.script = {frameOn(0, 10)};
    h.cycles(1); // the step, its repaint (which moves the progress bar), then the bar
    const int position = h.form->ProgressBarTime.Position;
    EXPECT_EQ(position, int((source.FilePos) >> 16));
    // The red bar ends 3 pixels past the progress bar's own mark. At position 5 of 10 that is 5 *
    // 200 / 10 = 100, plus the left edge 20 and the 3, less the bar's own left edge 20: a width of
    // 103.
    EXPECT_EQ(h.form->Shape1.Width, position * 200 / 10 + 20 + 3 - 20);
}

TEST(PlayThread, At1XEachRecordedSecondTakesOneSecondWithItsFramesSpread) {
    FormHarness h;
    auto& source = h.open();
    source.script = secondsOfFrames(10, 6, 4);
    const auto times = paintTimesOfPlay(h, 24);
    ASSERT_EQ(times.size(), 24u);
    // The first two seconds teach the pacer how many frames a second holds; from then on
    // the four frames of a second are 250 ms apart.
    EXPECT_EQ(times[23] - times[0], 5 * 1000 + 750);
    // Frames 0 to 7 are the two learning seconds, so the gap between frames 8 and 9 is the first
    // one checked for an even 250 ms.
    for (size_t i = 9; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 250) << i;
    for (int second = 0; second < 6; ++second)
        EXPECT_EQ(times[size_t(second) * 4] - times[0], second * 1000) << second;
}

// A step of 5 frames covers 5 recorded seconds here and plays at 4X, so it lasts 5000 / 4 = 1250
// ms. At 65 frames and 64X it is 65000 / 64, cut to 1015 ms by the integer division, hence the
// tolerance of 1 ms.
TEST(PlayThread, BackwardAndFastPlaybackKeepTheirRate) {
    struct Case {
        int32_t speed;       // frames per step
        int direction;       // of the recorded times
        int64_t wallPerStep; // one frame a recorded second: |speed| seconds per step at rate n
    };
    const Case cases[] = {{-1, -1, 1000},
                          {5, 1, 5000 / 4},
                          {-5, -1, 5000 / 4},
                          {65, 1, 65000 / 64},
                          {-65, -1, 65000 / 64}};
    for (const Case& c : cases) {
        FormHarness h;
        auto& source = h.open();
        source.script.clear();
        // Starting at second 1000 leaves room to count down: five steps of 65 back end at 675.
        for (int step = 0; step < 6; ++step)
            source.script.push_back(frameOn(0, 1000 + c.direction * step * std::abs(c.speed)));
        source.Speed = c.speed;
        const auto times = paintTimesOfPlay(h, 6);
        ASSERT_EQ(times.size(), 6u);
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_NEAR(double(times[i] - times[i - 1]), double(c.wallPerStep), 1.0)
                << c.speed << " " << i;
    }
}

// Each change is made after three paced frames of seconds 50 to 52. The frames that follow go back
// to seconds 5 to 8, so they keep their pace only if nothing of the earlier run holds them up or
// hurries them.
TEST(PlayThread, EveryChangeOfDirectionPositionOrFileStartsANewPacedRun) {
    using Handler = void (*)(FormHarness&);
    const std::pair<const char*, Handler> changes[] = {
        {"backward and forward again",
         [](FormHarness& h) {
             h.form->BackwardClick();
             h.cycles(1);
             h.form->ForwardClick();
         }},
        {"first frame and play",
         [](FormHarness& h) {
             h.form->BackwardEndClick();
             h.cycles(2);
             h.form->PlayClick();
         }},
        {"last frame and play",
         [](FormHarness& h) {
             h.form->ForwardEndClick();
             h.cycles(2);
             h.form->PlayClick();
         }},
        {"split",
         [](FormHarness& h) {
             h.form->Division4Click();
             h.form->ChannelClick(0);
         }},
        {"new file",
         [](FormHarness& h) {
             h.form->HaltPlayback();
             h.open("other.dvr");
         }},
    };
    for (const auto& [name, change] : changes) {
        FormHarness h;
        auto& first = h.open();
        first.script = secondsOfFrames(50, 3, 1);
        paintTimesOfPlay(h, 3);
        first.fallback.ok = false; // the recording's end
        change(h);
        // Earlier recorded seconds than before: each still lasts one wall-clock second.
        h.source().script = secondsOfFrames(5, 4, 1);
        // The source is asked for again through the harness because the new file case has replaced
        // the first one.
        h.source().fallback.ok = false;
        h.paintTimes.clear();
        h.cycles(4);
        ASSERT_EQ(h.paintTimes.size(), 4u) << name;
        // Four frames of one second each have three gaps between them, which makes 3000 ms.
        EXPECT_EQ(h.paintTimes[3] - h.paintTimes[0], 3000) << name;
    }
}

// The six frames cover three recorded seconds, which would need waits if they were played. While
// exporting, the thread must step on without a single paced wait.
TEST(PlayThread, ExportingIsNotPaced) {
    FormHarness h;
    auto& source = h.open();
    h.form->Exporting = 1;
    source.script = secondsOfFrames(10, 3, 2);
    h.cycles(6);
    EXPECT_EQ(h.clock.pacedWaits.load(), 0);
}

} // namespace
