// Opening recordings: failure texts, decode buffers, the command line with its play list and
// the previous/next-file questions.
#include <gtest/gtest.h>
#include <readers/VIMAGE_JPEG.h>
#include <readers/VIMAGE_MPEG2.h>
#include <readers/VIMAGE_ZR611.h>

#include <fstream>
#include <functional>
#include <set>
#include <sys/stat.h>

#include <player/CommandLinePath.h>

#include <playertest/PlayerTestSupport.h>

using namespace player;
using player_test::FakeFrame;
using player_test::FormHarness;

namespace {

// The start time is judged before the end time, so {0, 0} gives the start text and the end text
// needs {1, 0}. With both times found and the read still failing, the header is blamed.
TEST(OpenRecording, ReadFileInfoFailuresSayWhichTimeWasMissing) {
    struct Case {
        uint8_t start;
        uint8_t end;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "Get Start time fault!!"},
        {0, 1, "Get Start time fault!!"},
        {1, 0, "Get End time fault!!"},
        {1, 1, "file header error!!"},
    };
    for (const Case& c : cases) {
        FormHarness h;
        // The hook sets up the fake source that the open will use, so it has to be in place before
        // OpenRecording is called.
        h.configure = [&](player_test::FakeFrameSource& s) {
            s.infoResult = false;
            s.startFound = c.start;
            s.endFound = c.end;
        };
        h.folder.touch("cam.dvr");
        EXPECT_FALSE(h.form->OpenRecording(h.folder.file("cam.dvr")));
        ASSERT_EQ(h.messages.shown.size(), 1u);
        EXPECT_EQ(h.messages.shown[0].text, c.text);
        EXPECT_EQ(h.messages.shown[0].caption, "Warning");
        EXPECT_EQ(h.form->FileOpen.load(), 1); // open but not playing
        EXPECT_EQ(h.form->Playing.load(), 0);
    }
}

// SIGTERM while the open's search runs: the search is told to stop and gives up; the program is
// closing, so no failure is reported.
TEST(OpenRecording, AStopSignalDuringTheSearchEndsItWithoutAMessage) {
    FormHarness h;
    bool stopSeen = false;
    h.configure = [&](player_test::FakeFrameSource& s) {
        // Asking before and after the flag is raised shows that the source sees the signal in the
        // middle of its search, not a state taken when the open began.
        s.duringInfo = [&] {
            // The left side of && covers a callback that was not set, as calling an empty
            // std::function throws.
            EXPECT_FALSE(s.StopRequested && s.StopRequested());
            h.stopSignalled = true;
            stopSeen = s.StopRequested && s.StopRequested();
        };
        // These results would otherwise bring up "Get Start time fault!!", so the empty message
        // list below shows that the stop is what keeps it back.
        s.infoResult = false;
        s.startFound = 0;
    };
    h.folder.touch("cam.dvr");
    EXPECT_FALSE(h.form->OpenRecording(h.folder.file("cam.dvr")));
    // This also proves that the hook ran; without it an open that failed earlier would pass the
    // test.
    EXPECT_TRUE(stopSeen);
    EXPECT_TRUE(h.messages.shown.empty());
}

TEST(OpenRecording, UnopenableFilesFailSilently) {
    FormHarness h;
    h.configure = [](player_test::FakeFrameSource& s) { s.openResult = false; };
    h.folder.touch("bad.dvr");
    EXPECT_FALSE(h.form->OpenRecording(h.folder.file("bad.dvr")));
    EXPECT_FALSE(h.form->OpenRecording(h.folder.file("missing.dvr")));
    // Only regular files open, whatever the source would say.
    h.configure = nullptr;
    // With the hook gone the fake source no longer refuses, so the form itself has to turn the
    // pipe and the folder away. A plain open of a pipe for reading would wait for a writer.
    ASSERT_EQ(::mkfifo(h.folder.file("pipe.dvr").c_str(), 0600), 0);
    EXPECT_FALSE(h.form->OpenRecording(h.folder.file("pipe.dvr")));
    std::filesystem::create_directory(h.folder.file("dir.dvr"));
    EXPECT_FALSE(h.form->OpenRecording(h.folder.file("dir.dvr")));
    EXPECT_TRUE(h.messages.shown.empty());
    // A refused open leaves nothing open, unlike a failed ReadFileInfo with an otherwise openable
    // file, where FileOpen stays 1.
    EXPECT_EQ(h.form->FileOpen.load(), 0);
    EXPECT_TRUE(h.form->DecodeBuffer.empty());
}

// One form opens all four files in turn, because the buffer and the kind carry over from one open
// to the next. The order of the opens is therefore part of the test.
TEST(OpenRecording, DecodeBufferByKindAndAProgressMaximumOfAtLeastOne) {
    FormHarness h;
    h.open("a.dvr");
    EXPECT_EQ(h.form->DecodeBuffer.size(), 643680u);
    EXPECT_EQ(h.form->ProgressBarTime.Max, 1); // a file under 64 KiB
    EXPECT_EQ(h.form->OpenFileType, kKindDvr);
    // 10 << 16 is 655,360 bytes; at one step for each 64 KiB the bar's maximum becomes 10.
    h.configure = [](player_test::FakeFrameSource& s) { s.fileSize = 10 << 16; };
    h.open("b.dat");
    EXPECT_EQ(h.form->DecodeBuffer.size(), 643680u); // ".dat" keeps the buffer it finds
    EXPECT_EQ(h.form->ProgressBarTime.Max, 10);
    // The extension counts in capitals too, and this kind replaces the buffer with a larger one.
    h.open("c.MPEG");
    EXPECT_EQ(h.form->DecodeBuffer.size(), 1036800u);
    h.open("d.unknown"); // keeps the previous kind
    EXPECT_EQ(h.form->OpenFileType, kKindMpg);
}

// The same holder is passed to each call, so the later checks also show that the new reader took
// the place of the one before.
TEST(OpenRecording, TheProgramsFactoryPicksTheReaderOfEachKind) {
    ::ActiveImageData active;
    MakeRecordingReader()(kKindDvr, active, {});
    EXPECT_NE(dynamic_cast<VIMAGE_ZR611*>(active.get()), nullptr);
    MakeRecordingReader()(kKindMpg, active, {});
    EXPECT_NE(dynamic_cast<VIMAGE_MPEG2*>(active.get()), nullptr);
    MakeRecordingReader()(kKindDat, active, {});
    EXPECT_NE(dynamic_cast<VIMAGE_JPEG*>(active.get()), nullptr);
}

// The failure may come from either step: if OpenInputFile already refuses the 100 bytes, && skips
// ReadFileInfo.
TEST(OpenRecording, AnMpgWithoutPicturesFailsItsFileInfo) {
    player_test::TempFolder folder;
    folder.touch("a.mpg", 100);
    ::ActiveImageData active;
    MakeRecordingReader()(kKindMpg, active, {});
    active->FileName = folder.file("a.mpg");
    EXPECT_FALSE(active->OpenInputFile() && active->ReadFileInfo());
}

// The list takes .dvr and .mpg names in either case from the recording's folder. It leaves out
// .dat and .txt, and also x.dvr, which has the right ending but is a folder.
TEST(FormShow, CommandLineOpensTheDvrAndListsItsFolder) {
    FormHarness h;
    for (const char* name : {"a.dvr", "b.MPG", "c.dat", "d.Dvr", "e.txt"}) h.folder.touch(name);
    std::filesystem::create_directory(h.folder.file("x.dvr"));
    // The path is given in quotes, and the source must get it without them.
    h.form->CommandLine = "\"" + h.folder.file("a.dvr") + "\"";
    h.form->FormShow();
    EXPECT_EQ(h.source().FileName, h.folder.file("a.dvr"));
    EXPECT_EQ(h.form->Playing.load(), 1);
    // A set is compared here, so this test says nothing about order; the next one does.
    const std::set<std::string> listed(h.form->PlayList.begin(), h.form->PlayList.end());
    EXPECT_EQ(listed, (std::set<std::string>{h.folder.file("a.dvr"), h.folder.file("b.MPG"),
                                             h.folder.file("d.Dvr")}));
}

// The order ignores case: a, B, c, D. A plain byte comparison would put the capitals first and
// give B, D, a, c.
TEST(FormShow, ThePlayListFollowsTheOpenFileListsOrder) {
    FormHarness h;
    for (const char* name : {"c.dvr", "B.dvr", "a.MPG", "D.Dvr"}) h.folder.touch(name);
    h.form->CommandLine = h.folder.file("c.dvr");
    h.form->FormShow();
    EXPECT_EQ(h.form->PlayList,
              (std::vector<std::string>{h.folder.file("a.MPG"), h.folder.file("B.dvr"),
                                        h.folder.file("c.dvr"), h.folder.file("D.Dvr")}));
}

TEST(FormShow, AFolderOrAPipeIsNotOpenedAndTheUserIsToldWhy) {
    FormHarness h;
    std::filesystem::create_directory(h.folder.file("cams.dvr"));
    // This folder has no recording's extension and still gets the message, so the folder check
    // does not depend on the name.
    std::filesystem::create_directory(h.folder.file("plain"));
    ASSERT_EQ(::mkfifo(h.folder.file("live.dvr").c_str(), 0600), 0);
    const std::pair<std::string, const char*> cases[] = {
        {"\"" + h.folder.file("cams.dvr") + "\"", "is a folder"},
        {h.folder.file("plain"), "is a folder"},
        {h.folder.file("live.dvr"), "not a regular file"},
    };
    for (const auto& [line, why] : cases) {
        // The three cases share one form, so the message of the case before has to go for the
        // count of one to hold.
        h.messages.shown.clear();
        h.form->CommandLine = line;
        h.form->FormShow();
        EXPECT_EQ(h.form->FileOpen.load(), 0) << line;
        ASSERT_EQ(h.messages.shown.size(), 1u) << line;
        EXPECT_EQ(h.messages.shown[0].caption, "Warning");
        EXPECT_NE(h.messages.shown[0].text.find(why), std::string::npos)
            << h.messages.shown[0].text;
        // The message names the path as taken from the command line, without the quotes that the
        // first case puts round it.
        EXPECT_NE(h.messages.shown[0].text.find(player::PathOfCommandLine(line)),
                  std::string::npos);
    }
}

TEST(OpenRecording, TheCaptionsShowTheNewFilesTimeOrNothing) {
    FormHarness h;
    h.configure = [](player_test::FakeFrameSource& source) {
        // The hook stays set for b.dvr as well, so both files start at 07:08:30 while the frame
        // played below is stamped 07:08:45.
        source.StartTime = player_test::timeAt(30);
    };
    auto& first = h.open("a.dvr");
    FakeFrame frame;
    frame.time = player_test::timeAt(45);
    first.script = {frame};
    h.cycles(1);
    // The caption has to have moved on to :45 first; otherwise finding :30 after the next open
    // would prove nothing.
    ASSERT_EQ(h.form->StaticTextTime.Caption, "07:08:45");
    // A file that opens: its start time at once.
    h.form->HaltPlayback();
    h.open("b.dvr");
    EXPECT_EQ(h.form->StaticTextTime.Caption, "07:08:30");
    EXPECT_EQ(h.form->StaticTextDate.Caption, "2024/05/06");
    // A file that does not open: nothing.
    h.form->HaltPlayback();
    // No source is opened for this file, so the times must be cleared by the failed open itself.
    h.form->OpenRecording(h.folder.file("missing.dvr"));
    EXPECT_EQ(h.form->StaticTextTime.Caption, "");
    EXPECT_EQ(h.form->StaticTextDate.Caption, "");
    EXPECT_EQ(h.form->TimeText, "");
}

// a.mpg exists in both rounds and is still not opened from the command line, although .mpg files
// do enter the play list when a .dvr is opened.
TEST(FormShow, OtherCommandLinesAreIgnored) {
    for (const char* name : {"a.mpg", "missing.dvr"}) {
        FormHarness h;
        h.folder.touch("a.mpg");
        h.form->CommandLine = h.folder.file(name);
        h.form->FormShow();
        EXPECT_EQ(h.form->FileOpen.load(), 0) << name;
        EXPECT_TRUE(h.form->PlayList.empty());
    }
}

// Each row double-clicks one button with one answer. Going back from b.dvr opens a.dvr; going back
// from a.dvr, the first in the list, brings a notice instead; from z.dvr, which the list lacks,
// neither happens.
TEST(PreviousNextFile, AskedOnADoubleClickOfTheEndButtons) {
    struct Case {
        int button;
        int answer;
        const char* current;
        const char* opened; // null: nothing opened
        const char* notice;
    };
    const Case cases[] = {
        {skin::kEntryBackwardEnd, platform::IDYES, "b.dvr", "a.dvr", nullptr},
        {skin::kEntryForwardEnd, platform::IDYES, "b.dvr", "c.dvr", nullptr},
        {skin::kEntryForwardEnd, platform::IDNO, "b.dvr", nullptr, nullptr},
        {skin::kEntryBackwardEnd, platform::IDYES, "a.dvr", nullptr,
         "The first file of recording video"},
        {skin::kEntryForwardEnd, platform::IDYES, "c.dvr", nullptr,
         "The last file of recording video"},
        {skin::kEntryBackwardEnd, platform::IDYES, "z.dvr", nullptr, nullptr}, // not in the list
        {skin::kEntryPlay, platform::IDYES, "b.dvr", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        FormHarness h;
        for (const char* name : {"a.dvr", "b.dvr", "c.dvr"}) {
            // The list is filled by hand, so its order is fixed as a, b, c and z.dvr can be opened
            // without being in it.
            h.folder.touch(name);
            h.form->PlayList.push_back(h.folder.file(name));
        }
        h.open(c.current);
        // The double click acts on the button remembered here, so it is set directly instead of by
        // a first click.
        h.form->LastButton = c.button;
        h.messages.setNextAnswer(c.answer);
        h.form->PaintBoxMainDblClick();
        const bool asked = c.button != skin::kEntryPlay;
        // The question is one message and the notice a second: a.dvr with the backward button
        // gives 2, a No on b.dvr gives 1, and the Play button gives 0.
        ASSERT_EQ(h.messages.shown.size(), asked ? (c.notice ? 2u : 1u) : 0u) << c.current;
        if (asked) {
            EXPECT_EQ(h.messages.shown[0].caption, "Confirm");
            EXPECT_EQ(h.messages.shown[0].text, c.button == skin::kEntryBackwardEnd
                                                    ? "Are you want play previous file ?"
                                                    : "Are you want play next file ?");
            // Being asked halts playback, and a No does not start it again: only a newly opened
            // file plays.
            EXPECT_EQ(h.form->Playing.load(), c.opened ? 1 : 0); // halted, unless reopened
        }
        if (c.notice) {
            EXPECT_EQ(h.messages.shown[1].text, c.notice);
            EXPECT_EQ(h.messages.shown[1].caption, "Notice");
        }
        // Where nothing was opened, the source must still be the current file's.
        EXPECT_EQ(h.source().FileName, h.folder.file(c.opened ? c.opened : c.current));
    }
}

TEST(LoadFile, CancelKeepsTheOpenRecordingPlayingOrPaused) {
    for (const bool playing : {true, false}) {
        FormHarness h;
        h.open("a.dvr");
        // The opened file is already playing, so this click pauses it.
        if (!playing) h.form->PlayClick();
        h.form->LoadFileClick();
        EXPECT_EQ(h.form->FileOpen.load(), 1);
        EXPECT_EQ(h.form->Playing.load(), playing ? 1 : 0);
        EXPECT_EQ(h.skin.latches[skin::kEntryPlay], playing);
    }
}

// A sparse file of the size given (no blocks are written).
void makeSparse(const std::string& path, uintmax_t bytes) {
    { std::ofstream create(path, std::ios::binary); }
    // resize_file needs a file that exists; the stream above creates it and closes it at the end
    // of its own scope.
    std::filesystem::resize_file(path, bytes);
}

// The cast comes before the shift because shifting a 32-bit int by 32 is undefined. The value,
// 4,294,967,296, is one more than 32 bits can hold.
constexpr uintmax_t kFourGiB = uintmax_t(1) << 32;

TEST(OpenRecording, ARecordingOf4GiBOrMoreIsRefusedWithTheReason) {
    FormHarness h;
    // Kept by reference so that its address can be compared below: the refusal must leave this
    // very source in place, not a reopened one.
    auto& playing = h.open("a.dvr");
    makeSparse(h.folder.file("big.dvr"), kFourGiB + 4096);
    makeSparse(h.folder.file("edge.dvr"), kFourGiB);
    // edge.dvr is exactly 4 GiB and is refused as well, so the limit itself is already too large.
    for (const char* name : {"big.dvr", "edge.dvr"}) {
        h.messages.shown.clear();
        EXPECT_FALSE(h.form->OpenRecording(h.folder.file(name)));
        ASSERT_EQ(h.messages.shown.size(), 1u) << name;
        EXPECT_EQ(h.messages.shown[0].caption, "Warning");
        EXPECT_EQ(h.messages.shown[0].text,
                  h.folder.file(name) +
                      "\nis larger than 4 GB and cannot be played: the player reads "
                      "recordings of up to 4,294,967,295 bytes.");
        // What played goes on playing.
        EXPECT_EQ(&h.source(), &playing);
        EXPECT_EQ(h.form->FileOpen.load(), 1);
        EXPECT_EQ(h.form->Playing.load(), 1);
    }
    // One byte less is a size the recordings can address.
    makeSparse(h.folder.file("largest.dvr"), kFourGiB - 1);
    // The last refusal in the loop left its message here, which would fail the check for silence
    // below.
    h.messages.shown.clear();
    EXPECT_TRUE(h.form->OpenRecording(h.folder.file("largest.dvr")));
    EXPECT_TRUE(h.messages.shown.empty());
}

TEST(FormShow, ARecordingOf4GiBOrMoreOnTheCommandLineIsRefusedWithTheReason) {
    FormHarness h;
    makeSparse(h.folder.file("big.dvr"), kFourGiB * 2);
    h.form->CommandLine = "\"" + h.folder.file("big.dvr") + "\"";
    h.form->FormShow();
    EXPECT_EQ(h.form->FileOpen.load(), 0);
    ASSERT_EQ(h.messages.shown.size(), 1u);
    // Position 0 means that the text begins with the path, and so without the command line's
    // quotes.
    EXPECT_EQ(h.messages.shown[0].text.find(h.folder.file("big.dvr") + "\nis larger than 4 GB"), 0u)
        << h.messages.shown[0].text;
}

TEST(ShowFileInfo, TypeCaptionAndMemoLines) {
    FormHarness h;
    auto& source = h.open("a.dvr");
    h.form->MemoInfo.Visible = true;
    source.IsPal = 1;
    // These are set after the open, so the lines expected below can only come from the call to
    // ShowFileInfo reading the source afresh.
    source.StartTime = {2024, 5, 0, 6, 7, 8, 9, 0};
    source.EndTime = {2024, 5, 0, 6, 8, 0, 0, 0};
    source.StartTimeFound = 1;
    source.EndTimeFound = 1;
    h.form->ShowFileInfo();
    EXPECT_EQ(h.form->StaticTextType.Caption, "PAL");
    EXPECT_EQ(h.form->MemoInfo.Lines,
              (std::vector<std::string>{"=====File Name:=====", h.folder.file("a.dvr"),
                                        "=====Start Time:=====", "2024/05/06", "07:08:09",
                                        "=====End Time:=====", "2024/05/06", "08:00:00"}));
}

// FILE INFO describes what each kind of failed open leaves open: nothing when the new file was
// refused, the new file as far as it was read when it stays open, the recording that played
// when the open was refused before anything changed.
TEST(ShowFileInfo, AFailedOpenLeavesOnlyWhatIsOpen) {
    const platform::SYSTEMTIME start{2024, 5, 0, 6, 7, 8, 9, 0};
    const platform::SYSTEMTIME end{2024, 5, 0, 6, 8, 0, 0, 0};
    // A date unlike good.dvr's, so that lines left over from that recording cannot pass for those
    // of cut.dvr.
    const platform::SYSTEMTIME otherStart{2023, 1, 0, 2, 3, 4, 5, 0};
    struct Case {
        const char* what;
        // A std::function, as one of the hooks captures a date; null means that the fake source is
        // left as it is.
        std::function<void(FormHarness&, player_test::FakeFrameSource&)> configure;
        const char* name;
        // A plain function pointer, which only lambdas without captures convert to. They get the
        // test's folder through the harness passed in.
        std::vector<std::string> (*expected)(FormHarness&);
    };
    static auto previousLines = [](FormHarness& h) {
        return std::vector<std::string>{"=====File Name:=====",
                                        h.folder.file("good.dvr"),
                                        "=====Start Time:=====",
                                        "2024/05/06",
                                        "07:08:09",
                                        "=====End Time:=====",
                                        "2024/05/06",
                                        "08:00:00"};
    };
    const Case cases[] = {
        {"the reader refuses the file",
         [](FormHarness&, player_test::FakeFrameSource& s) { s.openResult = false; }, "bad.dvr",
         [](FormHarness&) { return std::vector<std::string>{}; }},
        {"the file is gone", nullptr, "missing.dvr",
         [](FormHarness&) { return std::vector<std::string>{}; }},
        {"a folder named like a recording", nullptr, "dir.dvr",
         [](FormHarness&) { return std::vector<std::string>{}; }},
        {"no start time (an empty recording)",
         [](FormHarness&, player_test::FakeFrameSource& s) {
             s.infoResult = false;
             s.startFound = 0;
             s.endFound = 0;
         },
         "empty.dvr", [](FormHarness&) { return std::vector<std::string>{}; }},
        {"no end time",
         [otherStart](FormHarness&, player_test::FakeFrameSource& s) {
             // The read fails but the start time is found, so the new file stays open and its own
             // name and start are shown. With startFound at 0, as in the case before, the memo is
             // empty.
             s.infoResult = false;
             s.endFound = 0;
             s.StartTime = otherStart;
         },
         "cut.dvr",
         [](FormHarness& h) {
             // The end time's heading is left out too, not shown with an empty value.
             return std::vector<std::string>{"=====File Name:=====", h.folder.file("cut.dvr"),
                                             "=====Start Time:=====", "2023/01/02", "03:04:05"};
         }},
        {"4 GiB or more", nullptr, "big.dvr", previousLines},
    };
    for (const Case& c : cases) {
        FormHarness h;
        h.form->MemoInfo.Visible = true;
        h.configure = [&](player_test::FakeFrameSource& s) {
            s.StartTime = start;
            s.EndTime = end;
        };
        h.open("good.dvr");
        // The memo has to be full before the failing open, or the cases that expect no lines would
        // pass without anything being cleared.
        ASSERT_EQ(h.form->MemoInfo.Lines, previousLines(h)) << c.what;
        h.folder.touch("bad.dvr");
        h.folder.touch("empty.dvr");
        h.folder.touch("cut.dvr");
        std::filesystem::create_directory(h.folder.file("dir.dvr"));
        makeSparse(h.folder.file("big.dvr"), kFourGiB);
        // This replaces the hook that gave good.dvr its times, so the second source gets only what
        // its case sets. The test for null is needed because calling an empty std::function
        // throws.
        h.configure = [&](player_test::FakeFrameSource& s) {
            if (c.configure) c.configure(h, s);
        };
        EXPECT_FALSE(h.form->OpenRecording(h.folder.file(c.name))) << c.what;
        EXPECT_EQ(h.form->MemoInfo.Lines, c.expected(h)) << c.what;
    }
}

// A file that does not open, or opens without its times, shows no place in a file: the bar
// and the export's red mark of the recording before it go, as its time and FILE INFO do.
TEST(OpenRecording, AFailedOpenClearsTheProgressBar) {
    struct Case {
        const char* what;
        std::function<void(player_test::FakeFrameSource&)> configure;
        const char* name;
    };
    const Case cases[] = {
        {"the reader refuses the file",
         [](player_test::FakeFrameSource& s) { s.openResult = false; }, "bad.dvr"},
        {"the file is gone", nullptr, "missing.dvr"},
        {"a folder named like a recording", nullptr, "dir.dvr"},
        {"no start time (an empty recording)",
         [](player_test::FakeFrameSource& s) {
             s.infoResult = false;
             s.startFound = 0;
             s.endFound = 0;
         },
         "empty.dvr"},
    };
    for (const Case& c : cases) {
        FormHarness h;
        // At 64 KiB a step this size gives a bar of about 305 steps, room enough for the position
        // to pass 20 below; a small file would have a maximum of 1.
        h.configure = [](player_test::FakeFrameSource& s) { s.fileSize = 20'000'000; };
        h.open("good.dvr");
        h.form->ProgressBarTime.Width = 300;
        // Stands in for the user in the export dialog: it enters a name, runs the change handler
        // as typing would, and presses OK.
        h.exportDialog.script = [&](TFormSaveRecordFile& dialog) {
            dialog.LabeledEditFileName = h.folder.file("out");
            dialog.LabeledEditFileNameChange();
            return dialog.BitBtnOKClick();
        };
        h.form->Record();
        h.cycles(40);
        // Both the bar and the mark must have moved well away from 0, or the zeros checked at the
        // end would mean nothing.
        ASSERT_GT(h.form->ProgressBarTime.Position, 20) << c.what;
        ASSERT_GT(h.form->Shape1.Width, 20) << c.what;
        h.form->HaltPlayback();
        h.folder.touch("bad.dvr");
        h.folder.touch("empty.dvr");
        std::filesystem::create_directory(h.folder.file("dir.dvr"));
        h.configure = c.configure;
        EXPECT_FALSE(h.form->OpenRecording(h.folder.file(c.name))) << c.what;
        // Runs whatever is still queued on the loop, so that a late update putting the old
        // position back would show in the checks below.
        h.loop.runPending();
        EXPECT_EQ(h.form->ProgressBarTime.Position, 0) << c.what;
        EXPECT_EQ(h.form->Shape1.Width, 0) << c.what;
    }
}

// A control update may repaint at once (Qt does when a progress bar's range drops below its
// value), and the paint takes the frame-source lock: no update, message box or dialog runs
// while the UI thread holds it.
TEST(FrameSourceLock, ControlUpdatesMessagesAndDialogsRunWithTheLockFree) {
    // Each callback that may reach the user notes its name if this thread holds the lock at that
    // moment. The steps below then set them off through an open, FILE INFO, the setup dialog and a
    // failed open.
    FormHarness h;
    std::vector<std::string> heldDuring;
    auto check = [&](const char* what) {
        if (h.form->FrameSourceMutex.HeldByThisThread()) heldDuring.push_back(what);
    };
    h.form->ControlsChanged = [&] { check("a control update"); };
    h.form->PaintRequested = [&] {
        check("a paint");
        // Painting inside the request, not later from the loop, imitates a control that repaints
        // at once.
        h.form->FormPaint();
    };
    h.open("a.dvr");
    h.form->ShowFileInfo();
    h.setup.onRun = [&] { check("the setup dialog"); };
    h.setup.format = 2;
    h.setup.protocol = 1;
    // The double click runs the setup dialog, whose format 2 and protocol 1 must reach the open
    // source, and the format the form and its caption as well.
    h.form->StaticTextTypeDblClick();
    EXPECT_EQ(h.form->StaticTextType.Caption, "PAL");
    EXPECT_EQ(h.form->VideoFormat, 2);
    EXPECT_EQ(h.source().VideoFormat, 2);
    EXPECT_EQ(h.source().VideoProtocol, 1);
    h.configure = [](player_test::FakeFrameSource& s) { s.infoResult = false; };
    h.open("b.dvr"); // its failure message (counted below if shown under the lock)
    EXPECT_EQ(h.messages.shown.size(), 1u);
    // front() is safe on the empty list, as gtest evaluates the streamed text only when the check
    // fails.
    EXPECT_TRUE(heldDuring.empty()) << heldDuring.front();
    EXPECT_EQ(h.form->UiCallsUnderSourceLock.load(), 0);
}

// Whatever forgets the rule is counted, and a paint under the lock does not wait on it for good.
TEST(FrameSourceLock, APaintUnderTheLockIsCountedAndSkipped) {
    FormHarness h;
    h.open("a.dvr");
    {
        // The paint runs on the thread that already holds the lock, so waiting for it would never
        // end. That the test gets past FormPaint shows that the paint gave up instead.
        std::lock_guard sourceLock(h.form->FrameSourceMutex);
        h.form->FormPaint();
    }
    EXPECT_EQ(h.form->UiCallsUnderSourceLock.load(), 1);
    h.form->UiCallsUnderSourceLock = 0; // the harness expects none
}

} // namespace
