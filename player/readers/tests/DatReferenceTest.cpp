// The ".dat" pictures against libjpeg-turbo's own djpeg on the same frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <platform/MemoryFileSystem.h>

#include "ReaderTestSupport.h"
#include "fixtures/DatWriter.h"
#include "readers/ChannelFrameBuffers.h"
#include "readers/VIMAGE_JPEG.h"

namespace {

// djpeg's picture as top-down R, G, B rows, or nothing.
std::vector<uint8_t> djpeg(const std::vector<uint8_t>& jpeg, int& width, int& height) {
    // The process id keeps test programs that run at the same time from sharing a file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("dat_reference_" + std::to_string(::getpid()) + ".jpg");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // djpeg opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    const std::string command = "djpeg -ppm '" + path.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::vector<uint8_t> out;
    if (pipe) {
        int maxValue = 0;
        // The header is text, the pixels are binary. fgetc takes exactly the one whitespace byte
        // after the maximum value; a trailing space in the format would also swallow first pixels
        // that happen to equal whitespace.
        if (std::fscanf(pipe, "P6 %d %d %d", &width, &height, &maxValue) == 3 &&
            std::fgetc(pipe) != EOF) {
            out.resize(size_t(width) * size_t(height) * 3);
            // Shrinks to what was really read, so that output cut short fails the size check in
            // the test, as the empty vector does when djpeg gives no picture at all.
            out.resize(std::fread(out.data(), 1, out.size(), pipe));
        }
        pclose(pipe);
    }
    std::filesystem::remove(path);
    return out;
}

} // namespace

TEST(DatReference, PixelsEqualDjpegOutput) {
    readers_test::ScopedTimeZone zone("UTC0");
    std::vector<fixtures::DatFrame> frames(2);
    for (int i = 0; i < 2; ++i) {
        frames[size_t(i)].jpeg =
            fixtures::WithLeadingComment(readers_test::TestJpeg(720, 240, i + 3, i == 1), 64);
        frames[size_t(i)].time = 1700000000 + uint32_t(i);
        frames[size_t(i)].channelByte = uint8_t(i + 5);
    }
    fixtures::DatLayout layout;
    layout.sharedLength = 640;
    platform::MemoryFileSystem fs;
    fs.setContents("rec.dat", *fixtures::WriteDat(layout, frames));
    ChannelFrameBuffers buffers;
    VIMAGE_JPEG reader(&buffers, fs);
    reader.FileName = "rec.dat";
    ASSERT_TRUE(reader.OpenInputFile() && reader.ReadFileInfo());
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(reader.StepFrame(1, nullptr, 0, 0));
        int width = 0, height = 0;
        const auto reference = djpeg(frames[size_t(i)].jpeg, width, height);
        ASSERT_EQ(reference.size(), size_t(720 * 240 * 3)) << "djpeg did not run";
        const uint8_t* slot = buffers.Slot(i + 5);
        size_t differing = 0;
        for (int r = 0; r < height; ++r)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c) {
                    // The slot holds B, G, R bottom-up while djpeg gives R, G, B top-down. Red in
                    // the top row, r = 0 and c = 0, is thus byte 2 of its pixel in slot row 239.
                    const uint8_t ours =
                        slot[size_t(height - 1 - r) * ChannelFrameBuffers::RowBytes +
                             size_t(x) * 3 + size_t(2 - c)];
                    differing +=
                        ours != reference[(size_t(r) * size_t(width) + size_t(x)) * 3 + size_t(c)];
                }
        EXPECT_EQ(differing, 0u) << "frame " << i;
    }
}
