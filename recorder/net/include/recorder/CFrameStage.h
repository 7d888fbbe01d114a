#pragma once
// The base of every stage of a chain. Frames move from stage to stage by CFramePtr; a stage
// that neither forwards nor keeps a frame drops it, which returns it to its pool.
#include "recorder/CFrame.h"

#include <cstdint>

namespace recorder {

class CEventSink;

class CFrameStage {
public:
    CFrameStage() = default;
    virtual ~CFrameStage() = default;
    CFrameStage(const CFrameStage&) = delete;
    CFrameStage& operator=(const CFrameStage&) = delete;

    virtual void SetNext(CFrameStage* next);
    virtual CFrameStage* DetachNext();
    // Opens the rest of the chain first; false (this stage stays closed) when that fails.
    virtual bool Open(CEventSink* sink);
    // Closes this stage, then the rest of the chain.
    virtual void Close();
    // Takes the frame; the base drops it.
    virtual void Push(CFramePtr frame);

    void ForwardToNext(CFramePtr frame);
    void NotifySink(uint32_t code);
    void ClearChain();

    CFrameStage* GetNext() const { return Next; }
    CEventSink* GetSink() const { return Sink; }
    bool GetIsOpen() const { return IsOpen; }

protected:
    CFrameStage* Next = nullptr;
    CEventSink* Sink = nullptr;
    bool IsOpen = false;
};

} // namespace recorder
