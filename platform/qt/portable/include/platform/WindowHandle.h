#pragma once
// A window handle: names a MessageTarget without owning it. Copies are cheap and may be kept
// and used on any thread after the target is gone; posting to a gone target does nothing.
#include "platform/WindowMessage.h"

#include <memory>
#include <stop_token>

namespace platform {

class MessageTarget;
namespace detail {
struct HandleSlot;
}

class WindowHandle {
public:
    WindowHandle() = default; // the null handle

    // True while the target exists (IsWindow).
    bool isWindow() const;
    // Any thread (PostMessage): queues the message for the target's loop thread, behind every
    // message posted before it. A message whose target is gone by then is dropped. False when
    // the target is already gone.
    bool PostMessage(std::uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // Loop thread only (SendMessage): calls the target's handler directly; 0 when gone.
    LRESULT SendMessage(std::uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // A worker's synchronous send: the handler runs on the loop thread and the worker waits for
    // it. The wait also ends, with false, when stop is requested or the target is gone; true
    // when the handler ran (its result in *result when given).
    bool sendFromWorker(std::uint32_t msg, WPARAM wParam, LPARAM lParam, std::stop_token stop,
                        LRESULT* result = nullptr) const;

    bool operator==(const WindowHandle& other) const { return slot_ == other.slot_; }
    explicit operator bool() const { return slot_ != nullptr; }

private:
    friend class MessageTarget;
    explicit WindowHandle(std::shared_ptr<detail::HandleSlot> slot) : slot_(std::move(slot)) {}
    std::shared_ptr<detail::HandleSlot> slot_;
};

} // namespace platform
