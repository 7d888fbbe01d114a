#pragma once
// Runs a test scenario in a forked child inside a network namespace of its own
// (testsupport/NetworkNamespace.h) with a veth pair and no default route, so the real ports and
// the limited broadcast can be used and nothing leaves the namespace. The scenario returns 0 or
// its own failure code (from kFirstScenarioFailure on). Under CI=true a namespace that cannot be
// made fails the test; elsewhere the test is skipped.
#include <testsupport/NetworkNamespace.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace installer::test {

inline constexpr int kNoNamespace = 40;
inline constexpr int kNoVeth = 41;
inline constexpr int kFirstScenarioFailure = 42;

inline bool RunningOnCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

// subnet: the first three octets, e.g. "10.78.0"; the pair gets .1 and .2.
inline void RunInNetworkNamespace(const std::string& subnet, const std::function<int()>& scenario) {
    const std::string setup =
        "ip link set lo up && ip link add fw0 type veth peer name fw1 && ip addr add " + subnet +
        ".1/24 dev fw0 && ip addr add " + subnet +
        ".2/24 dev fw1 && ip link set fw0 up && ip link set fw1 up";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!testsupport::enterNetworkNamespace()) _exit(kNoNamespace);
        if (std::system(setup.c_str()) != 0) _exit(kNoVeth);
        _exit(scenario());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int code = WEXITSTATUS(status);
    if ((code == kNoNamespace || code == kNoVeth) && !RunningOnCi())
        GTEST_SKIP() << "no network namespace with a veth pair can be made here: it needs the "
                        "right to administer the network, or unprivileged user namespaces";
    EXPECT_EQ(code, 0);
}

} // namespace installer::test
