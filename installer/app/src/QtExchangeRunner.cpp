/*
 * Makes device sockets on UDP ports and runs one network operation in a modal progress dialog,
 * both on the event loop that the runner was given.
 */
#include "installer/QtExchangeRunner.h"

#include "installer/CNetCommDlg.h"
#include "installer/UdpDatagramPort.h"

namespace installer {

std::unique_ptr<CDeviceSocket> QtExchangeRunner::MakeDeviceSocket() {
    return std::make_unique<CDeviceSocket>(std::make_unique<UdpDatagramPort>(loop_), endpoints_);
}

int QtExchangeRunner::RunNetComm(int operation, CDeviceSocket& socket, NetCommOwner& owner,
                                 void* list, int* index) {
    CNetCommDlg dialog(operation, &socket, &owner, list, index, parent_, loop_);
    return dialog.DoModal();
}

} // namespace installer
