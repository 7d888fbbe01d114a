#pragma once
// Ends a child process with a signal and waits, bounded, for it to go, as the signal tests of
// the programs do.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace testsupport {

struct ChildEnd {
    bool ended = false; // the child is gone (reaped); false when it still ran after the wait
    int exitCode = -1;  // its exit code, or -1 when a signal ended it or it did not end
    double seconds = 0; // from the signal to its end, or to giving up
};

// Sends `signal` to `pid` and waits up to `ms` milliseconds for it to end. A child still
// running afterwards is left to the caller (to kill).
inline ChildEnd signalAndWait(pid_t pid, int signal, int ms) {
    const auto start = std::chrono::steady_clock::now();
    ::kill(pid, signal);
    ChildEnd end;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        end.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (done == pid) {
            end.ended = true;
            end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return end;
        }
        if (end.seconds * 1000 > ms) return end;
        ::usleep(20000);
    }
}

} // namespace testsupport
