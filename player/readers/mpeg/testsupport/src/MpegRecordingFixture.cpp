/*
 * Draws raw 4:2:0 frames into a temporary file beside the target and has ffmpeg encode them. For
 * each frame StampLines turns the spec and the frame number into VBI bytes, which are painted into
 * the luma and then copied to the second field's rows. EncoderOptions chooses codec, picture
 * grouping and container. FrameOfTitle reads back the number StampLines put in a title, while
 * WriteIndex works on its own and needs no recording.
 */
#include "mpegtest/MpegRecordingFixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "fixtures/VbiPainter.h"

namespace mpeg_test {
namespace {

constexpr int kWidth = 720;

fixtures::VbiLines StampLines(const RecordingSpec& spec, int frame) {
    fixtures::VbiLines lines{};
    const int m = 3;
    // Integer division holds a stamp for framesPerSecond frames: with startSecond 58 and 5 frames
    // per second, frame 12 gives 58 + 2 = 60, stamped 10:01:00. The date never rolls over, so the
    // total must stay below 50400 seconds, when the hour would reach 24.
    const int second = spec.startSecond + frame / spec.framesPerSecond;
    const int year =
        (spec.year2000FromFrame >= 0 && frame >= spec.year2000FromFrame) ? 0 : spec.yearByte;
    lines[m] = {0xA5, static_cast<std::uint8_t>(0x30 | spec.channel), 0};
    lines[m + 1] = {0, 0x20, 0};
    lines[m + 2] = {'C', 'A', 0};
    if (spec.frameTitles) {
        // Title lines m + 2 to m + 6, two characters each.
        const std::string title = "F" + std::to_string(frame);
        for (std::size_t c = 0; c < 10; c += 2)
            lines[m + 2 + c / 2] = {
                static_cast<std::uint8_t>(c < title.size() ? title[c] : 0),
                static_cast<std::uint8_t>(c + 1 < title.size() ? title[c + 1] : 0), 0};
    }
    lines[m + 7] = {static_cast<std::uint8_t>(year), 3, 0};
    lines[m + 8] = {15, static_cast<std::uint8_t>(10 + second / 3600), 0};
    lines[m + 9] = {static_cast<std::uint8_t>(second / 60 % 60),
                    static_cast<std::uint8_t>(second % 60), 0};
    return lines;
}

// The result starts and ends with a space because MakeRecording joins it directly between the raw
// file's name and the output path. mpeg1System takes precedence over programStream and leaves out
// the interlacing flags.
std::string EncoderOptions(const RecordingSpec& spec) {
    std::string options = spec.mpeg1System ? " -c:v mpeg1video" : " -c:v mpeg2video";
    options += " -q:v 2 -g " + std::to_string(spec.gop) + " -bf " + std::to_string(spec.bFrames);
    std::string flags;
    if (spec.closedGop) flags += "+cgop";
    if (spec.interlaced && !spec.mpeg1System) flags += "+ildct+ilme";
    if (!flags.empty()) options += " -flags " + flags;
    // ffmpeg closes groups only without scene-change detection.
    if (spec.closedGop) options += " -sc_threshold 1000000000";
    if (spec.mpeg1System) return options + " -f mpeg ";
    return options + (spec.programStream ? " -f vob " : " -f mpeg2video ");
}

} // namespace

int FrameOfTitle(const std::string& title) {
    if (title.size() < 2 || title[0] != 'F') return -1;
    return std::atoi(title.c_str() + 1);
}

bool MakeRecording(const std::string& path, const RecordingSpec& spec) {
    const std::string raw = path + ".yuv";
    // Must be even for the 4:2:0 planes and at least 60, since the stamp copy below writes rows 0
    // to 59.
    const int height = spec.height;
    {
        std::ofstream out(raw, std::ios::binary);
        std::vector<std::uint8_t> luma(kWidth * height);
        const std::vector<std::uint8_t> chroma(kWidth * height / 4, 128);
        for (int f = 0; f < spec.frames; ++f) {
            // A moving gradient below the stamp gives the encoder some motion to code.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < kWidth; ++x)
                    luma[y * kWidth + x] =
                        static_cast<std::uint8_t>(y < 80 ? 16 : 40 + ((x + 3 * f + y) & 127));
            fixtures::VbiLines lines = StampLines(spec, f);
            fixtures::PaintLumaVbi(luma, kWidth, kWidth, lines);
            // Both fields carry the stamp: line i sits in rows 2i and 2i + 1.
            std::vector<std::uint8_t> bottom = luma;
            // Starting from a copy of the painted luma, only the stamp is redrawn with the other
            // channel; time and title stay the same.
            if (spec.bottomFieldChannel >= 0) {
                RecordingSpec other = spec;
                other.channel = spec.bottomFieldChannel;
                fixtures::PaintLumaVbi(bottom, kWidth, kWidth, StampLines(other, f));
            }
            for (int i = 0; i < 30; ++i)
                std::memcpy(&luma[(2 * i + 1) * kWidth], &bottom[2 * i * kWidth], kWidth);
            out.write(reinterpret_cast<const char*>(luma.data()), std::streamsize(luma.size()));
            out.write(reinterpret_cast<const char*>(chroma.data()), std::streamsize(chroma.size()));
            out.write(reinterpret_cast<const char*>(chroma.data()), std::streamsize(chroma.size()));
        }
    }
    // The video rate is fixed at 25 frames per second, whatever pace the stamps advance at.
    const std::string command = "ffmpeg -v error -y -f rawvideo -pix_fmt yuv420p -s 720x" +
                                std::to_string(height) + " -r 25 -i " + raw + EncoderOptions(spec) +
                                path;
    const bool ok = std::system(command.c_str()) == 0;
    std::remove(raw.c_str());
    return ok;
}

void WriteIndex(const std::string& path, const std::vector<std::uint64_t>& offsets) {
    std::ofstream out(path, std::ios::binary);
    for (std::uint64_t offset : offsets) {
        std::uint8_t record[24] = {};
        // The offset fills bytes 4 to 11, lowest byte first: 0x12345 is stored as 45 23 01
        // followed by five zeros.
        for (int i = 0; i < 8; ++i) record[4 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
        record[12] = 7;
        out.write(reinterpret_cast<const char*>(record), 24);
    }
}

} // namespace mpeg_test
