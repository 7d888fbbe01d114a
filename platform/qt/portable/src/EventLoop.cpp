/*
 * Keeps one current loop per thread: the first to register holds the place until it unregisters,
 * and others on that thread neither replace nor clear it.
 */
#include "platform/EventLoop.h"

#include <cassert>

namespace platform {

namespace {
thread_local EventLoop* currentLoop = nullptr;
}

EventLoop* EventLoop::current() { return currentLoop; }

EventLoop& EventLoop::requireCurrent() {
    assert(currentLoop != nullptr && "no event loop on this thread");
    return *currentLoop;
}

void EventLoop::registerAsCurrent() {
    if (currentLoop == nullptr) currentLoop = this;
}

void EventLoop::unregisterAsCurrent() {
    if (currentLoop == this) currentLoop = nullptr;
}

} // namespace platform
