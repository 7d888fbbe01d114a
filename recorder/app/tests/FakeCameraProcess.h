/*
 * Starts the camera script as a child process and learns its ports from the line it prints. The
 * constructor forks, then reads the child's standard output through a pipe until that line is
 * complete, so the ports are known once it returns. The pictures sent are read back later from the
 * log file the child writes, and the destructor terminates and reaps the child.
 */
#pragma once
// tools/fake_camera.py as a child process on 127.0.0.1, each channel on a port the system
// picks; every picture it sends is logged. Waits are bounded; the destructor ends it.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace recorder::test {

class FakeCameraProcess {
public:
    // `more`: further options of the script (--pattern, --width ...).
    FakeCameraProcess(int channels, int rate, int pictureBytes, std::string logPath,
                      const std::vector<std::string>& more = {})
        : logPath_(std::move(logPath)) {
        int output[2];
        if (::pipe(output) != 0) return;
        std::vector<std::string> arguments = {
            "python3",    FAKE_CAMERA_SCRIPT,           "--port", "0",
            "--channels", std::to_string(channels),     "--rate", std::to_string(rate),
            "--size",     std::to_string(pictureBytes), "--log",  logPath_};
        arguments.insert(arguments.end(), more.begin(), more.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(output[1], STDOUT_FILENO);
            // execvp wants a null-terminated array of char pointers; these point into the strings
            // of arguments, which stay alive until the child's image is replaced.
            std::vector<char*> argv;
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(output[1]);
        // The parent's write end is closed by now, so a child that exits early ends the read with
        // end of file instead of using up the time limit.
        readPorts(output[0]);
        ::close(output[0]);
    }
    ~FakeCameraProcess() {
        // pid_ is -1 when the pipe or the fork failed; kill() with -1 would signal every process
        // it may reach.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    // A copy would terminate and reap the same child a second time.
    FakeCameraProcess(const FakeCameraProcess&) = delete;
    FakeCameraProcess& operator=(const FakeCameraProcess&) = delete;

    // Stays empty when the child could not be started or reported no ports in time, so tests check
    // its size first.
    const std::vector<int>& ports() const { return ports_; }

    // Logged pictures of channel 1-N: counter -> length.
    std::map<int, std::map<long, long>> log() const {
        std::map<int, std::map<long, long>> pictures;
        std::ifstream in(logPath_);
        int channel = 0;
        long counter = 0, length = 0;
        while (in >> channel >> counter >> length) pictures[channel][counter] = length;
        return pictures;
    }

private:
    // "serving N channel(s) on 127.0.0.1 ports P1 P2 ...", within 20 seconds.
    void readPorts(int fd) {
        std::string line;
        // A pipe may deliver the line in pieces, so they are collected up to the newline.
        while (line.find('\n') == std::string::npos) {
            pollfd entry{fd, POLLIN, 0};
            if (::poll(&entry, 1, 20000) <= 0) return;
            char buffer[256];
            ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0) return;
            line.append(buffer, size_t(got));
        }
        std::istringstream words(line.substr(line.find("ports") + 5));
        int port = 0;
        while (words >> port) ports_.push_back(port);
    }

    std::string logPath_;
    pid_t pid_ = -1;
    std::vector<int> ports_;
};

} // namespace recorder::test
