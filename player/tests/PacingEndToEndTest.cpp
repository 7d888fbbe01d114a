// Generated ".dvr", ".dat" and ".mpg" recordings played through the program's readers with a
// fake clock: the rate each speed caption states, both ways, frames spread over their second,
// and the true first and last frame.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <fixtures/DatWriter.h>
#include <fixtures/DvrWriter.h>
#include <platform/JpegWriter.h>
#include <player/player_texts.h>

#include "mpegtest/MpegRecordingFixture.h"
#include <playertest/PlayerTestSupport.h>
#include "PacedPlayer.h"
#include "RecordingGenerator.h"

using namespace player;

namespace {

constexpr int kFramesPerSecond = 2;
constexpr int kSeconds = 3 * 64 + 8;    // 64X for three wall-clock seconds
constexpr int kStartSecond = 10 * 3600; // 10:00:00

struct Shown {
    int64_t wall;     // the fake clock at the paint
    int64_t recorded; // the time caption in seconds of the day
};

int64_t secondsOfDay(const std::string& time) {
    int h = 0, m = 0, s = 0;
    if (std::sscanf(time.c_str(), "%d:%d:%d", &h, &m, &s) != 3) return -1;
    return h * 3600 + m * 60 + s;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// One encoded picture repeated under headers whose times advance: encoding every frame
// would take most of the test's time.
bool makeDvr(const std::string& path) {
    zunder::enc::RecordingSpec spec;
    spec.frames = 1;
    std::ostringstream one;
    if (!zunder::enc::writeTestRecording(one, spec)) return false;
    const std::string bytes = one.str();
    const size_t blocks = uint8_t(bytes[16]) | size_t(uint8_t(bytes[17])) << 8;
    if (blocks < 2 || bytes.size() < blocks * 512) return false;
    const std::vector<uint8_t> data(bytes.begin() + 512,
                                    bytes.begin() + std::ptrdiff_t(blocks * 512));
    std::vector<fixtures::DvrFrame> frames;
    for (int i = 0; i < kSeconds * kFramesPerSecond; ++i) {
        fixtures::DvrFrame frame;
        frame.data = data;
        const int second = kStartSecond + i / kFramesPerSecond;
        frame.year = 24, frame.month = 5, frame.day = 6;
        frame.hour = second / 3600, frame.minute = second / 60 % 60, frame.second = second % 60;
        frame.rateCode = 9; // 2 frames a second
        frames.push_back(frame);
    }
    writeFile(path, fixtures::WriteDvr(frames));
    return true;
}

bool makeDat(const std::string& path) {
    platform::JpegWriter writer;
    const auto jpeg =
        writer.encode(platform::BgrImage{64, 48, std::vector<uint8_t>(64 * 48 * 3, 90)}, 75);
    if (!jpeg) return false;
    std::vector<fixtures::DatFrame> frames;
    // Local time is UTC in this test; 2024-05-06 10:00:00.
    for (int i = 0; i < kSeconds * kFramesPerSecond; ++i) {
        fixtures::DatFrame frame;
        frame.jpeg = *jpeg;
        frame.time = 1714989600u + uint32_t(i / kFramesPerSecond);
        frame.milliseconds = uint16_t(i % kFramesPerSecond * 1000 / kFramesPerSecond + 120);
        frames.push_back(frame);
    }
    const auto file = fixtures::WriteDat({}, frames);
    if (!file) return false;
    writeFile(path, *file);
    return true;
}

bool makeMpg(const std::string& path) {
    mpeg_test::RecordingSpec spec;
    spec.frames = kSeconds * kFramesPerSecond;
    spec.framesPerSecond = kFramesPerSecond;
    spec.channel = 0;
    return mpeg_test::MakeRecording(path, spec);
}

class PacedRecording : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        setenv("TZ", "UTC0", 1);
        tzset();
        folder_ = new player_test::TempFolder;
    }
    // The files go with the folder (--gtest_repeat makes them again).
    static void TearDownTestSuite() {
        delete folder_;
        made_.clear();
    }

    // Each kind is made once, when a test first needs it.
    static bool made(const std::string& name) {
        if (!made_.contains(name)) {
            const std::string path = folder_->file(name);
            made_[name] = name == "cam.dvr"   ? makeDvr(path)
                          : name == "cam.dat" ? makeDat(path)
                                              : makeMpg(path);
        }
        return made_[name];
    }

    void SetUp() override {
        ASSERT_TRUE(made(GetParam()));
        paced = std::make_unique<PacedPlayer>(folder_->str(), [this] {
            shown.push_back({paced->clock.now.load(), secondsOfDay(form->StaticTextTime.Caption)});
        });
        form = paced->form.get();
        ASSERT_TRUE(form->OpenRecording(folder_->file(GetParam())));
        paced->cycles(1);
        paced->showAlone(form->ActiveImageData->Channel);
    }

    static player_test::TempFolder* folder_;
    static std::map<std::string, bool> made_;
    std::unique_ptr<PacedPlayer> paced;
    TKRMMainForm* form = nullptr;
    std::vector<Shown> shown;
};

player_test::TempFolder* PacedRecording::folder_ = nullptr;
std::map<std::string, bool> PacedRecording::made_;

TEST_P(PacedRecording, EachSpeedKeepsItsRateBothWays) {
    struct Case {
        int clicks; // Forward (> 0) or Backward (< 0) presses from 1X
        int rate;   // the caption's rate
    };
    const Case cases[] = {{0, 1}, {1, 4}, {5, 64}, {-1, 1}, {-2, 4}, {-6, 64}};
    for (const Case& c : cases) {
        if (c.clicks < 0)
            paced->toLastFrame(1000);
        else
            form->BackwardEndClick(), paced->cycles(3);
        form->PlayClick();
        for (int i = 0; i < std::abs(c.clicks); ++i)
            c.clicks > 0 ? form->ForwardClick() : form->BackwardClick();
        ASSERT_EQ(form->StaticTextSpeed.Caption, std::to_string(c.rate) + "X");
        const int32_t speed = form->ActiveImageData->Speed.load();
        shown.clear();
        // Three seconds at 64X reach the other end of the recording.
        paced->playFor(c.rate == 64 ? 3000 : 4000);
        form->PlayClick(); // pause
        ASSERT_GT(shown.size(), 3u) << c.clicks;
        // At 1X after the first two seconds: a part of one and a whole one teach the pacer how
        // many frames a recorded second holds.
        std::vector<Shown> steady;
        for (const Shown& s : shown)
            if (s.wall >= shown.front().wall + (c.rate == 1 ? 2000 : 1000)) steady.push_back(s);
        ASSERT_GE(steady.size(), 2u) << c.clicks;
        const double wall = double(steady.back().wall - steady.front().wall) / 1000.0;
        const double recorded =
            double(std::llabs(steady.back().recorded - steady.front().recorded));
        EXPECT_NEAR(recorded / wall, c.rate, 0.1 * c.rate + 1.0 / wall)
            << GetParam() << " clicks " << c.clicks;
        // A fast backward ".mpg" step shows the I picture before, one group back whatever the
        // speed, where the other steps move |speed| frames: its rate holds, its frames a second
        // do not follow the speed.
        if (c.clicks < -1 && std::string(GetParam()) == "cam.mpg") continue;
        // Frames shown a second: the recorded frames of n seconds, every |speed|-th of them.
        const double perSecond = double(steady.size() - 1) / wall;
        EXPECT_NEAR(perSecond, double(c.rate) * kFramesPerSecond / std::abs(speed), 0.6)
            << GetParam() << " clicks " << c.clicks;
        if (c.rate == 1) {
            // Spread over the second: no two frames together, none a second late.
            for (size_t i = 1; i < steady.size(); ++i)
                EXPECT_NEAR(double(steady[i].wall - steady[i - 1].wall), 1000.0 / kFramesPerSecond,
                            60.0)
                    << GetParam() << " clicks " << c.clicks << " frame " << i;
        }
    }
}

TEST_P(PacedRecording, FirstAndLastFrameShowTheEndsOfTheRecording) {
    form->Division16Click(); // the 4 x 4 split paints only every fourth frame by itself
    paced->playFor(1500);
    paced->toLastFrame(1000);
    EXPECT_EQ(secondsOfDay(form->StaticTextTime.Caption), kStartSecond + kSeconds - 1)
        << GetParam();
    form->BackwardEndClick();
    paced->cycles(3);
    EXPECT_EQ(secondsOfDay(form->StaticTextTime.Caption), kStartSecond) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Kinds, PacedRecording, ::testing::Values("cam.dvr", "cam.dat", "cam.mpg"),
                         [](const auto& info) { return std::string(info.param).substr(4); });

} // namespace
