// framedump: opens a ".dvr", ".dat" or ".mpg" recording through the frame sources, prints its
// start and end time, then steps through it printing one line per step and optionally writing
// each shown slot as a PPM. A developer tool; not installed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "readers/ChannelFrameBuffers.h"
#include "readers/VIMAGE_JPEG.h"
#ifdef FRAMEDUMP_HAS_DVR
#include "readers/VIMAGE_ZR611.h"
#endif
#include "readers/VIMAGE_MPEG2.h"

namespace {

// Defaults hold for any option not given. The channel is stored one higher than typed, so "-c 3"
// gives 4 and 0 stays free to mean all channels.
struct Options {
    std::string path;
    int speed = 1;
    int channel = 0; // 0 all, else channel + 1
    int steps = 1000000;
    int videoFormat = 0;
    int protocol = 0;
    std::string ppmPrefix;
    std::string seekTime; // "YYYY-MM-DD HH:MM:SS", empty: no seek
};

void usage() {
    std::fprintf(
        stderr,
        "usage: framedump [-s speed] [-c channel 0-15] [-n steps] [-f format 0-2] [-v protocol 0-2]\n"
        "                 [-p ppm-prefix] [-t \"YYYY-MM-DD HH:MM:SS\"] recording.{dvr,dat,mpg}\n"
        "  -t seeks to that time (in the recording's zone) before stepping\n");
}

// Fills o from the arguments and returns false on the first one it can't place: an unknown option,
// an option at the end without its value, or a second path. Fields set before that keep their new
// values.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // The next argument is taken as the value even when it starts with a dash, which is how
        // "-s -1" asks for backward steps.
        if (arg == "-s" && hasValue)
            o.speed = std::atoi(argv[++i]);
        else if (arg == "-c" && hasValue)
            o.channel = std::atoi(argv[++i]) + 1;
        else if (arg == "-n" && hasValue)
            o.steps = std::atoi(argv[++i]);
        else if (arg == "-f" && hasValue)
            o.videoFormat = std::atoi(argv[++i]);
        else if (arg == "-v" && hasValue)
            o.protocol = std::atoi(argv[++i]);
        else if (arg == "-p" && hasValue)
            o.ppmPrefix = argv[++i];
        else if (arg == "-t" && hasValue)
            o.seekTime = argv[++i];
        else if (!arg.empty() && arg[0] != '-' && o.path.empty())
            o.path = arg;
        else
            return false;
    }
    // Speed 0 is refused, and since atoi gives 0 for text that is no number, "-s fast" ends here
    // too.
    return !o.path.empty() && o.speed != 0;
}

// Returns the text after the last dot in lower case, so "A.MPG" gives "mpg". A path without a dot
// gives an empty string, for which makeSource has no reader.
std::string extensionOf(const std::string& path) {
    const auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// The source gets the address of the buffers, not their ownership. In a build without
// FRAMEDUMP_HAS_DVR, "dvr" falls through to the null result.
std::unique_ptr<CVImageData> makeSource(const std::string& ext, ChannelFrameBuffers& buffers) {
    if (ext == "dat") return std::make_unique<VIMAGE_JPEG>(&buffers);
#ifdef FRAMEDUMP_HAS_DVR
    if (ext == "dvr") return std::make_unique<VIMAGE_ZR611>(&buffers);
#endif
    if (ext == "mpg") return std::make_unique<VIMAGE_MPEG2>(&buffers);
    return nullptr;
}

// "YYYY-MM-DD HH:MM:SS"; false for another form.
bool parseTime(const std::string& text, platform::SYSTEMTIME& t) {
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // The seventh conversion catches trailing text: "2024-01-05 10:00:00x" converts seven items
    // and is refused, while a clean time stops at six. On failure t is left unchanged.
    if (std::sscanf(text.c_str(), "%4u-%2u-%2u %2u:%2u:%2u%c", &year, &month, &day, &hour, &minute,
                    &second, &tail) != 6)
        return false;
    t = platform::SYSTEMTIME{};
    t.wYear = uint16_t(year);
    t.wMonth = uint16_t(month);
    t.wDay = uint16_t(day);
    t.wHour = uint16_t(hour);
    t.wMinute = uint16_t(minute);
    t.wSecond = uint16_t(second);
    return true;
}

const char* seekResultText(int result) {
    switch (result) {
    case 1: return "found";
    case 2: return "not in this file";
    default: return "failed";
    }
}

std::string timeText(const platform::SYSTEMTIME& t) {
    // The longest text is 30 digits, 5 separators and the closing zero, 36 bytes in all.
    char text[48]; // six 16-bit fields at their widest
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond);
    return text;
}

// Writes the slot of the source's current channel as a binary PPM. The slot holds blue-green-red
// rows from the bottom up, while a PPM wants red-green-blue from the top down, so both orders are
// turned round. A file that can't be opened is skipped without a message.
void writePpm(const std::string& path, ChannelFrameBuffers& buffers, const CVImageData& source) {
    // The size is cut to the slot's limits, so the loops below don't read beyond its rows.
    const uint32_t width = std::min<uint32_t>(source.FrameWidth, ChannelFrameBuffers::MaxWidth);
    const uint32_t height = std::min<uint32_t>(source.FrameHeight, ChannelFrameBuffers::MaxHeight);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return;
    std::fprintf(out, "P6\n%u %u\n255\n", width, height);
    // The lock is held until the function returns, so that the slot doesn't change between rows
    // under a writer that takes the same mutex.
    std::lock_guard lock(buffers.Mutex());
    // The mask keeps the slot index within 0 to 15.
    const uint8_t* slot = buffers.Slot(source.Channel & 0x0F);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (uint32_t r = 0; r < height; ++r) {
        // For a height of 240, output row 0 comes from slot row 239 and output row 239 from slot
        // row 0.
        const uint8_t* bgr = slot + ChannelFrameBuffers::RowBytes * (height - 1 - r);
        for (uint32_t x = 0; x < width; ++x) {
            row[x * 3] = bgr[x * 3 + 2];
            row[x * 3 + 1] = bgr[x * 3 + 1];
            row[x * 3 + 2] = bgr[x * 3];
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    std::fclose(out);
}

} // namespace

// Exit code 2 means bad arguments, no reader for the extension or a bad seek time, and 1 means the
// file did not open. Failed steps still end in 0; they show only in the printed lines.
int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        usage();
        return 2;
    }
    // Declared before the source, so it is destroyed after the source that points to it.
    auto buffers = std::make_unique<ChannelFrameBuffers>();
    auto source = makeSource(extensionOf(o.path), *buffers);
    if (!source) {
        std::fprintf(stderr, "framedump: no frame source for %s\n", o.path.c_str());
        return 2;
    }
    // OpenInputFile takes no arguments, so the format, protocol and file name have to be in place
    // before it is called.
    source->VideoFormat = o.videoFormat;
    source->VideoProtocol = o.protocol;
    source->FileName = o.path;
    source->CloseInputFile();
    if (!source->OpenInputFile()) {
        std::fprintf(stderr, "framedump: cannot open %s\n", o.path.c_str());
        return 1;
    }
    const bool informed = source->ReadFileInfo();
    // The flags as the source reports them: not every source sets them, so no verdict here.
    std::printf("start %s StartTimeFound=%d\nend %s EndTimeFound=%d\n",
                timeText(source->StartTime).c_str(), source->StartTimeFound ? 1 : 0,
                timeText(source->EndTime).c_str(), source->EndTimeFound ? 1 : 0);
    if (!informed) std::printf("file information incomplete\n");
    if (!o.seekTime.empty()) {
        platform::SYSTEMTIME target{};
        if (!parseTime(o.seekTime, target)) {
            std::fprintf(stderr, "framedump: bad time \"%s\"\n", o.seekTime.c_str());
            return 2;
        }
        // The result is only printed: stepping goes on after a failed seek, and the picture below
        // is written in that case too.
        const int result = source->seek_datatime(&target);
        std::printf("seek %s: %d (%s) time=%s title=\"%s\" pos=%u\n", timeText(target).c_str(),
                    result, seekResultText(result), timeText(source->CurrentTime).c_str(),
                    source->Title.c_str(), source->FilePos);
        if (!o.ppmPrefix.empty()) writePpm(o.ppmPrefix + "seek.ppm", *buffers, *source);
    }
    // Backward stepping starts from the last frame's position, or from the file size when that
    // position is 0.
    if (o.speed < 0)
        source->SeekPosition(source->LastFramePos ? source->LastFramePos : source->FileSize);
    std::vector<uint8_t> rgb(720 * 298 * 3);
    int failures = 0;
    // Ten failures in a row end the run. Nothing here asks the source whether the recording is
    // over, so this is what stops it before the step limit.
    for (int step = 0; step < o.steps && failures < 10; ++step) {
        source->Speed = o.speed;
        const bool ok = source->StepFrame(o.speed, rgb.data(), o.channel, 0);
        // One good step clears the count, so scattered failures don't add up.
        failures = ok ? 0 : failures + 1;
        std::printf("%d ok=%d ch=%d time=%s flags=%d%d%d%d title=\"%s\" pos=%u\n", step, ok ? 1 : 0,
                    source->Channel, timeText(source->CurrentTime).c_str(), source->StatusFlags[0],
                    source->StatusFlags[1], source->StatusFlags[2], source->StatusFlags[3],
                    source->Title.c_str(), source->FilePos);
        // Files are numbered by step, so a failed step leaves a gap in the sequence.
        if (ok && !o.ppmPrefix.empty())
            writePpm(o.ppmPrefix + std::to_string(step) + ".ppm", *buffers, *source);
    }
    source->CloseInputFile();
    return 0;
}
