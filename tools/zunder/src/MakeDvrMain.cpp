// zunder_make_dvr: writes a ".dvr" recording of generated pictures.
#include "RecordingGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: zunder_make_dvr -o FILE [-n FRAMES] [-c CH,CH,...] [--pal|--ntsc]\n"
                 "                       [-t \"YYYY-MM-DD HH:MM:SS\"] [-r RATECODE] [-s STEP]\n"
                 "                       [-m PERIOD]\n"
                 "channels are 1-16; RATECODE 0-9 indexes 60,30,20,15,10,6,5,4,3,2 fps;\n"
                 "-m: each channel cycles through PERIOD pictures, each encoded once\n");
}

// Converts the 1-based list to 0-based channels, so "1,3,16" gives 0, 2 and 15. An empty text
// fails, and a bad item stops the parse with the earlier ones already stored.
bool parseChannels(const std::string& text, std::vector<int32_t>& channels) {
    channels.clear();
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        // atoi gives 0 for text that is not a number, which the range check then refuses.
        const int value = std::atoi(item.c_str());
        if (value < 1 || value > 16) return false;
        channels.push_back(value - 1);
    }
    return !channels.empty();
}

// All six numbers must be present. The year is limited because the headers store it as an offset
// from 2000 in two digits.
bool parseTime(const std::string& text, zunder::enc::FrameTime& t) {
    return std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour,
                       &t.minute, &t.second) == 6 &&
           t.year >= 2000 && t.year <= 2099;
}

} // namespace

int main(int argc, char** argv) {
    zunder::enc::RecordingSpec spec;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that lacks its value matches no branch and ends in the usage message.
        const bool hasValue = i + 1 < argc;
        if (arg == "--pal")
            spec.pal = true;
        else if (arg == "--ntsc")
            spec.pal = false;
        else if (arg == "-o" && hasValue)
            output = argv[++i];
        else if (arg == "-n" && hasValue)
            spec.frames = std::atoi(argv[++i]);
        else if (arg == "-r" && hasValue)
            spec.rateCode = uint16_t(std::atoi(argv[++i]));
        else if (arg == "-m" && hasValue)
            spec.motionPeriod = std::atoi(argv[++i]);
        else if (arg == "-s" && hasValue)
            spec.encode.step = float(std::atof(argv[++i]));
        else if (arg == "-c" && hasValue) {
            // The comma prints the usage and then returns 2, the exit code for a bad command line.
            if (!parseChannels(argv[++i], spec.channels)) return usage(), 2;
        } else if (arg == "-t" && hasValue) {
            if (!parseTime(argv[++i], spec.start)) return usage(), 2;
        } else {
            return usage(), 2;
        }
    }
    // These checks also catch failed conversions: "-n abc" gives 0 frames, and a rate code of -1
    // wraps to 65535.
    if (output.empty() || spec.frames < 1 || spec.rateCode > 9 || spec.encode.step <= 0 ||
        spec.motionPeriod < 0)
        return usage(), 2;
    // Opening truncates the file, so it waits until the arguments have passed. Failure from here
    // on returns 1.
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    if (!out || !zunder::enc::writeTestRecording(out, spec)) {
        std::fprintf(stderr, "zunder_make_dvr: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
