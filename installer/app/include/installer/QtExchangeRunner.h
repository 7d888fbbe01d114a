#pragma once
// Exchanges as the program runs them: a UDP `CDeviceSocket` on the UI thread's event loop and
// the modal `CNetCommDlg`. The endpoints are the real ports and the limited broadcast unless a
// test picks others.
#include "installer/ExchangeRunner.h"
#include "platform/EventLoop.h"

class QWidget;

namespace installer {

class QtExchangeRunner : public ExchangeRunner {
public:
    QtExchangeRunner(platform::EventLoop& loop, QWidget* parent,
                     DeviceSocketEndpoints endpoints = {})
        : loop_(loop), parent_(parent), endpoints_(endpoints) {}

    std::unique_ptr<CDeviceSocket> MakeDeviceSocket() override;
    int RunNetComm(int operation, CDeviceSocket& socket, NetCommOwner& owner, void* list,
                   int* index) override;

private:
    platform::EventLoop& loop_;
    QWidget* parent_;
    DeviceSocketEndpoints endpoints_;
};

} // namespace installer
