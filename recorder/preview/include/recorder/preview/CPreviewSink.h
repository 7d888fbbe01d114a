#pragma once
// The event sink behind a live preview: binding it to a channel record builds a network source
// for that record, chains the preview window behind it and starts the connection; unbinding
// (or destruction) deletes the source, which ends the connection. A preview whose connection
// closes or fails is not restarted; it stays as it was until the sink is bound again.
#include "recorder/AsyncStreamSocket.h"
#include "recorder/CEventSink.h"
#include "recorder/CNetSource.h"

#include <memory>

namespace recorder {

class CPreviewSink : public CEventSink {
public:
    explicit CPreviewSink(AsyncStreamSocketFactory socketFactory);
    ~CPreviewSink() override;

    // False (the sink stays unbound, the target dark) when the source cannot be set up or
    // the connection cannot be started.
    bool Bind(CHANNEL_INFO* record, CFrameStage* target, platform::WindowHandle window) override;
    void Unbind() override;

    CNetSource* GetSource() const { return Source.get(); }

private:
    AsyncStreamSocketFactory SocketFactory;
    std::unique_ptr<CNetSource> Source;
};

} // namespace recorder
