#include "platform/MessageTarget.h"

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <mutex>

namespace platform {

namespace detail {
// Shared by a target and every copy of its handle. Posting threads read `target` under the
// lock; the target clears it in its destructor, on the loop thread, which is also the only
// thread that delivers, so a delivered message never reaches freed memory.
struct HandleSlot {
    std::mutex lock;
    MessageTarget* target = nullptr;
    EventLoop* loop = nullptr;
};
} // namespace detail

namespace {

MessageTarget* liveTarget(detail::HandleSlot& slot) {
    std::lock_guard guard(slot.lock);
    return slot.target;
}

// Completion of one sendFromWorker; the task signals it when it runs or is discarded.
struct SendState {
    std::mutex lock;
    std::condition_variable_any done;
    bool finished = false;
    bool delivered = false;
    LRESULT result = 0;

    void finish(bool wasDelivered, LRESULT value) {
        std::lock_guard guard(lock);
        if (finished) return;
        finished = true;
        delivered = wasDelivered;
        result = value;
        done.notify_all();
    }
};

// Signals "not delivered" when the last copy of the posted task goes without having run
// (the loop dropped it).
struct SendGuard {
    std::shared_ptr<SendState> state;
    ~SendGuard() {
        if (state) state->finish(false, 0);
    }
};

} // namespace

bool WindowHandle::isWindow() const { return slot_ && liveTarget(*slot_) != nullptr; }

bool WindowHandle::PostMessage(std::uint32_t msg, WPARAM wParam, LPARAM lParam) const {
    if (!slot_) return false;
    std::lock_guard guard(slot_->lock);
    if (slot_->target == nullptr) return false;
    slot_->loop->post([slot = slot_, msg, wParam, lParam] {
        if (MessageTarget* target = liveTarget(*slot)) target->OnMessage(msg, wParam, lParam);
    });
    return true;
}

LRESULT WindowHandle::SendMessage(std::uint32_t msg, WPARAM wParam, LPARAM lParam) const {
    if (!slot_) return 0;
    MessageTarget* target = liveTarget(*slot_);
    if (target == nullptr) return 0;
    assert(target->loop().isLoopThread());
    return target->OnMessage(msg, wParam, lParam);
}

bool WindowHandle::sendFromWorker(std::uint32_t msg, WPARAM wParam, LPARAM lParam,
                                  std::stop_token stop, LRESULT* result) const {
    if (!slot_) return false;
    auto state = std::make_shared<SendState>();
    {
        std::lock_guard lock(slot_->lock);
        if (slot_->target == nullptr) return false;
        auto guard = std::make_shared<SendGuard>();
        guard->state = state;
        slot_->loop->post([slot = slot_, guard, msg, wParam, lParam] {
            MessageTarget* target = liveTarget(*slot);
            if (target != nullptr)
                guard->state->finish(true, target->OnMessage(msg, wParam, lParam));
        });
    }
    std::unique_lock wait(state->lock);
    state->done.wait(wait, stop, [&] { return state->finished; });
    if (!state->finished || !state->delivered) return false;
    if (result != nullptr) *result = state->result;
    return true;
}

MessageTarget::MessageTarget(EventLoop& loop)
    : loop_(loop), slot_(std::make_shared<detail::HandleSlot>()) {
    slot_->target = this;
    slot_->loop = &loop;
}

MessageTarget::MessageTarget() : MessageTarget(EventLoop::requireCurrent()) {}

MessageTarget::~MessageTarget() {
    timers_.clear();
    std::lock_guard guard(slot_->lock);
    slot_->target = nullptr;
}

WindowHandle MessageTarget::handle() const { return WindowHandle(slot_); }

bool MessageTarget::SetTimer(std::uintptr_t id, std::uint32_t ms) {
    auto& timer = timers_[id];
    if (!timer) timer = loop_.createTimer([this, id] { OnTimer(id); });
    timer->start(std::max(ms, USER_TIMER_MINIMUM));
    return true;
}

bool MessageTarget::KillTimer(std::uintptr_t id) {
    auto found = timers_.find(id);
    if (found == timers_.end() || !found->second->isActive()) return false;
    found->second->stop();
    return true;
}

LRESULT MessageTarget::OnMessage(std::uint32_t, WPARAM, LPARAM) { return 0; }

void MessageTarget::OnTimer(std::uintptr_t) {}

} // namespace platform
