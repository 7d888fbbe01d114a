// installer_fake_server: its command line, and the program itself answering a search of the
// device socket on 127.0.0.1.
#include "installer/CDeviceSocket.h"
#include "installer/UdpDatagramPort.h"
#include "installer_tools/FakeServerOptions.h"
#include "platform/FakeEventLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace installer;
using namespace installer::tools;

// Each case parses into fresh options, so a refused command line must leave the defaults of 20
// devices, no interface and port 58797. The cases sit on both sides of the device limit: 5000
// passes, 0 and 5001 do not. A lone "--devices" covers the missing value, and "--broadcast" an
// unknown name.
TEST(FakeServerOptions, AcceptsTheOptionsAndRefusesValuesOutOfRange) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        int devices;
        std::string interfaceName;
        uint16_t port;
    };
    const Case cases[] = {
        {{}, true, 20, "", 58797},
        {{"--devices", "4096", "--interface", "fw1"}, true, 4096, "fw1", 58797},
        {{"--devices", "5000", "--port", "0", "--seconds", "5"}, true, 5000, "", 0},
        {{"--devices", "0"}, false, 20, "", 58797},
        {{"--devices", "5001"}, false, 20, "", 58797},
        {{"--devices", "12x"}, false, 20, "", 58797},
        {{"--port", "65536"}, false, 20, "", 58797},
        {{"--interface", "a-name-too-long-for-linux"}, false, 20, "", 58797},
        {{"--devices"}, false, 20, "", 58797},
        {{"--broadcast", "yes"}, false, 20, "", 58797},
    };
    for (const Case& c : cases) {
        FakeServerOptions options;
        std::string error;
        EXPECT_EQ(ParseFakeServerOptions(c.args, options, error), c.ok) << error;
        // A message must be there exactly when the parse fails.
        EXPECT_EQ(error.empty(), c.ok);
        EXPECT_EQ(options.devices, c.devices);
        EXPECT_EQ(options.interfaceName, c.interfaceName);
        EXPECT_EQ(options.port, c.port);
    }
}

namespace {

// The program started with its standard output on a pipe; ended with SIGTERM.
class RunningProgram {
public:
    // args is taken by value because argv points into its strings, which must last until
    // posix_spawn returns. argv[0] is used as a path, without a search through PATH. If the pipe
    // or the spawn fails, pid_ stays or becomes -1 and ReadLine gives an empty string.
    explicit RunningProgram(std::vector<std::string> args) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        // The child has no use for the read end.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // With the parent's copy of the write end closed, reading meets end of file once the child
        // exits instead of waiting forever.
        output_ = ::fdopen(fds[0], "r");
    }
    ~RunningProgram() {
        // The check matters: kill with -1 would signal every process the user may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        // Closed only after the child has ended, so its last line still finds a reader on the
        // pipe.
        if (output_) std::fclose(output_);
    }
    // Waits for a line or end of file and keeps the newline. The program's output is a pipe and so
    // fully buffered, which makes the flush after its first line necessary here.
    std::string ReadLine() {
        char line[256] = {};
        return output_ && pid_ > 0 && std::fgets(line, sizeof line, output_) ? line : "";
    }

private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
};

} // namespace

// The program on a free port of 127.0.0.1 answers a query for all with its devices, once each.
TEST(FakeServerProgram, AnswersASearchOnTheLoopbackAddress) {
    // Port 0 avoids a clash with a port in use, and the 60 seconds end the program even if the
    // test dies before its destructor runs.
    RunningProgram program(
        {FAKE_SERVER_PROGRAM, "--devices", "3", "--port", "0", "--seconds", "60"});
    const std::string said = program.ReadLine();
    const size_t at = said.find("UDP port ");
    ASSERT_NE(at, std::string::npos) << said;
    // "UDP port " has 9 characters, so the number starts at at + 9, and stoi stops at the newline
    // after it.
    const auto port = uint16_t(std::stoi(said.substr(at + 9)));
    EXPECT_NE(said.find("3 devices (02-fe-00-00-00-01 to 02-fe-00-00-00-03) on 127.0.0.1"),
              std::string::npos)
        << said;

    // Errors go into the same list as the MACs, so one socket error is enough to fail the final
    // comparison.
    struct Sink : CDeviceSocketSink {
        std::vector<std::string> macs;
        void OnSocketError(const std::string&) override { macs.push_back("error"); }
        void OnSocketReply(const CServerProp& prop) override { macs.push_back(prop.MacText()); }
    } sink;
    platform::FakeEventLoop loop;
    CDeviceSocket socket(std::make_unique<UdpDatagramPort>(loop),
                         DeviceSocketEndpoints{0, IpFromOctets({127, 0, 0, 1}), port});
    ASSERT_TRUE(socket.Create());
    ASSERT_TRUE(socket.QueryAll(&sink));
    // Up to 50 polls of 100 ms, about 5 seconds, ending early at the third entry.
    for (int wait = 0; wait < 50 && sink.macs.size() < 3; ++wait) loop.pollOnce(100);
    // The order is fixed too: the devices have no delay, so their answers leave in the order they
    // were added.
    EXPECT_EQ(sink.macs, (std::vector<std::string>{"02-fe-00-00-00-01", "02-fe-00-00-00-02",
                                                   "02-fe-00-00-00-03"}));
}
