#pragma once
// The program's AsyncStreamSocket: the platform's asynchronous TCP socket on the UI thread's
// event loop (names resolve on a worker, never blocking the loop).
#include "recorder/AsyncStreamSocket.h"

namespace platform {
class EventLoop;
}

namespace recorder {

AsyncStreamSocketFactory platformSocketFactory(platform::EventLoop& loop);

} // namespace recorder
