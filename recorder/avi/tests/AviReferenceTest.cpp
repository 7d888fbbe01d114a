// Our AVI files read back by ffprobe and ffmpeg.
#include "recorder/avi/AviWriter.h"

#include "AviTestData.h"
#include <recordertest/FfmpegCheck.h>
#include <recordertest/TempDir.h>

#include <gtest/gtest.h>

#include <array>

using namespace recorder;
using namespace recorder::test;

TEST(AviReference, FfmpegSeesMjpegAt30000Over1001AndCopiesThePicturesOut) {
    if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    TempDir dir;
    // Real pictures are not needed for a stream copy, but ffmpeg wants JPEG markers to split on.
    std::vector<std::vector<uint8_t>> pictures;
    for (int i = 0; i < 5; ++i) {
        std::vector<uint8_t> bytes = fakePicture(size_t(500 + i), uint8_t(i));
        bytes[0] = 0xFF, bytes[1] = 0xD8;
        bytes[bytes.size() - 2] = 0xFF, bytes[bytes.size() - 1] = 0xD9;
        pictures.push_back(bytes);
    }
    AviWriter writer;
    ASSERT_TRUE(writer.Open(dir.file("part.avi"), 32, 16));
    for (size_t i = 0; i < pictures.size(); ++i)
        ASSERT_TRUE(writer.WriteFrame(pictures[i], stampText(int(i))));
    ASSERT_TRUE(writer.Close());
    std::map<std::string, std::string> video = probeVideo(dir.file("part.avi"));
    EXPECT_EQ(video["codec_name"], "mjpeg");
    EXPECT_EQ(video["r_frame_rate"], "30000/1001");
    EXPECT_EQ(video["nb_read_packets"], "5");
    EXPECT_EQ(video["nb_frames"], "5");
    EXPECT_EQ(video["duration"], "0.166833");
    EXPECT_EQ(extractPictures(dir.file("part.avi"), dir), pictures);
}
