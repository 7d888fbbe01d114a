#pragma once
// What an exchange's owner may ask of the progress dialog while it handles an event.
#include "installer/NetCommEvent.h"

#include <string>

namespace installer {

class CServerProp;

class NetCommControl {
public:
    virtual ~NetCommControl() = default;
    // Starts the pacing timer (id 100); it is never restarted.
    virtual void StartTimer(int ms) = 0;
    virtual bool SendQueryAll() = 0;
    virtual bool SendQuery(const std::string& macText) = 0;
    virtual bool SendSet(const CServerProp& prop) = 0;
    // The progress bar's position; owners reset it to 0 at each new step.
    virtual void SetProgressPos(int pos) = 0;
    // Disables Stop, fills the bar, pauses 500 ms and ends the dialog with OK.
    virtual void Finish() = 0;
    // Ends the dialog with cancel, without the stopped event.
    virtual void Abort() = 0;
};

class NetCommOwner {
public:
    virtual ~NetCommOwner() = default;
    // Runs inside the dialog's call; may call back into the dialog.
    virtual void OnNetCommEvent(NetCommControl& dialog, const NetCommEvent& event) = 0;
};

} // namespace installer
