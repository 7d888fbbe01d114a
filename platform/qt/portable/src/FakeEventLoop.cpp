/*
 * Drives tasks, timers and descriptor watches by explicit calls, with timers running on a clock
 * that the loop sets itself. Timers and watches enter the loop's lists when built and leave them
 * when destroyed, so the loop must outlive them. advanceBy moves the clock and fires timers on the
 * way but polls no descriptors; pollOnce and runUntil serve descriptors and leave the clock where
 * it is, firing only timers already due. Tasks may be posted from other threads, since the queue
 * has its own lock.
 */
#include "platform/FakeEventLoop.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <limits>

namespace platform {

namespace {
// Each live thread has its own copy of the variable, so its address identifies the thread; the
// value is not used.
const void* callingThreadTag() {
    static thread_local char tag;
    return &tag;
}
// Guards against a task that posts itself forever.
constexpr std::size_t kMaxTasksPerRun = 1'000'000;
} // namespace

class FakeEventLoop::Timer final : public LoopTimer {
public:
    Timer(FakeEventLoop& loop, std::function<void()> onTimeout)
        : loop_(loop), onTimeout_(std::move(onTimeout)) {
        loop_.timers_.push_back(this);
    }
    ~Timer() override { std::erase(loop_.timers_, this); }
    void start(std::uint32_t intervalMs) override {
        // At least 1 ms, because a zero interval would leave the deadline unchanged after firing
        // and advanceBy would never finish.
        interval_ = std::max<std::uint32_t>(intervalMs, 1);
        deadline_ = loop_.clock_.nowMs() + interval_;
        // Restarting takes a new number, which puts the timer behind others that have the same
        // deadline.
        sequence_ = ++loop_.timerSequence_;
        active_ = true;
    }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }

    FakeEventLoop& loop_;
    std::function<void()> onTimeout_;
    std::uint64_t deadline_ = 0;
    std::uint64_t sequence_ = 0;
    std::uint32_t interval_ = 1;
    bool active_ = false;
};

class FakeEventLoop::Watch final : public DescriptorWatch {
public:
    Watch(FakeEventLoop& loop, int fd, WatchKind kind, std::function<void()> onReady)
        : loop_(loop), fd_(fd), kind_(kind), onReady_(std::move(onReady)) {
        loop_.watches_.push_back(this);
    }
    ~Watch() override { std::erase(loop_.watches_, this); }
    void setEnabled(bool enabled) override { enabled_ = enabled; }
    bool isEnabled() const override { return enabled_; }

    FakeEventLoop& loop_;
    int fd_;
    WatchKind kind_;
    std::function<void()> onReady_;
    bool enabled_ = true;
};

FakeEventLoop::FakeEventLoop() : thread_(callingThreadTag()) { registerAsCurrent(); }

FakeEventLoop::~FakeEventLoop() { unregisterAsCurrent(); }

void FakeEventLoop::post(std::function<void()> task) {
    std::lock_guard lock(queueLock_);
    queue_.push_back(std::move(task));
}

std::unique_ptr<LoopTimer> FakeEventLoop::createTimer(std::function<void()> onTimeout) {
    return std::make_unique<Timer>(*this, std::move(onTimeout));
}

std::unique_ptr<DescriptorWatch> FakeEventLoop::watchDescriptor(int fd, WatchKind kind,
                                                                std::function<void()> onReady) {
    return std::make_unique<Watch>(*this, fd, kind, std::move(onReady));
}

bool FakeEventLoop::isLoopThread() const { return thread_ == callingThreadTag(); }

std::size_t FakeEventLoop::runPending() {
    std::size_t ran = 0;
    while (ran < kMaxTasksPerRun) {
        std::function<void()> task;
        {
            // The lock covers only the removal, so the running task can itself call post. Tasks it
            // adds run in this same call, up to the limit.
            std::lock_guard lock(queueLock_);
            if (queue_.empty()) break;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
        ++ran;
    }
    return ran;
}

std::size_t FakeEventLoop::pendingCount() const {
    std::lock_guard lock(queueLock_);
    return queue_.size();
}

std::size_t FakeEventLoop::activeTimerCount() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const Timer* t) { return t->active_; }));
}

bool FakeEventLoop::fireNextTimerDueBy(std::uint64_t time) {
    Timer* next = nullptr;
    for (Timer* t : timers_) {
        if (!t->active_ || t->deadline_ > time) continue;
        // The earliest deadline wins, and equal deadlines fire in the order the timers were
        // started.
        if (next == nullptr || t->deadline_ < next->deadline_ ||
            (t->deadline_ == next->deadline_ && t->sequence_ < next->sequence_))
            next = t;
    }
    if (next == nullptr) return false;
    // The callback sees the time at which it was due; an overdue timer does not turn the clock
    // back.
    if (next->deadline_ > clock_.nowMs()) clock_.set(next->deadline_);
    // Periods missed while the clock jumped (sleep) collapse into one firing, as WM_TIMER does.
    next->deadline_ += next->interval_;
    // With the clock at 1000, a deadline of 100 and an interval of 10, the next deadline would be
    // 110, already past, so it becomes 1010.
    if (next->deadline_ <= clock_.nowMs()) next->deadline_ = clock_.nowMs() + next->interval_;
    // The callback may destroy the timer: nothing of it is touched afterwards.
    std::function<void()> callback = next->onTimeout_;
    callback();
    // Tasks posted by the callback run before the next timer fires.
    runPending();
    return true;
}

// With a 30 ms timer just started, advancing by 100 fires it at 30, 60 and 90 and leaves the clock
// at 100. Pending tasks run first, so timers they start count from the old time.
void FakeEventLoop::advanceBy(std::uint64_t ms) {
    runPending();
    const std::uint64_t target = clock_.nowMs() + ms;
    while (fireNextTimerDueBy(target)) {}
    if (clock_.nowMs() < target) clock_.set(target);
}

bool FakeEventLoop::serveWatches(int timeoutMs) {
    std::vector<pollfd> fds;
    std::vector<Watch*> polled;
    for (Watch* w : watches_) {
        if (!w->enabled_) continue;
        const short events = w->kind_ == WatchKind::Read ? POLLIN : POLLOUT;
        fds.push_back(pollfd{w->fd_, events, 0});
        polled.push_back(w);
    }
    {
        std::lock_guard lock(queueLock_);
        // Work is already queued, so poll only looks and does not wait.
        if (!queue_.empty()) timeoutMs = 0;
    }
    if (fds.empty()) {
        return false;
    }
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return false;
    bool served = false;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        // Errors and hang-ups also set revents, so they reach the callback too.
        if (fds[i].revents == 0) continue;
        Watch* w = polled[i];
        // An earlier callback may have removed or disabled this watch.
        if (std::find(watches_.begin(), watches_.end(), w) == watches_.end() || !w->enabled_)
            continue;
        // Called through a copy because the callback may destroy its own watch, and the stored
        // function with it.
        std::function<void()> callback = w->onReady_;
        callback();
        served = true;
    }
    return served;
}

bool FakeEventLoop::pollOnce(int timeoutMs) {
    bool served = serveWatches(timeoutMs);
    // runPending stands on the left so that it runs even when a watch was served.
    served = runPending() > 0 || served;
    while (fireNextTimerDueBy(clock_.nowMs())) served = true;
    return served;
}

bool FakeEventLoop::runUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) {
    using namespace std::chrono;
    // Measured in real time, since descriptors and other threads do not follow the loop's clock.
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
    runPending();
    while (!done()) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) return done();
        // Slices of at most 10 ms let done be tested again and run tasks from other threads, as
        // post does not interrupt a poll.
        pollOnce(static_cast<int>(std::min<long long>(left, 10)));
    }
    return true;
}

} // namespace platform
