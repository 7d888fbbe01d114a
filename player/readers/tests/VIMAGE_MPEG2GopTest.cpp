// The ".mpg" frame source on recordings with P and B pictures (made by ffmpeg, every picture's
// number painted into its time stamp's title): after opening, every step forward and backward,
// every fast step and every seek, the picture shown is the expected one and matches ffmpeg's
// decode of it, so it was decoded from valid references.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "mpegtest/MpegRecordingFixture.h"
#include "mpegtest/MpegTestSupport.h"
#include "readers/ChannelFrameBuffers.h"
#include "readers/VIMAGE_MPEG2.h"

namespace {

using mpeg_test::RecordingSpec;

constexpr int kFrames = 125; // five seconds at 25 pictures per second
constexpr int kFps = 25;
constexpr int kGop = 12;
constexpr int kWidth = 720;
constexpr int kHeight = 160;

struct GopCase {
    const char* name;
    RecordingSpec spec;
    // A sequence end code after the last picture (ffmpeg's elementary streams end without one).
    bool sequenceEnd = false;
};

RecordingSpec Gop(bool closed, bool interlaced, bool programStream, bool mpeg1System) {
    return RecordingSpec{.frames = kFrames,
                         .framesPerSecond = kFps,
                         .programStream = programStream,
                         .interlaced = interlaced,
                         .gop = kGop,
                         .bFrames = 2,
                         .closedGop = closed,
                         .mpeg1System = mpeg1System,
                         .height = kHeight,
                         .frameTitles = true};
}

const GopCase kCases[] = {
    {"open_interlaced_elementary", Gop(false, true, false, false)},
    {"closed_interlaced_program", Gop(true, true, true, false)},
    {"closed_progressive_elementary", Gop(true, false, false, false)},
    {"open_progressive_program", Gop(false, false, true, false)},
    {"open_mpeg1_system", Gop(false, false, false, true)},
    {"open_interlaced_elementary_sequence_end", Gop(false, true, false, false), true},
};

bool AppendSequenceEnd(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write("\x00\x00\x01\xB7", 4);
    return bool(out.flush());
}

int SecondOf(const platform::SYSTEMTIME& t) {
    return (t.wHour - 10) * 3600 + t.wMinute * 60 + t.wSecond;
}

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

// A recording and ffmpeg's decode of it (planar 4:2:0 frames in display order).
struct Recording {
    std::string path;
    std::vector<std::uint8_t> reference;
    std::vector<int> intra; // display numbers of the I pictures, ascending
    bool ok = false;
};

// ffprobe's picture types in display order.
std::vector<int> IntraFrames(const std::string& path) {
    const std::string types = path + ".types";
    mpeg_test::Run("ffprobe -v error -select_streams v -show_entries frame=pict_type -of csv=p=0 " +
                   path + " > " + types);
    std::vector<int> intra;
    const auto bytes = mpeg_test::ReadBytes(types);
    int frame = 0;
    // One letter per frame (ffprobe puts empty lines between some).
    for (std::uint8_t c : bytes) {
        if (c == 'I') intra.push_back(frame);
        if (c == 'I' || c == 'P' || c == 'B') ++frame;
    }
    return intra;
}

class GopRecordings : public ::testing::TestWithParam<GopCase> {
protected:
    static void TearDownTestSuite() {
        recordings_.clear();
        dir_.reset();
    }
    void SetUp() override {
        if (!mpeg_test::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
        if (!dir_) dir_ = std::make_unique<mpeg_test::TempDir>();
        const GopCase& c = GetParam();
        Recording& r = recordings_[c.name];
        if (r.path.empty()) {
            r.path = dir_->File(std::string(c.name) + ".mpg");
            const std::string yuv = r.path + ".ref";
            r.ok = mpeg_test::MakeRecording(r.path, c.spec) &&
                   (!c.sequenceEnd || AppendSequenceEnd(r.path)) &&
                   mpeg_test::Run("ffmpeg -v error -y -i " + r.path +
                                  " -f rawvideo -pix_fmt yuv420p " + yuv) == 0;
            r.reference = mpeg_test::ReadBytes(yuv);
            r.intra = IntraFrames(r.path);
        }
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.reference.size(), std::size_t{kFrames} * kWidth * kHeight * 3 / 2);
        recording_ = &r;
        source_ = std::make_unique<VIMAGE_MPEG2>(&buffers_);
        source_->FileName = r.path;
        ASSERT_TRUE(source_->OpenInputFile());
        ASSERT_TRUE(source_->ReadFileInfo());
    }

    int Shown() const { return mpeg_test::FrameOfTitle(source_->Title); }
    bool IsIntra(int frame) const {
        return std::binary_search(recording_->intra.begin(), recording_->intra.end(), frame);
    }
    // The I picture after (next) or before (previous) a picture; -1 when there is none.
    int IntraAfter(int frame) const {
        auto it = std::upper_bound(recording_->intra.begin(), recording_->intra.end(), frame);
        return it == recording_->intra.end() ? -1 : *it;
    }
    int IntraBefore(int frame) const {
        auto it = std::lower_bound(recording_->intra.begin(), recording_->intra.end(), frame);
        return it == recording_->intra.begin() ? -1 : *std::prev(it);
    }

    // The slot (the field written last, below the stamp) against ffmpeg's luma of the frame.
    void ExpectPictureOf(int frame) const {
        ASSERT_GE(frame, 0);
        ASSERT_LT(frame, kFrames);
        const bool interlaced = GetParam().spec.interlaced && !GetParam().spec.mpeg1System;
        const std::uint8_t* luma =
            recording_->reference.data() + std::size_t(frame) * kWidth * kHeight * 3 / 2;
        const std::uint8_t* slot = buffers_.Slot(GetParam().spec.channel);
        const int rows = kHeight / 2;
        int maxAbs = 0;
        double sum = 0;
        int count = 0;
        for (int i = 45; i < rows; ++i) {
            const std::uint8_t* line = luma + std::size_t(interlaced ? 2 * i + 1 : 2 * i) * kWidth;
            const std::uint8_t* out = slot + std::size_t(rows - i) * ChannelFrameBuffers::RowBytes;
            for (int j = 0; j < kWidth; ++j) {
                const int e = std::abs(int(out[3 * j + 1]) - std::clamp(line[j] - 16, 0, 255));
                maxAbs = std::max(maxAbs, e);
                sum += double(e) * e;
                ++count;
            }
        }
        const double psnr = sum > 0 ? 10.0 * std::log10(255.0 * 255.0 * count / sum) : 99.0;
        EXPECT_LE(maxAbs, 12) << "frame " << frame;
        EXPECT_GE(psnr, 35.0) << "frame " << frame;
    }

    static std::unique_ptr<mpeg_test::TempDir> dir_;
    static std::map<std::string, Recording> recordings_;
    const Recording* recording_ = nullptr;
    ChannelFrameBuffers buffers_;
    std::unique_ptr<VIMAGE_MPEG2> source_;
};

std::unique_ptr<mpeg_test::TempDir> GopRecordings::dir_;
std::map<std::string, Recording> GopRecordings::recordings_;

TEST_P(GopRecordings, OpenShowsTheStartPictureAndFindsTheLastTime) {
    // After the 30 pictures passed over, the first picture shown is an I picture.
    const int start = Shown();
    EXPECT_TRUE(IsIntra(start)) << start;
    EXPECT_GE(start, 24);
    ExpectPictureOf(start);
    EXPECT_EQ(SecondOf(source_->StartTime), start / kFps);
    EXPECT_EQ(source_->CurrentTime, source_->StartTime);
    EXPECT_EQ(SecondOf(source_->EndTime), (kFrames - 1) / kFps);
    EXPECT_EQ(source_->Channel, 2);
}

TEST_P(GopRecordings, PlaysForwardToTheLastPictureAndBackwardToTheFirst) {
    int previous = Shown();
    int steps = 0;
    while (source_->StepFrame(1, nullptr, 0, 0)) {
        ASSERT_LT(++steps, 2 * kFrames);
        ASSERT_EQ(Shown(), previous + 1);
        previous = Shown();
        ExpectPictureOf(previous);
    }
    EXPECT_EQ(previous, kFrames - 1);
    EXPECT_EQ(SecondOf(source_->CurrentTime), SecondOf(source_->EndTime));
    while (source_->StepFrame(-1, nullptr, 0, 0)) {
        ASSERT_LT(++steps, 4 * kFrames);
        ASSERT_EQ(Shown(), previous - 1);
        previous = Shown();
        ExpectPictureOf(previous);
    }
    // Backward play stops at the first picture of the file.
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(source_->StepFrame(-1, nullptr, 0, 0));
}

TEST_P(GopRecordings, FastStepsShowTheIPictures) {
    const int start = Shown();
    ASSERT_TRUE(source_->StepFrame(4, nullptr, 0, 0));
    const int ahead = Shown();
    // Four pictures on in stream order, then the next I picture.
    EXPECT_TRUE(IsIntra(ahead));
    EXPECT_EQ(ahead, IntraAfter(start));
    ExpectPictureOf(ahead);
    ASSERT_TRUE(source_->StepFrame(1, nullptr, 0, 0));
    EXPECT_EQ(Shown(), ahead + 1);
    ExpectPictureOf(ahead + 1);
    ASSERT_TRUE(source_->StepFrame(-4, nullptr, 0, 0));
    EXPECT_EQ(Shown(), ahead);
    ASSERT_TRUE(source_->StepFrame(-4, nullptr, 0, 0));
    EXPECT_EQ(Shown(), IntraBefore(ahead));
    ExpectPictureOf(IntraBefore(ahead));
}

TEST_P(GopRecordings, SeeksShowTheTargetSecondAndStepBackFromThere) {
    for (int target : {3, 1, 4, 2, 1}) {
        const auto time = At(target);
        ASSERT_EQ(source_->seek_datatime(&time), 1) << target;
        EXPECT_EQ(SecondOf(source_->CurrentTime), target);
        const int frame = Shown();
        EXPECT_EQ(frame / kFps, target);
        ExpectPictureOf(frame);
        if (frame == 0) continue;
        ASSERT_TRUE(source_->StepFrame(-1, nullptr, 0, 0)) << target;
        EXPECT_EQ(Shown(), frame - 1);
        ExpectPictureOf(frame - 1);
    }
}

// Two cameras in the two fields of each frame: both channels' slots receive their field.
TEST(GopRecording, BothFieldsChannelsAreReported) {
    if (!mpeg_test::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
    mpeg_test::TempDir dir;
    RecordingSpec spec = Gop(false, true, false, false);
    spec.bottomFieldChannel = 5;
    ASSERT_TRUE(mpeg_test::MakeRecording(dir.File("two.mpg"), spec));
    ChannelFrameBuffers buffers;
    VIMAGE_MPEG2 source(&buffers);
    source.FileName = dir.File("two.mpg");
    ASSERT_TRUE(source.OpenInputFile());
    ASSERT_TRUE(source.ReadFileInfo());
    for (int step : {1, 1, -1, 4}) {
        ASSERT_TRUE(source.StepFrame(step, nullptr, 0, 0)) << step;
        EXPECT_EQ(source.StepChannels(), (1u << 2) | (1u << 5)) << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, GopRecordings, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
