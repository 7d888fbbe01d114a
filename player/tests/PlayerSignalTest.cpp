// SIGTERM and SIGINT sent to the real program in a child process (a copy of vistrel with its
// skin in a folder of the test's own, on the offscreen platform): it closes its window as the
// close box does and ends by itself within seconds with exit code 0, and "config.ini", which
// it writes only at exit, is there afterwards. Also with the start-up warning of an empty
// ".dvr" named on the command line, whose message box the signal ends as cancelled, and with a
// ".dvr" of nearly 4 GiB of zeros (a sparse file), whose search for a first frame once held
// the signal for 17-25 s.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <testsupport/SignalAndWait.h>
#include <testsupport/TempDir.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Starting takes seconds in the sanitizer build on a loaded machine; the signal must end the
// program "within a few seconds" (ten allowed, so a busy machine does not fail the test).
constexpr int kStartMs = 90000;
constexpr int kEndMs = 10000;

// The caught-signal mask of a process (SigCgt in /proc/<pid>/status).
unsigned long long caughtSignals(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
    return 0;
}

class ChildPlayer {
public:
    ChildPlayer(const testsupport::TempDir& folder, const std::vector<std::string>& arguments) {
        const std::string program = folder.file("vistrel");
        const std::string log = folder.file("child.log");
        pid_ = ::fork();
        if (pid_ == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
            if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("XDG_CONFIG_HOME", folder.file("xdg-config").c_str(), 1);
            ::setenv("XDG_DATA_HOME", folder.file("xdg-data").c_str(), 1);
            std::vector<std::string> all = {program};
            all.insert(all.end(), arguments.begin(), arguments.end());
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~ChildPlayer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    ChildPlayer(const ChildPlayer&) = delete;
    ChildPlayer& operator=(const ChildPlayer&) = delete;

    // True once the program catches the signal (it does so before anything else); false when
    // it ended or the time ran out first.
    bool waitUntilCatching(int signal, int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        const unsigned long long bit = 1ull << (signal - 1);
        while (Clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            if (caughtSignals(pid_) & bit) return true;
            ::usleep(20000);
        }
        return false;
    }

    // Sends the signal and waits for the end: the exit code, or -1 (ended by a signal, or
    // still running after `ms` and then killed).
    int endWith(int signal, int ms, double& seconds) {
        const testsupport::ChildEnd end = testsupport::signalAndWait(pid_, signal, ms);
        seconds = end.seconds;
        if (end.ended) pid_ = -1;
        return end.exitCode;
    }

private:
    pid_t pid_ = -1;
};

// Named on the command line; each gives "Get Start time fault!!" at start.
enum class Recording { None, Empty, Zeros4GiB };

struct Case {
    const char* name;
    int signal;
    Recording recording;
    // After the program catches the signal: time for the window and the start-up open (and its
    // warning) to come first.
    int signalAfterMs = 0;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class PlayerSignal : public ::testing::TestWithParam<Case> {};

TEST_P(PlayerSignal, ClosesTheWindowWritesTheSettingsAndEnds) {
    const Case& c = GetParam();
    testsupport::TempDir folder;
    // The program's own folder: "config.ini" is written beside it.
    fs::copy_file(VISTREL_PROGRAM, folder.file("vistrel"));
    fs::permissions(folder.file("vistrel"), fs::perms::owner_all);
    fs::copy(PLAYER_SKIN_DIR, folder.file("icon"), fs::copy_options::recursive);
    std::vector<std::string> arguments;
    if (c.recording == Recording::Empty) {
        folder.write("empty.dvr", "");
        arguments.push_back(folder.file("empty.dvr"));
    } else if (c.recording == Recording::Zeros4GiB) {
        folder.write("zeros.dvr", "");
        fs::resize_file(folder.file("zeros.dvr"), 0xFFFFFFFFu); // sparse: no disk space used
        arguments.push_back(folder.file("zeros.dvr"));
    }
    ASSERT_FALSE(fs::exists(folder.file("config.ini")));

    ChildPlayer child(folder, arguments);
    ASSERT_TRUE(child.waitUntilCatching(c.signal, kStartMs))
        << "the program ended or did not catch the signal\n"
        << folder.read("child.log");
    ::usleep(useconds_t(c.signalAfterMs) * 1000);
    double seconds = 0;
    EXPECT_EQ(child.endWith(c.signal, kEndMs, seconds), 0)
        << "killed by the signal or still running\n"
        << folder.read("child.log");
    std::printf("%s: ended %.2f s after the signal\n", c.name, seconds);
    const std::string config = folder.read("config.ini");
    EXPECT_NE(config.find("[Config]"), std::string::npos) << config;
    EXPECT_NE(config.find("VideoFormat=0"), std::string::npos) << config;
    EXPECT_NE(config.find("VideoProtocol=0"), std::string::npos) << config;
}

INSTANTIATE_TEST_SUITE_P(Signals, PlayerSignal,
                         ::testing::Values(Case{"SIGTERM", SIGTERM, Recording::None},
                                           Case{"SIGINT", SIGINT, Recording::None},
                                           Case{"SIGTERM_OverTheStartUpWarning", SIGTERM,
                                                Recording::Empty, 2000},
                                           Case{"SIGTERM_3sAfterAStartWithA4GiBFileOfZeros",
                                                SIGTERM, Recording::Zeros4GiB, 3000}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
