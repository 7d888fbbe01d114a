/*
 * Turns SIGTERM and SIGINT into bytes on a pipe, so that the event loop can act on them outside
 * the handler. The constructor publishes the pipe before it installs the handler; the destructor
 * restores the former handlers before it withdraws and closes the pipe. The handler gets only a
 * signal number, so it reaches the pipe through globals.
 */
#include "platform/StopSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

std::atomic<int> g_signalWriteFd{-1};
std::atomic<bool> g_stopArrived{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set in a signal handler");
struct sigaction g_previousTerm {};
struct sigaction g_previousInt {};

void onStopSignal(int signal) {
    // write may change errno, which the interrupted code may be about to read.
    int saved = errno;
    g_stopArrived.store(true);
    int fd = g_signalWriteFd.load();
    if (fd >= 0) {
        unsigned char number = static_cast<unsigned char>(signal);
        (void)!::write(fd, &number, 1);
    }
    errno = saved;
}

} // namespace

StopSignals::StopSignals() {
    int fds[2];
    // Non-blocking at both ends: a full pipe must not hold up the handler, and takeSignal must
    // stop at an empty one.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readFd_ = fds[0];
    writeFd_ = fds[1];
    g_stopArrived.store(false);
    g_signalWriteFd.store(writeFd_);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &g_previousTerm);
    sigaction(SIGINT, &action, &g_previousInt);
}

StopSignals::~StopSignals() {
    if (readFd_ < 0) return;
    sigaction(SIGTERM, &g_previousTerm, nullptr);
    sigaction(SIGINT, &g_previousInt, nullptr);
    g_signalWriteFd.store(-1);
    ::close(readFd_);
    ::close(writeFd_);
}

// Empties the pipe, so several waiting signals give one answer, the latest; 0 means none.
int StopSignals::takeSignal() {
    int last = 0;
    unsigned char number;
    while (readFd_ >= 0 && ::read(readFd_, &number, 1) == 1) last = number;
    return last;
}

bool StopSignals::arrived() { return g_stopArrived.load(); }

std::unique_ptr<DescriptorWatch> StopSignals::watch(EventLoop& loop,
                                                    std::function<void(int signal)> onStop) {
    if (readFd_ < 0) return nullptr;
    // The callback keeps this, so the watch must not outlive the object.
    return loop.watchDescriptor(readFd_, WatchKind::Read, [this, onStop = std::move(onStop)] {
        if (int signal = takeSignal()) onStop(signal);
    });
}

} // namespace platform
