#include "recorder/preview/CPreviewSink.h"

#include <new>

namespace recorder {

CPreviewSink::CPreviewSink(AsyncStreamSocketFactory socketFactory)
    : SocketFactory(std::move(socketFactory)) {}

CPreviewSink::~CPreviewSink() { Unbind(); }

bool CPreviewSink::Bind(CHANNEL_INFO* record, CFrameStage* target, platform::WindowHandle window) {
    if (!CEventSink::Bind(record, target, std::move(window))) return false;
    std::unique_ptr<CNetSource> source(new (std::nothrow) CNetSource(SocketFactory));
    if (!source || !source->Init(record)) {
        Unbind();
        return false;
    }
    Source = std::move(source);
    Source->SetNext(target);
    if (!Source->Open(this)) {
        Unbind();
        return false;
    }
    return true;
}

void CPreviewSink::Unbind() {
    if (Source) {
        // Deleting the source ends its connection. The chain is not closed, so the preview
        // keeps its last picture until it is set up again.
        Source->DetachNext();
        Source.reset();
    }
    CEventSink::Unbind();
}

} // namespace recorder
