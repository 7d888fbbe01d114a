#pragma once
// How the view and the property dialog run an exchange: a fresh `CDeviceSocket` for it, and the
// modal progress dialog `CNetCommDlg` around the owner. The Qt runner is the real one; tests run
// the engine on a fake clock.
#include "installer/CDeviceSocket.h"
#include "installer/NetCommControl.h"
#include "installer/NetCommWindow.h"
#include "platform/MessageBoxService.h"

#include <memory>

namespace installer {

class ExchangeRunner {
public:
    virtual ~ExchangeRunner() = default;
    // A socket not yet created (the caller calls Create).
    virtual std::unique_ptr<CDeviceSocket> MakeDeviceSocket() = 0;
    // Runs the progress dialog modally; kDialogOk after Finish, else kDialogCancel.
    virtual int RunNetComm(int operation, CDeviceSocket& socket, NetCommOwner& owner, void* list,
                           int* index) = 0;
};

// A created socket for one exchange, or null after string 104 was shown with a stop icon.
std::unique_ptr<CDeviceSocket> CreateExchangeSocket(ExchangeRunner& runner,
                                                    platform::MessageBoxService& messages);

// The property dialog's Synchronize: one set of values, true when the device answered with
// exactly those values (the progress dialog ended with OK).
bool RunPropertySet(const CServerProp& values, ExchangeRunner& runner,
                    platform::MessageBoxService& messages);

} // namespace installer
