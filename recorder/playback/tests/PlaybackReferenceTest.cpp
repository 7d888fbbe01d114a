// The rendered parts read back by ffprobe and ffmpeg: the pictures come out byte for byte as
// they were recorded.
#include <recordertest/FfmpegCheck.h>
#include <recordertest/PlaybackRig.h>

#include <gtest/gtest.h>

using namespace recorder;
using namespace recorder::test;

TEST(PlaybackReference, FfmpegCopiesTheRecordedPicturesOutOfEveryPart) {
    if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    std::vector<std::vector<uint8_t>> pictures;
    for (int n = 0; n < 10; ++n)
        pictures.push_back(n < 5 ? testJpeg(64, 48, unsigned(n + 1))
                                 : testJpeg(48, 32, unsigned(n + 1)));
    Rig rig(pictures);
    rig.controller.OnInitDialog();
    // OnSelStart takes the slider position, so the slider moves first. Frame 0 drops out: the
    // first part holds pictures 1 to 4, the second 5 to 9.
    rig.controller.OnHScroll(1);
    rig.controller.OnSelStart();
    rig.controller.SetOutputText(rig.dir.file("out.avi"));
    rig.controller.OnRenderNow();

    std::map<std::string, std::string> video = probeVideo(rig.dir.file("out.avi"));
    EXPECT_EQ(video["codec_name"], "mjpeg");
    // One frame lasts 1001/30000 s, so the four frames of the first part last 4004/30000 s, the
    // 0.133467 expected below.
    EXPECT_EQ(video["r_frame_rate"], "30000/1001");
    EXPECT_EQ(video["nb_read_packets"], "4");
    EXPECT_EQ(video["nb_frames"], "4");
    EXPECT_EQ(video["width"], "64");
    EXPECT_EQ(video["height"], "48");
    EXPECT_EQ(video["duration"], "0.133467");
    EXPECT_EQ(probeVideo(rig.dir.file("out-01.avi"))["width"], "48");
    // Compares the compressed bytes, so a picture that was decoded and encoded again on the way
    // would fail even if it looked the same.
    EXPECT_EQ(extractPictures(rig.dir.file("out.avi"), rig.dir),
              std::vector<std::vector<uint8_t>>(pictures.begin() + 1, pictures.begin() + 5));
    EXPECT_EQ(extractPictures(rig.dir.file("out-01.avi"), rig.dir),
              std::vector<std::vector<uint8_t>>(pictures.begin() + 5, pictures.end()));
}
