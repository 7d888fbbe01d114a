/*
 * Posts event codes to the bound window, with the bound record's address as lParam; with no window
 * bound they are dropped.
 */
#include "recorder/CEventSink.h"

#include "recorder/RecorderMessages.h"

namespace recorder {

bool CEventSink::Bind(CHANNEL_INFO* record, CFrameStage* target, MessageWindow* window) {
    Record = record;
    Target = target;
    Window = window;
    return true;
}

void CEventSink::Unbind() {
    Record = nullptr;
    Target = nullptr;
    Window = nullptr;
}

// Unbind does not recall messages already posted: they still carry the record's address.
void CEventSink::Notify(uint32_t code) {
    if (Window)
        (void)Window->PostMessage(WM_NET_EVENT, code, reinterpret_cast<intptr_t>(Record));
}

} // namespace recorder
