#pragma once
// SIGTERM and SIGINT end a program's event loop normally (so it saves what it keeps at exit)
// instead of killing the process. The handler only writes to a pipe; the event loop watches
// fd() and ends the program when it becomes readable. One instance at a time.
#include "platform/EventLoop.h"

#include <functional>
#include <memory>

namespace platform {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool installed() const { return readFd_ >= 0; }
    // Readable once a stop signal arrived.
    int fd() const { return readFd_; }
    // The last stop signal received and drained, or 0 when none is pending.
    int takeSignal();
    // Calls onStop(signal) on the loop thread each time a stop signal arrived, while the
    // returned watch lives.
    std::unique_ptr<DescriptorWatch> watch(EventLoop& loop, std::function<void(int signal)> onStop);
    // True from the first stop signal after the instance was made, on any thread: a long job
    // that keeps the loop from hearing the pipe asks this and gives up.
    static bool arrived();

private:
    int readFd_ = -1;
    int writeFd_ = -1;
};

} // namespace platform
