/*
 * Posts a stage's event code to the bound window as WM_NET_EVENT, with the channel record's
 * pointer as lParam; Unbind drops record, target and window together.
 */
#include "recorder/CEventSink.h"

#include "recorder/RecorderMessages.h"

namespace recorder {

bool CEventSink::Bind(CHANNEL_INFO* record, CFrameStage* target, platform::WindowHandle window) {
    Record = record;
    Target = target;
    Window = std::move(window);
    return true;
}

void CEventSink::Unbind() {
    Record = nullptr;
    Target = nullptr;
    Window = {};
}

void CEventSink::Notify(uint32_t code) {
    (void)Window.PostMessage(WM_NET_EVENT, code, reinterpret_cast<platform::LPARAM>(Record));
}

} // namespace recorder
