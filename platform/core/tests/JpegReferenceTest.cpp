// Checks the JPEG wrapper against libjpeg-turbo's own command-line tools on the same pictures.
#include "platform/JpegReader.h"
#include "platform/JpegWriter.h"
#include "JpegTestPictures.h"
#include <testsupport/TempDir.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using testsupport::TempDir;

namespace {

// PPM stores red first while BgrImage stores blue first, so each triple is written backwards. The
// loop treats the pixels as one run of triples, so rows must carry no padding.
void writePpm(const std::string& path, const platform::BgrImage& image) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.width << " " << image.height << "\n255\n";
    for (size_t i = 0; i < image.pixels.size(); i += 3)
        out << char(image.pixels[i + 2]) << char(image.pixels[i + 1]) << char(image.pixels[i]);
}

// Stream buffer iterators take the bytes raw, without skipping whitespace. A file that cannot be
// opened gives an empty vector, which then fails the comparison.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True when the command exits with status 0. A tool that is not installed therefore fails the
// calling test.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

} // namespace

TEST(JpegReference, EncodesExactlyAsCjpegAtQuality90) {
    TempDir dir;
    const platform::BgrImage image = makeGradient(77, 51); // not a multiple of the MCU size
    writePpm(dir.file("in.ppm"), image);
    ASSERT_TRUE(
        run("cjpeg -quality 90 -outfile " + dir.file("ref.jpg") + " " + dir.file("in.ppm")));
    platform::JpegWriter writer;
    const auto ours = writer.encode(image, 90);
    ASSERT_TRUE(ours.has_value());
    EXPECT_EQ(*ours, readBytes(dir.file("ref.jpg")));
}

TEST(JpegReference, DecodesExactlyAsDjpeg) {
    TempDir dir;
    writePpm(dir.file("in.ppm"), makeGradient(77, 51));
    // Covers baseline, progressive, single-channel and full-resolution colour files. The -rgb
    // option makes djpeg write three channels for the grayscale one as well.
    for (const std::string options :
         {"-quality 75", "-quality 50 -progressive", "-grayscale", "-sample 1x1"}) {
        ASSERT_TRUE(
            run("cjpeg " + options + " -outfile " + dir.file("p.jpg") + " " + dir.file("in.ppm")));
        ASSERT_TRUE(
            run("djpeg -rgb -pnm -outfile " + dir.file("ref.ppm") + " " + dir.file("p.jpg")));
        const std::vector<uint8_t> reference = readBytes(dir.file("ref.ppm"));
        platform::JpegReader reader;
        const auto ours = reader.decode(readBytes(dir.file("p.jpg")));
        ASSERT_TRUE(ours.has_value()) << options << ": " << reader.lastError();
        const std::string header = "P6\n77 51\n255\n";
        // The header has 13 bytes and the pixels 77 * 51 * 3 = 11,781, so 11,794 in total. This
        // must hold before the header is cut off below.
        ASSERT_EQ(reference.size(), header.size() + ours->pixels.size()) << options;
        std::vector<uint8_t> bgr(reference.begin() + long(header.size()), reference.end());
        // Swaps the outer bytes of each triple, turning the tool's red-first order into the
        // reader's blue-first order.
        for (size_t i = 0; i < bgr.size(); i += 3) std::swap(bgr[i], bgr[i + 2]);
        EXPECT_EQ(bgr, ours->pixels) << options;
    }
}
