// fuzzseeds: writes the real-size seeds of the JPEG and frame-source fuzz targets into a corpus
// folder (usually fuzz/corpus): whole camera pictures, a progressive picture of many scans and
// recordings of several frames, each a few tens of KB so the corpus replay stays quick.
//   fuzzseeds FOLDER
// The output is the same on every run. fuzz/corpus/README.md says which seeds come from here.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <jpegtest/JpegFixtures.h>

#include "RecordingGenerator.h"
#include "fixtures/DatWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool Save(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (out) std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    return static_cast<bool>(out);
}

// The fuzz targets of several paths read a leading byte that picks the path.
Bytes WithPathByte(uint8_t path, const Bytes& rest) {
    Bytes out{path};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

Bytes CameraPicture(int width, int height, int quality, unsigned seed) {
    jpegtest::EncodeOptions options = jpegtest::Layout(width, height, 3, 2, 2, quality);
    options.camera = true;
    options.seed = seed;
    return jpegtest::EncodeJpeg(options);
}

// Luminance AC in ten bands, each sent in three steps of successive approximation, after the
// colour and the DC: 36 scans, where libjpeg's own progressive script has 10.
std::vector<jpegtest::ScanSpec> ManyScans() {
    static constexpr int kBands[][2] = {{1, 2},   {3, 5},   {6, 9},   {10, 14}, {15, 20},
                                        {21, 27}, {28, 35}, {36, 44}, {45, 54}, {55, 63}};
    std::vector<jpegtest::ScanSpec> scans{{{0, 1, 2}, 0, 0, 0, 1}};
    for (const auto& band : kBands) scans.push_back({{0}, band[0], band[1], 0, 2});
    scans.push_back({{1}, 1, 63, 0, 1});
    scans.push_back({{2}, 1, 63, 0, 1});
    for (const auto& band : kBands) scans.push_back({{0}, band[0], band[1], 2, 1});
    scans.push_back({{1}, 1, 63, 1, 0});
    scans.push_back({{2}, 1, 63, 1, 0});
    scans.push_back({{0, 1, 2}, 0, 0, 1, 0});
    for (const auto& band : kBands) scans.push_back({{0}, band[0], band[1], 1, 0});
    return scans;
}

Bytes ProgressivePicture(int width, int height, unsigned seed) {
    jpegtest::EncodeOptions options = jpegtest::Layout(width, height, 3);
    options.camera = true;
    options.seed = seed;
    options.progressive = true;
    options.scans = ManyScans();
    return jpegtest::EncodeJpeg(options);
}

// The recorder's decoder (fuzz target jpeg_decoder): a whole 704x576 camera picture through
// CJpegImage, a 4:2:2 picture with restart markers at half size, and the progressive one line
// by line on the MMX paths.
bool RecorderJpegSeeds(const std::string& folder) {
    jpegtest::EncodeOptions restart = jpegtest::Layout(640, 480, 3, 2, 1, 60);
    restart.camera = true;
    restart.seed = 3;
    restart.restartInterval = 40;
    return Save(folder + "/camera_704x576_image",
                WithPathByte(0x02, CameraPicture(704, 576, 60, 1))) &&
           Save(folder + "/camera_640x480_422_restart_half",
                WithPathByte(0x02 | 1 << 2, jpegtest::EncodeJpeg(restart))) &&
           Save(folder + "/progressive_36_scans_lines_mmx",
                WithPathByte(0x01, ProgressivePicture(352, 288, 2)));
}

// The platform's libjpeg-turbo reader (fuzz target platform_jpeg), which takes at most 512 x 512
// pixels there and encodes again what is 256 x 256 or smaller.
bool PlatformJpegSeeds(const std::string& folder) {
    return Save(folder + "/camera_352x288.jpg", CameraPicture(352, 288, 75, 4)) &&
           Save(folder + "/progressive_36_scans_256x192.jpg", ProgressivePicture(256, 192, 5));
}

// ".dat" (fuzz target vimage_jpeg): six 720x240 camera fields of four channels, one a second,
// with titles; the target steps through all of them.
bool DatSeeds(const std::string& folder) {
    fixtures::DatLayout layout;
    layout.titles.emplace();
    for (size_t c = 0; c < layout.titles->size(); ++c)
        (*layout.titles)[c] = "Camera " + std::to_string(c + 1);
    std::vector<fixtures::DatFrame> frames;
    for (int i = 0; i < 6; ++i) {
        fixtures::DatFrame frame;
        frame.jpeg =
            fixtures::WithLeadingComment(CameraPicture(720, 240, 30, unsigned(10 + i)), 64);
        frame.time = 1700000000u + uint32_t(i);
        frame.channelByte = uint8_t(i % 4);
        frames.push_back(std::move(frame));
    }
    const auto file = fixtures::WriteDat(layout, frames);
    return file && Save(folder + "/camera_720x240_6_frames.dat", *file);
}

// ".dvr" (fuzz target vimage_zr611): generated recordings of two channels in turn at two frames
// a second, NTSC and PAL, behind the byte that picks the target's protocol, format and channel
// filter (the PAL one forces PAL and keeps channel 1).
bool DvrSeeds(const std::string& folder) {
    const struct {
        const char* name;
        bool pal;
        uint8_t pathByte;
    } kRecordings[] = {{"ntsc_2_channels_6_frames", false, 0x00},
                       {"pal_2_channels_6_frames", true, 0x18}};
    for (const auto& recording : kRecordings) {
        zunder::enc::RecordingSpec spec;
        spec.frames = 6;
        spec.channels = {0, 1};
        spec.pal = recording.pal;
        spec.motionPeriod = 3;
        spec.rateCode = 9; // 2 frames a second: the target's seek one second on lands inside
        std::ostringstream out;
        if (!zunder::enc::writeTestRecording(out, spec)) return false;
        const std::string bytes = out.str();
        if (!Save(folder + "/" + recording.name,
                  WithPathByte(recording.pathByte, Bytes(bytes.begin(), bytes.end()))))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzzseeds <corpus folder>\n");
        return 2;
    }
    const std::string corpus = argv[1];
    const bool ok = RecorderJpegSeeds(corpus + "/jpeg_decoder") &&
                    PlatformJpegSeeds(corpus + "/platform_jpeg") &&
                    DatSeeds(corpus + "/vimage_jpeg") && DvrSeeds(corpus + "/vimage_zr611");
    if (!ok) std::fprintf(stderr, "fuzzseeds: cannot write into %s\n", corpus.c_str());
    return ok ? 0 : 1;
}
