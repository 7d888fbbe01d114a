// Plain ".mpg" files, as ffmpeg writes them (mpeg2video and mpeg1video, groups of 12 with two B
// pictures, elementary and program streams): their pictures carry no time stamp, so playback is
// paced by the stream's own picture rate. Played through the program's readers on a fake clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <ostream>

#include <playertest/PlayerTestSupport.h>

#include "PacedPlayer.h"

using namespace player;

namespace {

constexpr int kSeconds = 30;

struct PlainStream {
    const char* name;
    const char* rate; // ffmpeg's frame rate
    double picturesPerSecond;
    const char* encode; // ffmpeg's output options
};

const PlainStream kStreams[] = {
    {"mpeg2_es", "25", 25.0, "-c:v mpeg2video -g 12 -bf 2 -f mpeg2video"},
    {"mpeg2_ps", "30000/1001", 30000.0 / 1001, "-c:v mpeg2video -g 12 -bf 2 -f vob"},
    {"mpeg1_ps", "24", 24.0, "-c:v mpeg1video -g 12 -bf 2 -f mpeg"},
};

void PrintTo(const PlainStream& stream, std::ostream* out) { *out << stream.name; }

bool haveFfmpeg() { return std::system("ffmpeg -version > /dev/null 2>&1") == 0; }

bool makePlain(const std::string& path, const PlainStream& stream) {
    const std::string command =
        std::string("ffmpeg -v error -y -nostdin -f lavfi -i testsrc=size=176x144:rate=") +
        stream.rate + ":duration=" + std::to_string(kSeconds) + " " + stream.encode + " " + path;
    return std::system(command.c_str()) == 0;
}

struct Shown {
    int64_t wall;   // the fake clock at the paint
    int64_t stream; // the stream's clock of the frame painted
};

class PlainMpeg : public ::testing::TestWithParam<PlainStream> {
protected:
    static void SetUpTestSuite() { folder_ = new player_test::TempFolder; }
    static void TearDownTestSuite() { delete folder_; }

    void SetUp() override {
        if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg not installed";
        const PlainStream& stream = GetParam();
        path_ = folder_->file(std::string(stream.name) + ".mpg");
        static std::map<std::string, bool> made;
        if (!made.contains(path_)) made[path_] = makePlain(path_, stream);
        ASSERT_TRUE(made[path_]) << "ffmpeg could not write " << path_;
        paced = std::make_unique<PacedPlayer>(folder_->str(), [this] {
            shown.push_back({paced->clock.now.load(), form->ActiveImageData->StreamMilliseconds});
        });
        form = paced->form.get();
        ASSERT_TRUE(form->OpenRecording(path_));
        ASSERT_TRUE(paced->messages.shown.empty()) << paced->messages.shown[0].text;
        paced->cycles(1);
        paced->showAlone(0);
    }

    static player_test::TempFolder* folder_;
    std::string path_;
    std::unique_ptr<PacedPlayer> paced;
    TKRMMainForm* form = nullptr;
    std::vector<Shown> shown;
};

player_test::TempFolder* PlainMpeg::folder_ = nullptr;

TEST_P(PlainMpeg, HasNoTimeStampsButItsOwnClock) {
    EXPECT_EQ(form->ActiveImageData->StartTimeFound, 0);
    EXPECT_EQ(form->StaticTextDate.Caption, "");
    EXPECT_EQ(form->ActiveImageData->FrameRate,
              uint32_t(std::lround(GetParam().picturesPerSecond)));
    form->PlayClick(); // pause
    form->BackwardEndClick();
    paced->cycles(3);
    EXPECT_EQ(form->ActiveImageData->StreamMilliseconds, 0) << "the first picture";
    // Step by step: one picture each, in display order, across the groups; then back.
    CVImageData& source = *form->ActiveImageData.get();
    const auto millisecondsOf = [&](int picture) {
        return std::llround(picture * 1000.0 / GetParam().picturesPerSecond);
    };
    for (int picture = 1; picture <= 40; ++picture) {
        ASSERT_TRUE(source.StepFrame(1, nullptr, 0, 0));
        EXPECT_EQ(source.StreamMilliseconds, millisecondsOf(picture)) << "picture " << picture;
    }
    for (int picture = 39; picture >= 20; --picture) {
        ASSERT_TRUE(source.StepFrame(-1, nullptr, 0, 0));
        EXPECT_EQ(source.StreamMilliseconds, millisecondsOf(picture))
            << "back to picture " << picture;
    }
}

// Last frame steps from the last I picture to the end, whatever the length of the file.
TEST_P(PlainMpeg, FirstAndLastFrameShowTheEnds) {
    const CVImageData& source = *form->ActiveImageData.get();
    EXPECT_GT(source.LastFramePos, source.FileSize / 10 * 9);
    paced->toLastFrame(2000);
    // testsrc makes the pictures whose time is under its duration.
    const int pictures = int(std::ceil(kSeconds * GetParam().picturesPerSecond));
    EXPECT_EQ(source.StreamMilliseconds,
              std::llround((pictures - 1) * 1000.0 / GetParam().picturesPerSecond));
    form->BackwardEndClick();
    paced->cycles(3);
    EXPECT_EQ(source.StreamMilliseconds, 0);
}

TEST_P(PlainMpeg, EachSpeedKeepsItsRateBothWays) {
    struct Case {
        int clicks; // Forward (> 0) or Backward (< 0) presses from 1X
        int rate;   // the caption's rate
    };
    const Case cases[] = {{0, 1}, {1, 4}, {-1, 1}, {-2, 4}};
    for (const Case& c : cases) {
        if (c.clicks < 0)
            paced->toLastFrame(2000);
        else
            form->BackwardEndClick(), paced->cycles(3);
        form->PlayClick();
        for (int i = 0; i < std::abs(c.clicks); ++i)
            c.clicks > 0 ? form->ForwardClick() : form->BackwardClick();
        ASSERT_EQ(form->StaticTextSpeed.Caption, std::to_string(c.rate) + "X");
        shown.clear();
        paced->playFor(4000);
        form->PlayClick(); // pause
        std::vector<Shown> steady;
        for (const Shown& s : shown)
            if (s.wall >= shown.front().wall + 1000 && s.stream >= 0) steady.push_back(s);
        ASSERT_GE(steady.size(), 4u) << GetParam().name << " clicks " << c.clicks;
        const double wall = double(steady.back().wall - steady.front().wall) / 1000.0;
        const double recorded =
            double(std::llabs(steady.back().stream - steady.front().stream)) / 1000.0;
        ASSERT_GT(wall, 2.0) << GetParam().name << " clicks " << c.clicks << ": played unpaced";
        EXPECT_NEAR(recorded / wall, c.rate, 0.05 * c.rate)
            << GetParam().name << " clicks " << c.clicks;
        if (c.rate == 1) {
            // Every picture, each at its own time.
            const double perSecond = double(steady.size() - 1) / wall;
            EXPECT_NEAR(perSecond, GetParam().picturesPerSecond, 1.0)
                << GetParam().name << " clicks " << c.clicks;
            for (size_t i = 1; i < steady.size(); ++i)
                EXPECT_NEAR(double(steady[i].wall - steady[i - 1].wall),
                            1000.0 / GetParam().picturesPerSecond, 2.0)
                    << GetParam().name << " clicks " << c.clicks << " frame " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, PlainMpeg, ::testing::ValuesIn(kStreams),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
