#pragma once
// What the live view benchmarks share: the camera picture, the curl receivers and the CPU of
// threads by name.
#include <jpegtest/JpegFixtures.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

inline double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// CPU seconds of this process's threads whose name starts with `prefix` (the decode threads).
inline double threadsCpuSeconds(const std::string& prefix) {
    double total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        if (line.compare(open + 1, prefix.size(), prefix) != 0) continue;
        std::istringstream fields(line.substr(close + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int index = 3; fields >> field; ++index) {
            if (index == 14) utime = std::stoull(field);
            if (index == 15) {
                stime = std::stoull(field);
                break;
            }
        }
        total += double(utime + stime) / double(sysconf(_SC_CLK_TCK));
    }
    return total;
}

// A camera scene of about 60 KB: the quality is raised until the picture reaches the size. A
// named JPEG file (e.g. made by ffmpeg from testsrc2 with noise) is taken as it is.
inline std::string cameraPicture(const char* file) {
    if (file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    jpegtest::Bytes best;
    for (int quality = 50; quality <= 95; quality += 5) {
        jpegtest::EncodeOptions options = jpegtest::Layout(720, 576, 3, 2, 1, quality);
        options.camera = true;
        best = jpegtest::EncodeJpeg(options);
        if (best.size() >= 55000) break;
    }
    return std::string(best.begin(), best.end());
}

// A curl receiver of the camera's stream for `seconds`: the CPU reference.
inline pid_t startCurl(uint16_t port, int seconds) {
    pid_t pid = fork();
    if (pid == 0) {
        std::string url = "http://127.0.0.1:" + std::to_string(port) + "/getimage";
        execlp("curl", "curl", "-s", "--max-time", std::to_string(seconds).c_str(), "-o",
               "/dev/null", url.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Waits for the receivers; their CPU seconds in all.
inline double waitCurlCpuSeconds(const std::vector<pid_t>& curls) {
    double total = 0;
    for (pid_t pid : curls) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        total += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    }
    return total;
}

} // namespace bench
