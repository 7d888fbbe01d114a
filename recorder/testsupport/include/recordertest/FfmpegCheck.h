#pragma once
// ffprobe and ffmpeg as independent readers of the AVI files we write.
#include "TempDir.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace recorder::test {

inline std::string quoted(const std::string& path) { return "'" + path + "'"; }

// The command's standard output; stderr is dropped.
inline std::string runCommand(const std::string& command, int* status = nullptr) {
    std::string output;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int result = ::pclose(pipe);
    if (status) *status = result;
    return output;
}

inline bool haveFfmpeg() {
    int status = -1;
    runCommand("ffprobe -version", &status);
    return status == 0;
}

// key=value lines of ffprobe's first video stream, frames counted by reading them.
inline std::map<std::string, std::string> probeVideo(const std::string& path) {
    const std::string text =
        runCommand("ffprobe -v error -select_streams v:0 -count_packets -show_entries "
                   "stream=codec_name,codec_tag_string,r_frame_rate,avg_frame_rate,"
                   "nb_read_packets,nb_frames,width,height,duration "
                   "-of default=noprint_wrappers=1 " +
                   quoted(path));
    std::map<std::string, std::string> fields;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return fields;
}

// The video samples as ffmpeg copies them out, one picture per file, in order.
inline std::vector<std::vector<uint8_t>> extractPictures(const std::string& path,
                                                         const TempDir& dir) {
    const std::string pattern = dir.file("out%d.jpg");
    runCommand("ffmpeg -v error -y -i " + quoted(path) + " -map 0:v -c copy -f image2 " +
               quoted(pattern));
    std::vector<std::vector<uint8_t>> pictures;
    for (int i = 1;; ++i) {
        const std::string file = dir.file("out" + std::to_string(i) + ".jpg");
        if (!std::filesystem::exists(file)) break;
        pictures.push_back(readBytes(file));
        std::filesystem::remove(file);
    }
    return pictures;
}

} // namespace recorder::test
