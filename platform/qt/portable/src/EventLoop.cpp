#include "platform/EventLoop.h"

namespace platform {

namespace {
thread_local EventLoop* currentLoop = nullptr;
}

EventLoop* EventLoop::current() { return currentLoop; }

void EventLoop::registerAsCurrent() {
    if (currentLoop == nullptr)
        currentLoop = this;
}

void EventLoop::unregisterAsCurrent() {
    if (currentLoop == this)
        currentLoop = nullptr;
}

} // namespace platform
