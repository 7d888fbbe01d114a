// The ".mpg" frame source on recordings made by ffmpeg from frames with painted time stamps.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "mpeg/MpegDecoder.h"
#include "mpegtest/MpegRecordingFixture.h"
#include "mpegtest/MpegTestSupport.h"
#include "readers/ChannelFrameBuffers.h"
#include "readers/VIMAGE_MPEG2.h"

namespace {

using mpeg_test::RecordingSpec;

// Counts seconds from 10:00:00 on 15 March 2024, the time base of the painted stamps: At(106)
// gives 10:01:46. The hour does not wrap, so the argument must stay below 14 hours; fields not set
// here remain zero.
platform::SYSTEMTIME At(int second) {
    platform::SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 3;
    t.wDay = 15;
    t.wHour = static_cast<uint16_t>(10 + second / 3600);
    t.wMinute = static_cast<uint16_t>(second / 60 % 60);
    t.wSecond = static_cast<uint16_t>(second % 60);
    return t;
}

// Undoes At for the time of day: 10:01:46 gives 0 + 60 + 46 = 106. The date is ignored, so a stamp
// from another day compares equal, and a time before ten o'clock gives a negative number.
int SecondOf(const platform::SYSTEMTIME& t) {
    return (t.wHour - 10) * 3600 + t.wMinute * 60 + t.wSecond;
}

// The recordings are made once and shared through the static members, while each test gets its own
// frame buffers. Files that a test adds to the directory stay visible to later tests until the
// suite ends.
class Recordings : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Returning here leaves dir_ null, which SetUp reads as a reason to skip. A directory with
        // ok_ still false means instead that making a recording failed, and fails the test.
        if (!mpeg_test::HaveTool("ffmpeg")) return;
        dir_ = new mpeg_test::TempDir;
        ok_ =
            mpeg_test::MakeRecording(dir_->File("cam1.mpg"), RecordingSpec{}) &&
            mpeg_test::MakeRecording(dir_->File("ps.MPG"), RecordingSpec{.programStream = true}) &&
            mpeg_test::MakeRecording(dir_->File("y2000.mpg"),
                                     RecordingSpec{.frames = 80, .year2000FromFrame = 40});
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        if (dir_ == nullptr) GTEST_SKIP() << "ffmpeg not installed";
        ASSERT_TRUE(ok_);
    }
    // A failed open is recorded but the source is still returned, so callers assert on
    // ReadFileInfo before using it. The source keeps a pointer to the fixture's buffers and must
    // not outlive the fixture.
    std::unique_ptr<VIMAGE_MPEG2> Open(const std::string& name) {
        auto source = std::make_unique<VIMAGE_MPEG2>(&buffers_);
        source->FileName = dir_->File(name);
        EXPECT_TRUE(source->OpenInputFile());
        return source;
    }

    static mpeg_test::TempDir* dir_;
    static bool ok_;
    ChannelFrameBuffers buffers_;
};

mpeg_test::TempDir* Recordings::dir_ = nullptr;
bool Recordings::ok_ = false;

TEST_F(Recordings, FileInfoOfElementaryAndProgramStreams) {
    // The same expectations run on both containers, so the program stream's extra layer must not
    // change times, channel or size.
    for (const char* name : {"cam1.mpg", "ps.MPG"}) {
        auto source = Open(name);
        ASSERT_TRUE(source->ReadFileInfo()) << name;
        EXPECT_EQ(source->FrameWidth, 720u);
        EXPECT_EQ(source->FrameHeight, 240u);
        EXPECT_GT(source->BitRate, 0u);
        EXPECT_EQ(source->Channel, 2);
        // 30 pictures are skipped: the first shown lies in the seventh second.
        EXPECT_EQ(SecondOf(source->StartTime), 6) << name;
        EXPECT_GE(SecondOf(source->EndTime), 10) << name;
        EXPECT_LE(SecondOf(source->EndTime), 11) << name;
        EXPECT_EQ(source->CurrentTime, source->StartTime);
        EXPECT_EQ(source->FileType, "MPG");
    }
}

TEST_F(Recordings, StepsShowTheSlotAndStopAtTheEnd) {
    auto source = Open("cam1.mpg");
    ASSERT_TRUE(source->ReadFileInfo());
    int last = -1;
    int steps = 0;
    while (source->StepFrame(1, nullptr, 0, 0)) {
        // Turns a source that never reports its end into a failure at the hundredth step.
        ASSERT_LT(++steps, 100);
        // Several pictures share one second, so equal times are accepted and only a step back in
        // time fails. Starting from -1 lets the first picture pass.
        EXPECT_GE(SecondOf(source->CurrentTime), last);
        last = SecondOf(source->CurrentTime);
    }
    EXPECT_EQ(last, 11);
    // At the true end nothing is decoded any more.
    EXPECT_FALSE(source->StepFrame(1, nullptr, 0, 0));
    // The slot of channel 2 holds a picture: the grey background below the stamp.
    const uint8_t* row = buffers_.Slot(2) + 100 * ChannelFrameBuffers::RowBytes;
    EXPECT_NE(row[0], 0);
}

// The player reopens its source object on the next file: nothing read ahead from the first one
// may be taken for the second one's bytes.
TEST_F(Recordings, ReopenedOnAnotherFileReadsThatFile) {
    // Differs from cam1.mpg in both start second and channel, so bytes left over from the first
    // file would show in either check below.
    ASSERT_TRUE(mpeg_test::MakeRecording(dir_->File("cam7.mpg"),
                                         RecordingSpec{.startSecond = 100, .channel = 7}));
    auto source = Open("cam1.mpg");
    ASSERT_TRUE(source->ReadFileInfo());
    ASSERT_EQ(source->Channel, 2);
    source->CloseInputFile();
    source->FileName = dir_->File("cam7.mpg");
    ASSERT_TRUE(source->OpenInputFile());
    ASSERT_TRUE(source->ReadFileInfo());
    EXPECT_EQ(source->Channel, 7);
    // The recording starts at second 100 and the first picture shown lies six seconds in, as in
    // cam1.mpg.
    EXPECT_EQ(SecondOf(source->StartTime), 106);
    ASSERT_TRUE(source->StepFrame(1, nullptr, 0, 0));
    // One bit per channel, compared as a whole: a bit for channel 2 left from the first file would
    // fail it too.
    EXPECT_EQ(source->StepChannels(), 1u << 7);
}

TEST_F(Recordings, StepFiveDecodesOnePicture) {
    auto source = Open("cam1.mpg");
    ASSERT_TRUE(source->ReadFileInfo());
    // Taken after ReadFileInfo, so the test does not depend on how many pictures opening has
    // already decoded.
    const int before = source->Decoder().State().pictureCount;
    const int frameBefore = source->BitstreamFrame;
    ASSERT_TRUE(source->StepFrame(5, nullptr, 0, 0));
    EXPECT_EQ(source->Decoder().State().pictureCount, before + 1);
    EXPECT_EQ(source->BitstreamFrame, frameBefore + 1);
}

TEST_F(Recordings, BackwardPlayStopsAtTheFirstPicture) {
    auto source = Open("cam1.mpg");
    ASSERT_TRUE(source->ReadFileInfo());
    // One picture per step, from the 31st picture back to the first.
    int steps = 0;
    while (source->StepFrame(-1, nullptr, 0, 0)) ASSERT_LT(++steps, 100);
    EXPECT_EQ(steps, 30);
    EXPECT_EQ(SecondOf(source->CurrentTime), 0);
    EXPECT_FALSE(source->StepFrame(-1, nullptr, 0, 0));
}

TEST_F(Recordings, ExportAtOneTimesIsTheSourceByteRange) {
    auto source = Open("cam1.mpg");
    ASSERT_TRUE(source->ReadFileInfo());
    source->RecordFileName = dir_->File("export.mpg");
    ASSERT_TRUE(source->OpenRecordFile());
    uint32_t first = 0, last = 0;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(source->StepFrame(1, nullptr, 0, 0));
        // The first step's start and the latest step's end bound the exported range; PictureEnd is
        // one past the picture's last byte, so the length is last - first.
        if (i == 0) first = source->PictureStart;
        last = source->PictureEnd;
        ASSERT_TRUE(source->WriteRecordFrame());
    }
    source->CloseRecordFile();
    EXPECT_FALSE(source->WriteRecordFrame());
    const auto whole = mpeg_test::ReadBytes(dir_->File("cam1.mpg"));
    const auto exported = mpeg_test::ReadBytes(dir_->File("export.mpg"));
    // Must hold before the comparison below, which reads as many source bytes as the export has.
    ASSERT_EQ(exported.size(), last - first);
    EXPECT_TRUE(std::equal(exported.begin(), exported.end(), whole.begin() + first));
}

TEST_F(Recordings, ExportOntoTheSourceIsRefused) {
    auto source = Open("cam1.mpg");
    ASSERT_TRUE(source->ReadFileInfo());
    source->RecordFileName = source->FileName;
    EXPECT_FALSE(source->OpenRecordFile());
    // Refusing is not enough: opening the source for writing first could already have truncated
    // it, so its size on disk is checked as well.
    EXPECT_EQ(std::filesystem::file_size(source->FileName), source->FileSize);
}

TEST_F(Recordings, SeekFindsTheTargetSecondOrReportsOutside) {
    auto source = Open("cam1.mpg");
    ASSERT_TRUE(source->ReadFileInfo());
    const auto target = At(9);
    EXPECT_EQ(source->seek_datatime(&target), 1);
    EXPECT_EQ(SecondOf(source->CurrentTime), 9);
    // Second 2 exists in the file, but lies before StartTime at second 6, so the answer is 2 for
    // outside rather than 1 for found.
    const auto before = At(2);
    EXPECT_EQ(source->seek_datatime(&before), 2);
}

// The year changes at frame 40 of 80, after the 30 pictures passed over on opening, so the start
// stamp is still good and only the end stamps cause the failure.
TEST_F(Recordings, EndStampsOfTheYear2000FailTheFileInfo) {
    auto source = Open("y2000.mpg");
    EXPECT_FALSE(source->ReadFileInfo());
}

TEST_F(Recordings, IndexEntriesBeyondTheFileAreDroppedAndNotReadTwice) {
    const auto size = std::filesystem::file_size(dir_->File("cam1.mpg"));
    // Three offsets lie inside the file and two past its end, so three must remain. The upper-case
    // name also has to be found for the lower-case recording.
    mpeg_test::WriteIndex(dir_->File("CAM1.GIX"), {0, 2048, 4096, size + 10, size + 20});
    auto source = Open("cam1.mpg");
    ASSERT_TRUE(source->ReadFileInfo());
    EXPECT_EQ(source->IndexLoaded, 1);
    EXPECT_EQ(source->FrameIndex.size(), 3u);
    ASSERT_TRUE(source->ReadFileInfo());
    // Appending the index again on the second read would give six entries.
    EXPECT_EQ(source->FrameIndex.size(), 3u);
    // The directory is shared, so a leftover index would be picked up by other tests that open
    // cam1.mpg.
    std::filesystem::remove(dir_->File("CAM1.GIX"));
}

TEST(VIMAGE_MPEG2, IndexFileNames) {
    mpeg_test::TempDir dir;
    // Only its existence matters: it makes upper.mpg resolve to the upper-case name, while names
    // without an index on disk get the lower-case extension.
    std::ofstream(dir.File("UPPER.GIX")).put('x');
    struct Case {
        std::string file, index;
    };
    // Covers both recording extensions in either case, a directory whose own name ends in .mpg and
    // must stay unchanged, and an extension that has no index and yields an empty name.
    const Case cases[] = {
        {dir.File("cam1.MPG"), dir.File("cam1.gix")},
        {dir.File("cam1.mpeg"), dir.File("cam1.gix")},
        {dir.File("a.mpg") + "/cam1.mpg", dir.File("a.mpg") + "/cam1.gix"},
        {dir.File("upper.mpg"), dir.File("UPPER.GIX")},
        {dir.File("cam1.avi"), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VIMAGE_MPEG2::IndexFileNameFor(c.file), c.index) << c.file;
}

TEST(VIMAGE_MPEG2, DefaultsAndFilelessOperations) {
    VIMAGE_MPEG2 source;
    EXPECT_EQ(source.FrameWidth, 720u);
    EXPECT_EQ(source.FrameHeight, 240u);
    EXPECT_EQ(source.CropTop, 15);
    EXPECT_EQ(source.FileType, "MPG");
    EXPECT_TRUE(source.ReservedCheck());
    // Even offset 0 is refused while no file is open.
    EXPECT_FALSE(source.SeekPosition(0));
    EXPECT_FALSE(source.OpenInputFile());
    EXPECT_FALSE(source.ReadFileInfo());
    EXPECT_FALSE(source.StepFrame(1, nullptr, 0, 0));
    EXPECT_FALSE(source.OpenRecordFile());
}

} // namespace
