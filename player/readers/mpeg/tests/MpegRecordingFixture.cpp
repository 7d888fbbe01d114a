/*
 * Synthesizes a test recording by painting raw 4:2:0 pictures into a temporary file and running
 * ffmpeg on it. The stamp data is computed anew for each frame and painted into the luma before
 * the planes are written, so the raw file must be complete before the encoder starts. Index files
 * are written separately and need no recording.
 */
#include "MpegRecordingFixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "fixtures/VbiPainter.h"

namespace mpeg_test {
namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 480;

// The seconds count up from 10:00:00, so framesPerSecond must not be zero. With the defaults,
// frame 7 gives 7 / 5 = 1, stamped 10:00:01. A negative year2000FromFrame keeps yearByte
// throughout.
fixtures::VbiLines StampLines(const RecordingSpec& spec, int frame) {
    fixtures::VbiLines lines{};
    const int m = 3;
    const int second = spec.startSecond + frame / spec.framesPerSecond;
    const int year = (spec.year2000FromFrame >= 0 && frame >= spec.year2000FromFrame) ? 0 : spec.yearByte;
    lines[m] = {0xA5, static_cast<std::uint8_t>(0x30 | spec.channel), 0};
    lines[m + 1] = {0, 0x20, 0};
    lines[m + 2] = {'C', 'A', 0};
    lines[m + 7] = {static_cast<std::uint8_t>(year), 3, 0};
    lines[m + 8] = {15, static_cast<std::uint8_t>(10 + second / 3600), 0};
    lines[m + 9] = {static_cast<std::uint8_t>(second / 60 % 60), static_cast<std::uint8_t>(second % 60), 0};
    return lines;
}

}  // namespace

bool MakeRecording(const std::string& path, const RecordingSpec& spec) {
    const std::string raw = path + ".yuv";
    {
        // The enclosing block closes the stream, which flushes the last picture before ffmpeg
        // opens the file.
        std::ofstream out(raw, std::ios::binary);
        std::vector<std::uint8_t> luma(kWidth * kHeight);
        const std::vector<std::uint8_t> chroma(kWidth * kHeight / 4, 128);
        for (int f = 0; f < spec.frames; ++f) {
            // A moving gradient below the stamp gives the encoder some motion to code.
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    luma[y * kWidth + x] = static_cast<std::uint8_t>(y < 80 ? 16 : 40 + ((x + 3 * f + y) & 127));
            fixtures::VbiLines lines = StampLines(spec, f);
            // The stamp and its copy below fill rows 0 to 59, inside the 80 flat rows, so the
            // gradient never touches them.
            fixtures::PaintLumaVbi(luma, kWidth, kWidth, lines);
            // Both fields carry the stamp: line i sits in rows 2i and 2i + 1.
            for (int i = 0; i < 30; ++i)
                std::memcpy(&luma[(2 * i + 1) * kWidth], &luma[2 * i * kWidth], kWidth);
            out.write(reinterpret_cast<const char*>(luma.data()), std::streamsize(luma.size()));
            out.write(reinterpret_cast<const char*>(chroma.data()), std::streamsize(chroma.size()));
            out.write(reinterpret_cast<const char*>(chroma.data()), std::streamsize(chroma.size()));
        }
    }
    const std::string command = "ffmpeg -v error -y -f rawvideo -pix_fmt yuv420p -s 720x480 -r 25 -i " + raw +
                                " -c:v mpeg2video -q:v 2 -g 1 -bf 0 " +
                                (spec.interlaced ? "-flags +ildct+ilme " : "") +
                                (spec.programStream ? "-f vob " : "-f mpeg2video ") + path;
    const bool ok = std::system(command.c_str()) == 0;
    // Removed whether or not the encoder succeeded.
    std::remove(raw.c_str());
    return ok;
}

void WriteIndex(const std::string& path, const std::vector<std::uint64_t>& offsets) {
    std::ofstream out(path, std::ios::binary);
    for (std::uint64_t offset : offsets) {
        std::uint8_t record[24] = {};
        // Least significant byte first: offset 0x0102 puts 2 in byte 4 and 1 in byte 5.
        for (int i = 0; i < 8; ++i) record[4 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
        record[12] = 7;
        out.write(reinterpret_cast<const char*>(record), 24);
    }
}

}  // namespace mpeg_test
