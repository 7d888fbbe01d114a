// SIGTERM and SIGINT sent to the program in a child process (pellum_signal_child, the program
// on the offscreen platform driven by real clicks) while it records, while "Setting ..." is
// open, while a render runs and while a message box is open over the Playback dialog: every
// time the program ends by itself within seconds with exit code 0, "recinfo.bin" is saved (the
// open Channel Setting dialog counts as cancelled), the recordings read back whole and the AVI
// of the interrupted render is a whole file.
#include "FakeCameraProcess.h"
#include <recordertest/PlaybackFixtures.h>
#include <recordertest/RiffReader.h>
#include <recordertest/TempDir.h>
#include <testsupport/SignalAndWait.h>

#include "recorder/CDbtFile.h"
#include "recorder/ChannelTable.h"
#include "recorder/ChannelTableFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace recorder {
namespace {

using test::TempDir;
using Clock = std::chrono::steady_clock;

// The program starts in seconds even in the sanitizer build on a loaded machine; a signal must
// end it "within a few seconds" (ten allowed here, so a busy machine does not fail the test).
constexpr int kReadyMs = 90000;
constexpr int kEndMs = 10000;

class ChildProgram {
public:
    ChildProgram(const std::string& folder, const std::vector<std::string>& arguments) {
        int output[2];
        if (::pipe2(output, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(output[1], STDOUT_FILENO);
            if (::chdir(folder.c_str()) != 0) ::_exit(126);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            std::vector<std::string> all = {PELLUM_SIGNAL_CHILD};
            all.insert(all.end(), arguments.begin(), arguments.end());
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(output[1]);
        fd_ = output[0];
    }
    ~ChildProgram() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // True once the child printed the line; false when it ended or the time ran out first.
    bool waitForLine(const std::string& wanted, int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            for (size_t at; (at = text_.find('\n')) != std::string::npos;) {
                const std::string line = text_.substr(0, at);
                text_.erase(0, at + 1);
                if (line == wanted) return true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) return false;
            pollfd entry{fd_, POLLIN, 0};
            if (::poll(&entry, 1, int(left)) <= 0) continue;
            char buffer[256];
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) return false;
            text_.append(buffer, size_t(got));
        }
    }

    // Sends the signal and waits for the end: the exit code, or -1 (killed by a signal or still
    // running after `ms`, then killed).
    int endWith(int signal, int ms, double& seconds) {
        const testsupport::ChildEnd end = testsupport::signalAndWait(pid_, signal, ms);
        seconds = end.seconds;
        if (end.ended) pid_ = -1;
        return end.exitCode;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string text_;
};

// "recinfo.bin" of the folder: channel 2 from the camera into chl02.dbt, channel 1 playing
// back `playback` (no host, so it never records), channel 10 named "Yard".
void writeTable(const TempDir& dir, int cameraPort, const std::string& playback) {
    ChannelTable table("kiwi");
    if (cameraPort > 0) {
        setFieldText(table[1].Host, "127.0.0.1");
        setFieldText(table[1].Port, std::to_string(cameraPort));
        setFieldText(table[1].Name, "Gate");
        table[1].MaxSizeMB = 8;
    }
    setFieldText(table[1].FilePath, dir.file("chl02.dbt"));
    setFieldText(table[0].FilePath, playback.empty() ? dir.file("chl01.dbt") : playback);
    setFieldText(table[9].Name, "Yard");
    ASSERT_TRUE(saveChannelTableFile(table, dir.file("recinfo.bin")));
}

uint32_t framesIn(const std::string& path) {
    CDbtFile file;
    return file.OpenForRead(path) ? file.Count() : 0;
}

std::string savedName(const TempDir& dir, size_t channel) {
    ChannelTable saved("other");
    if (loadChannelTableFile(saved, dir.file("recinfo.bin")) != TableLoadResult::Loaded)
        return "(not saved)";
    return fieldText(saved[channel].Name);
}

// A recording of `count` frames of 320 x 240 made of a few pictures.
void writePlayback(const std::string& path, int count) {
    std::vector<std::vector<uint8_t>> distinct;
    for (unsigned seed = 1; seed <= 8; ++seed) distinct.push_back(test::testJpeg(320, 240, seed));
    std::vector<std::vector<uint8_t>> pictures;
    for (int n = 0; n < count; ++n) pictures.push_back(distinct[size_t(n) % distinct.size()]);
    ASSERT_TRUE(test::writeRecording(path, pictures));
}

// A folder whose table records channel 2 from a fake camera.
struct CameraFolder {
    CameraFolder() : camera(1, 10, 8000, dir.file("camera.log")) {
        if (camera.ports().size() == 1) writeTable(dir, camera.ports()[0], "");
    }
    TempDir dir;
    test::FakeCameraProcess camera;
};

// Starts the program in the folder with `arguments` and, once it is ready (and `onReady` ran),
// sends `signal`: it must end by itself, with exit code 0, within the time allowed.
void endOnceReady(const TempDir& dir, const std::vector<std::string>& arguments, int signal,
                  const std::function<void()>& onReady = {}) {
    ChildProgram program(dir.path(), arguments);
    ASSERT_TRUE(program.waitForLine("ready", kReadyMs));
    if (onReady) onReady();
    double seconds = 0;
    EXPECT_EQ(program.endWith(signal, kEndMs, seconds), 0);
    std::printf("ended %.2f s after %s\n", seconds, signal == SIGINT ? "SIGINT" : "SIGTERM");
}

TEST(PellumSignals, SigtermWhileRecordingClosesTheRecordingAndSavesTheTable) {
    CameraFolder folder;
    ASSERT_EQ(folder.camera.ports().size(), 1u);
    const std::string table = folder.dir.file("recinfo.bin");
    std::filesystem::file_time_type before;
    endOnceReady(folder.dir, {"record"}, SIGTERM,
                 [&] { before = std::filesystem::last_write_time(table); });
    EXPECT_NE(std::filesystem::last_write_time(table), before) << "saved at the end";
    EXPECT_EQ(savedName(folder.dir, 9), "Yard");
    EXPECT_GT(framesIn(folder.dir.file("chl02.dbt")), 0u);
}

TEST(PellumSignals, SigtermWithTheSettingDialogOpenCancelsItClosesTheRecordingsAndSaves) {
    CameraFolder folder;
    ASSERT_EQ(folder.camera.ports().size(), 1u);
    endOnceReady(folder.dir, {"setting"}, SIGTERM);
    // "Door" went in with OK; "Gate", typed into the dialog the signal ended, did not.
    EXPECT_EQ(savedName(folder.dir, 9), "Door");
    EXPECT_GT(framesIn(folder.dir.file("chl02.dbt")), 0u);
}

TEST(PellumSignals, SigtermDuringARenderEndsItWithAWholeAviFile) {
    TempDir dir;
    const std::string recording = dir.file("played.dbt");
    writePlayback(recording, 3000);
    const std::vector<uint8_t> recorded = test::readBytes(recording);
    writeTable(dir, 0, recording);
    endOnceReady(dir, {"render", dir.file("out.avi")}, SIGTERM);
    const test::AviFile avi = test::readAvi(test::readBytes(dir.file("out.avi")));
    EXPECT_EQ(avi.error, "");
    EXPECT_GT(avi.totalFrames, 0u);
    EXPECT_LT(avi.totalFrames, 3000u) << "the render ended early";
    EXPECT_EQ(size_t(avi.totalFrames) * avi.streams, avi.index.size())
        << "a picture and a text sample a frame";
    EXPECT_EQ(test::readBytes(recording), recorded) << "the recording played is untouched";
    EXPECT_EQ(savedName(dir, 9), "Yard");
}

TEST(PellumSignals, SigintWithAMessageOverThePlaybackDialogEndsBoth) {
    TempDir dir;
    const std::string recording = dir.file("empty.dbt");
    {
        CDbtFile empty;
        ASSERT_TRUE(empty.CreateNew(recording, 64u << 20));
        empty.CloseWrite();
    }
    writeTable(dir, 0, recording);
    endOnceReady(dir, {"empty"}, SIGINT);
    EXPECT_EQ(savedName(dir, 9), "Yard");
}

} // namespace
} // namespace recorder
