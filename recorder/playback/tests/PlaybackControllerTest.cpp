/*
 * Exercises the playback controller without a real window, then the stamp text of the frame
 * grabber on its own. Each controller test builds a Rig, lets OnInitDialog open a channel, drives
 * the On... handlers as a user would, and reads the outcome from the slider, the view, the
 * recorded message boxes and the files written. Dialog paths and answers are queued on the rig
 * before the handler that asks for them. Comparing rig.grabbed() with rig.pos() shows that the
 * picture follows the slider.
 */
#include "recorder/PellumTexts.h"
#include <recordertest/PlaybackRig.h>
#include <recordertest/RiffReader.h>

#include <gtest/gtest.h>

#include <tuple>

using namespace recorder;
using namespace recorder::test;

TEST(PlaybackController, OpeningAChannelShowsFrameZeroWithTheWholeRangeSelected) {
    Rig rig;
    rig.controller.OnInitDialog();
    const auto& entries = rig.controller.GetChannelEntries();
    // Sixteen channels and the closing entry for a file of the user's choice.
    ASSERT_EQ(entries.size(), 17u);
    EXPECT_EQ(entries[0], "(01)cam1");
    EXPECT_EQ(entries[15], "(16)cam16");
    EXPECT_EQ(entries[16], "Other File ...");
    EXPECT_EQ(rig.controller.GetSpeedEntries(),
              (std::vector<std::string>{"1 X", "2 X", "4 X", "8 X", "16 X"}));
    // Entries count from zero, so entry 2 is the third channel; the name cam3 and the output name
    // chl03 below follow from it.
    EXPECT_EQ(rig.controller.GetChannelEntry(), 2);
    EXPECT_TRUE(rig.controller.ArePlaybackControlsEnabled());
    const PlaybackSlider& slider = rig.controller.GetSlider();
    EXPECT_EQ(slider.min, 0);
    // Positions are inclusive frame numbers: the rig's default recording ends at frame 19, so it
    // holds twenty frames.
    EXPECT_EQ(slider.max, 19);
    EXPECT_EQ(slider.pos, 0);
    EXPECT_EQ(slider.selStart, 0);
    EXPECT_EQ(slider.selEnd, 19);
    EXPECT_EQ(rig.grabbed(), 0);
    EXPECT_EQ(rig.view.GetName(), "cam3");
    EXPECT_EQ(rig.controller.GetPlayer().GetGrabber().GetWidth(), 32) << "the window decoded it";
    EXPECT_EQ(rig.controller.GetOutputText(), "C:\\chl03.avi");
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(PlaybackController, PlayAt4XStepsByFourThenHoldsTheLastFrame) {
    Rig rig;
    rig.controller.OnInitDialog();
    rig.controller.OnHScroll(10);
    // Speed entry 2 is "4 X". From 10 the ticks give 14 and 18; the next would be 22 and is held
    // at 19.
    rig.controller.OnSelchangeSpeed(2);
    rig.controller.OnPlay();
    std::vector<int> seen;
    // Three ticks reach the end; the other two show that the position stays there.
    for (int tick = 0; tick < 5; ++tick) {
        rig.loop.advanceBy(PlaybackController::kPlayTimerMs);
        seen.push_back(rig.pos());
        EXPECT_EQ(rig.grabbed(), rig.pos());
    }
    EXPECT_EQ(seen, (std::vector<int>{14, 18, 19, 19, 19}));
    EXPECT_TRUE(rig.controller.IsPlaying()) << "the timer keeps running at the end";
    // Stop goes back to frame 0, whereas pause keeps the position.
    rig.controller.OnStop();
    EXPECT_FALSE(rig.controller.IsPlaying());
    EXPECT_EQ(rig.pos(), 0);
    EXPECT_EQ(rig.grabbed(), 0);
}

TEST(PlaybackController, SpeedChangeTakesEffectAtTheNextTickAndPauseKeepsThePosition) {
    Rig rig;
    rig.controller.OnInitDialog();
    rig.controller.OnPlay();
    // One millisecond short of the period, so no tick has fired yet.
    rig.loop.advanceBy(32);
    EXPECT_EQ(rig.pos(), 0) << "33 ms period";
    rig.loop.advanceBy(1);
    EXPECT_EQ(rig.pos(), 1);
    // Entry 1 is "2 X". The position stays at 1 until the running period ends and then goes to 3,
    // in one step of two.
    rig.controller.OnSelchangeSpeed(1);
    rig.loop.advanceBy(33);
    EXPECT_EQ(rig.pos(), 3);
    rig.controller.OnPause();
    // Long enough for about thirty ticks, so a timer still running would show.
    rig.loop.advanceBy(1000);
    EXPECT_EQ(rig.pos(), 3);
    EXPECT_EQ(rig.grabbed(), 3);
}

TEST(PlaybackController, NextPrevAndSliderShowTheFrameOfThePosition) {
    // Each row starts at a frame, calls one handler through a member pointer and names the frame
    // expected afterwards. The last two rows step against the ends of the range, where the
    // position must stay.
    struct Row {
        const char* name;
        int from;
        void (PlaybackController::*step)();
        int to;
    } rows[] = {
        {"next", 7, &PlaybackController::OnNext, 8},
        {"prev", 7, &PlaybackController::OnPrev, 6},
        {"next at the end", 19, &PlaybackController::OnNext, 19},
        {"prev at the start", 0, &PlaybackController::OnPrev, 0},
    };
    for (const Row& row : rows) {
        Rig rig;
        rig.controller.OnInitDialog();
        rig.controller.OnHScroll(row.from);
        // Checked before the step as well, so a failure to reach the starting frame is not taken
        // for a failure of the step.
        EXPECT_EQ(rig.grabbed(), row.from) << row.name;
        (rig.controller.*row.step)();
        EXPECT_EQ(rig.pos(), row.to) << row.name;
        EXPECT_EQ(rig.grabbed(), row.to) << row.name;
    }
    Rig rig;
    rig.controller.OnInitDialog();
    // Far beyond the last frame: the position is cut to 19 and the picture shown is that of frame
    // 19, not of the number asked for.
    rig.controller.OnHScroll(500);
    EXPECT_EQ(rig.pos(), 19) << "a slider never leaves its range";
    EXPECT_EQ(rig.grabbed(), 19);
}

// With one frame the slider's range is 0 to 0, which still counts as playable. Next, previous and
// three play ticks (100 ms at 33 ms each) must all stay at 0.
TEST(PlaybackController, SingleFrameRecordingOpensAndNothingMoves) {
    Rig rig(Rig::pictures(1));
    rig.controller.OnInitDialog();
    EXPECT_TRUE(rig.controller.ArePlaybackControlsEnabled());
    EXPECT_EQ(rig.controller.GetSlider().max, 0);
    rig.controller.OnNext();
    rig.controller.OnPrev();
    rig.controller.OnPlay();
    rig.loop.advanceBy(100);
    EXPECT_EQ(rig.pos(), 0);
    EXPECT_EQ(rig.grabbed(), 0);
}

TEST(PlaybackController, RecordingsThatCannotPlayLeaveTheControlsOff) {
    // The expected messages tell the cases apart: a missing or foreign file is refused silently,
    // and only a recording without frames is reported.
    struct Row {
        const char* name;
        std::function<void(Rig&)> setUp;
        std::vector<std::string> messages;
    } rows[] = {
        {"missing file",
         [](Rig& r) { setFieldText(r.channels[2].FilePath, r.dir.file("none.dbt")); },
         {}},
        {"not a recording",
         [](Rig& r) { writeBytes(r.recording(), std::vector<uint8_t>(30000, 7)); },
         {}},
        {"no frames",
         [](Rig& r) {
             CDbtFile file;
             // A failed ASSERT returns from this lambda only; the test body goes on with the row.
             ASSERT_TRUE(file.CreateNew(r.recording(), 1 << 20));
             file.CloseWrite();
         },
         {texts::kNoFramesRecorded}},
    };
    for (const Row& row : rows) {
        Rig rig;
        // Must come before OnInitDialog, which opens the channel whose record or file is changed
        // here.
        row.setUp(rig);
        rig.controller.OnInitDialog();
        EXPECT_FALSE(rig.controller.ArePlaybackControlsEnabled()) << row.name;
        EXPECT_FALSE(rig.controller.GetPlayer().IsOpen()) << row.name;
        EXPECT_FALSE(rig.view.IsSetUp()) << row.name;
        std::vector<std::string> shown;
        for (const auto& box : rig.messages.shown) shown.push_back(box.text);
        EXPECT_EQ(shown, row.messages) << row.name;
    }
}

TEST(PlaybackController, OtherFileAsksForADbtAndCancelLeavesNothingOpen) {
    Rig rig;
    rig.controller.OnInitDialog();
    rig.files.setNextCancel();
    // Taken after the channel is open, so a higher count later can only come from the selection of
    // the other file.
    const int draws = rig.view.draws;
    rig.controller.OnSelchangeChannel(PlaybackController::kOtherFileEntry);
    ASSERT_EQ(rig.files.requests.size(), 1u);
    const platform::FileDialogRequest& request = rig.files.requests[0];
    EXPECT_EQ(request.mode, platform::FileDialogRequest::Mode::Open);
    EXPECT_EQ(request.defaultExtension, "dbt");
    EXPECT_EQ(request.filter, "DBT Files (*.dbt)|*.dbt|All Files (*.*)|*.*||");
    EXPECT_TRUE(request.fileMustExist);
    EXPECT_FALSE(rig.controller.ArePlaybackControlsEnabled());
    EXPECT_FALSE(rig.controller.GetPlayer().IsOpen());
    // As for a channel whose file is missing: the entry's name over no picture.
    EXPECT_EQ(rig.view.GetName(), "Other File");
    EXPECT_FALSE(rig.view.GetPicture().isValid());
    EXPECT_FALSE(rig.view.IsSetUp());
    EXPECT_GT(rig.view.draws, draws) << "channel 3's picture is drawn over";
    // Nor channel 3's frame range or render selection on the slider.
    const PlaybackSlider& slider = rig.controller.GetSlider();
    EXPECT_EQ(std::make_tuple(slider.min, slider.max, slider.pos), std::make_tuple(0, 0, 0));
    EXPECT_EQ(rig.controller.GetSelection(), std::make_pair(0, 0));

    // Choosing the same entry again asks again, so a cancelled dialog can be retried.
    rig.files.setNextPath(rig.recording());
    rig.controller.OnSelchangeChannel(PlaybackController::kOtherFileEntry);
    EXPECT_TRUE(rig.controller.ArePlaybackControlsEnabled());
    EXPECT_EQ(rig.view.GetName(), "Other File");
    // The entry at index 16 is numbered from one in the output name, hence 17.
    EXPECT_EQ(rig.controller.GetOutputText(), "C:\\chl17.avi");
    EXPECT_EQ(rig.grabbed(), 0);
}

TEST(PlaybackController, OtherFileWhosePathDoesNotFitTheRecordIsRefused) {
    Rig rig;
    rig.controller.OnInitDialog();
    // The first 259 characters name the recording itself: cutting the path would open it.
    std::string longPath = rig.recording();
    // The slash and the filler bring the path to 301 characters whatever the length of the rig's
    // directory. The recording's own path must not exceed 300, or the unsigned subtraction wraps.
    longPath += "/" + std::string(300 - longPath.size(), 'x');
    rig.files.setNextPath(longPath);
    rig.controller.OnSelchangeChannel(PlaybackController::kOtherFileEntry);
    EXPECT_FALSE(rig.controller.ArePlaybackControlsEnabled());
    // ASSERT rather than EXPECT, because the next line indexes the first message.
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, texts::kPathTooLong);
}

TEST(PlaybackController, OutputFileOffersTheChannelNameAndSelectionFollowsThePosition) {
    Rig rig;
    rig.controller.OnInitDialog();
    rig.files.setNextPath("/tmp/clip.avi");
    rig.controller.OnOutputFile();
    const platform::FileDialogRequest& request = rig.files.requests.at(0);
    EXPECT_EQ(request.mode, platform::FileDialogRequest::Mode::Save);
    EXPECT_EQ(request.fileName, "chl03");
    EXPECT_EQ(request.defaultExtension, "avi");
    EXPECT_EQ(request.filter, "AVI Files (*.avi)|*.avi|All Files (*.*)|*.*||");
    EXPECT_FALSE(request.overwritePrompt) << "Render Now asks, not the dialog";
    EXPECT_EQ(rig.controller.GetOutputText(), "/tmp/clip.avi");

    // The end is set at 12 and then the start at 15. Each call takes the current slider position
    // and leaves the other mark alone.
    rig.controller.OnHScroll(12);
    rig.controller.OnSelEnd();
    rig.controller.OnHScroll(15);
    rig.controller.OnSelStart();
    EXPECT_EQ(rig.controller.GetSelection(), std::make_pair(15, 12)) << "no order is enforced";
    rig.controller.SetOutputText(rig.dir.file("never.avi"));
    // With the start behind the end there is nothing to render, and no file is created.
    rig.controller.OnRenderNow();
    EXPECT_FALSE(std::filesystem::exists(rig.dir.file("never.avi")));
}

// Every render that would replace a file asks, once, whether the name was chosen or typed: a
// second render into the file of the first is asked about too.
TEST(PlaybackController, ExistingOutputIsAskedAboutAtEveryRender) {
    Rig rig(Rig::pictures(3));
    rig.controller.OnInitDialog();
    const std::string out = rig.dir.file("out.avi");
    // Three bytes stand in for an earlier file; a size above three after the render shows that it
    // was replaced.
    writeBytes(out, {1, 2, 3});
    rig.files.setNextPath(out);
    rig.controller.OnOutputFile();
    // Answers the first question only. The renders in the loop get the default answer, so the file
    // must keep its bytes.
    rig.messages.setNextAnswer(platform::IDYES);
    rig.controller.OnRenderNow();
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].caption, "Playback");
    EXPECT_EQ(rig.messages.shown[0].text, out + " already exists.\nDo you want to replace it?");
    EXPECT_GT(readBytes(out).size(), 3u);
    const std::vector<uint8_t> rendered = readBytes(out);
    // The first pass keeps the name chosen in the dialog, the second sets the same name as typed
    // text.
    for (const bool typed : {false, true}) {
        // Cleared so that the count below covers this render alone.
        rig.messages.shown.clear();
        if (typed) rig.controller.SetOutputText(out);
        rig.controller.OnRenderNow(); // Enter on the question: No
        ASSERT_EQ(rig.messages.shown.size(), 1u) << typed;
        EXPECT_EQ(rig.messages.shown[0].text, out + " already exists.\nDo you want to replace it?");
        EXPECT_EQ(readBytes(out), rendered) << typed;
    }
}

// The size changes after the fifth picture, so the render must start a second file there, named
// with "-01" before the extension.
TEST(PlaybackController, RenderWritesTheSelectionIntoOnePartPerPictureSize) {
    std::vector<std::vector<uint8_t>> pictures;
    for (int n = 0; n < 10; ++n)
        pictures.push_back(n < 5 ? testJpeg(64, 48, unsigned(n + 1))
                                 : testJpeg(48, 32, unsigned(n + 1)));
    Rig rig(pictures);
    rig.controller.OnInitDialog();
    std::vector<int> progress;
    std::vector<bool> inputDuringRender;
    // Runs once for each rendered frame, which makes it the place to look at the controller in
    // mid-render.
    rig.controller.ServeInput = [&] {
        progress.push_back(rig.pos());
        inputDuringRender.push_back(rig.controller.IsInputEnabled());
    };
    rig.controller.SetOutputText(rig.dir.file("out.avi"));
    rig.controller.OnRenderNow();
    EXPECT_EQ(progress, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << "the slider follows";
    EXPECT_EQ(inputDuringRender, std::vector<bool>(10, false));
    EXPECT_TRUE(rig.controller.IsInputEnabled());
    EXPECT_TRUE(rig.messages.shown.empty());

    const AviFile first = readAvi(readBytes(rig.dir.file("out.avi")));
    const AviFile second = readAvi(readBytes(rig.dir.file("out-01.avi")));
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(second.error, "");
    EXPECT_EQ(first.width, 64u);
    EXPECT_EQ(second.width, 48u);
    // Five pictures give ten index entries, as stamp texts are stored too. Entry 1 holds the first
    // picture's stamp and entry 9 of the second part that of the tenth picture, nine seconds
    // later. Reading them as C strings relies on a terminating zero in the data.
    ASSERT_EQ(first.index.size(), 10u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.index[1].bytes.data())),
              "2024/05/17 12:00:00");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(second.index[9].bytes.data())),
              "2024/05/17 12:00:09");
}

TEST(PlaybackController, RenderNeverOverwritesTheRecordingBeingPlayed) {
    Rig rig(Rig::pictures(3));
    rig.controller.OnInitDialog();
    const std::vector<uint8_t> before = readBytes(rig.recording());
    rig.controller.SetOutputText(rig.recording());
    rig.controller.OnRenderNow();
    EXPECT_EQ(readBytes(rig.recording()), before);
    // The single message is the refusal itself; the question about replacing a file is not asked.
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, texts::outputIsRecording(rig.recording()));
    EXPECT_TRUE(rig.controller.IsInputEnabled());
}

// Play is suspended while frames are rendered and resumes afterwards, even when the render was
// cancelled.
TEST(PlaybackController, RenderPausesPlayAndCancelEndsItWithAValidFile) {
    Rig rig;
    rig.controller.OnInitDialog();
    rig.controller.OnPlay();
    rig.controller.SetOutputText(rig.dir.file("out.avi"));
    int served = 0;
    rig.controller.ServeInput = [&] {
        EXPECT_FALSE(rig.controller.IsPlaying());
        // Cancelling during the third call still leaves three frames in the file: the frame in
        // hand is kept and the file is finished properly.
        if (++served == 3) {
            EXPECT_TRUE(rig.controller.CancelRender());
        }
    };
    rig.controller.OnRenderNow();
    EXPECT_FALSE(rig.controller.CancelRender()) << "nothing left to cancel";
    EXPECT_TRUE(rig.controller.IsPlaying());
    const AviFile avi = readAvi(readBytes(rig.dir.file("out.avi")));
    EXPECT_EQ(avi.error, "");
    EXPECT_EQ(avi.totalFrames, 3u);
}

// Fields too wide for their places are cut to all nines: 65535 becomes 9999, 300 and 100 become
// 99. A second of 61 fits two digits and stays, so the limit is the width, not the calendar.
TEST(FrameGrabber, StampTextIsAlwaysNineteenCharacters) {
    platform::SYSTEMTIME wild;
    wild.wYear = 65535;
    wild.wMonth = 300;
    wild.wDay = 7;
    wild.wHour = 100;
    wild.wMinute = 5;
    wild.wSecond = 61;
    EXPECT_EQ(grabberStampText(wild), "9999/99/07 99:05:61");
    EXPECT_EQ(grabberStampText(stampAt(4, 0, 3)), "2024/05/17 12:03:04");
}
