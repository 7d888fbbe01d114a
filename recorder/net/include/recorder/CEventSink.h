#pragma once
// Receives the events of a chain and posts them to a window as WM_NET_EVENT, so an event raised
// inside a socket callback is handled later by the window's own loop. A window that is gone by
// then gets nothing.
#include "recorder/CHANNEL_INFO.h"
#include "platform/WindowHandle.h"

#include <cstdint>

namespace recorder {

class CFrameStage;

class CEventSink {
public:
    CEventSink() = default;
    virtual ~CEventSink() = default;
    CEventSink(const CEventSink&) = delete;
    CEventSink& operator=(const CEventSink&) = delete;

    virtual bool Bind(CHANNEL_INFO* record, CFrameStage* target, platform::WindowHandle window);
    virtual void Unbind();
    // Posts WM_NET_EVENT (wParam = code, lParam = the bound record); the result is not examined.
    virtual void Notify(uint32_t code);

    CHANNEL_INFO* GetRecord() const { return Record; }
    CFrameStage* GetTarget() const { return Target; }
    const platform::WindowHandle& GetWindow() const { return Window; }

protected:
    CHANNEL_INFO* Record = nullptr;
    CFrameStage* Target = nullptr;
    platform::WindowHandle Window;
};

} // namespace recorder
