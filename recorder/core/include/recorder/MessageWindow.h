#pragma once
// What the recorder's core needs of a window: somewhere to post a message that its own event
// loop handles later on the UI thread (PostMessage). The platform layer implements it on Qt;
// tests record what was posted.
#include <cstdint>

namespace recorder {

class MessageWindow {
public:
    virtual ~MessageWindow() = default;
    // False when the message could not be queued.
    virtual bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

} // namespace recorder
