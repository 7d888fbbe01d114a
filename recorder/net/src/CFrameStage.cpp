/*
 * Gives a chain stage its default behaviour, built on the Next link. Opening goes to the far end
 * first, so a stage counts as open only after the stages behind it have opened.
 */
#include "recorder/CFrameStage.h"

#include "recorder/CEventSink.h"

namespace recorder {

void CFrameStage::SetNext(CFrameStage* next) { Next = next; }

CFrameStage* CFrameStage::DetachNext() {
    CFrameStage* next = Next;
    Next = nullptr;
    return next;
}

bool CFrameStage::Open(CEventSink* sink) {
    if (Next && !Next->Open(sink)) return false;
    Sink = sink;
    IsOpen = true;
    return true;
}

void CFrameStage::Close() {
    Sink = nullptr;
    IsOpen = false;
    if (Next) Next->Close();
}

void CFrameStage::Push(CFramePtr frame) { frame.reset(); }

void CFrameStage::ForwardToNext(CFramePtr frame) {
    if (Next) Next->Push(std::move(frame));
}

void CFrameStage::NotifySink(uint32_t code) {
    // Only an open stage has a sink; a closed one reports nothing.
    if (Sink) Sink->Notify(code);
}

// Recurses before cutting its own link; no stage is deleted here.
void CFrameStage::ClearChain() {
    if (Next) Next->ClearChain();
    Next = nullptr;
}

} // namespace recorder
