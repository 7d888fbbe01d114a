#pragma once
// A window-like receiver of posted and sent messages and of timers by id, on the loop thread.
// Plain classes derive from it (or a Qt window does, besides QWidget) and override OnMessage
// and OnTimer; they are created and destroyed on the loop thread.
#include "platform/EventLoop.h"
#include "platform/WindowHandle.h"

#include <map>

namespace platform {

class MessageTarget {
public:
    explicit MessageTarget(EventLoop& loop);
    // Uses the calling thread's loop (EventLoop::current()); there must be one.
    MessageTarget();
    virtual ~MessageTarget();
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;

    WindowHandle handle() const;
    EventLoop& loop() const { return loop_; }

    // SetTimer: OnTimer(id) every ms (raised to USER_TIMER_MINIMUM) until KillTimer; setting a
    // running id restarts its period.
    bool SetTimer(std::uintptr_t id, std::uint32_t ms);
    // KillTimer: false when no such timer runs. No OnTimer(id) arrives after it.
    bool KillTimer(std::uintptr_t id);

    // Posted and sent messages arrive here; the default handles nothing and returns 0.
    virtual LRESULT OnMessage(std::uint32_t msg, WPARAM wParam, LPARAM lParam);
    virtual void OnTimer(std::uintptr_t id);

private:
    EventLoop& loop_;
    std::shared_ptr<detail::HandleSlot> slot_;
    // Stopped timers stay here: a timer may be killed inside its own OnTimer.
    std::map<std::uintptr_t, std::unique_ptr<LoopTimer>> timers_;
};

} // namespace platform
