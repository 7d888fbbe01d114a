#pragma once
// Fake video servers on a real UDP socket (the platform's): requests arriving on the bound
// port are answered as FakeVideoServerLogic says, after each device's delay, to the sender or
// by broadcast to the installer's port. For tests on 127.0.0.1 or in a test's own namespace.
#include "installer_tools/FakeVideoServerLogic.h"
#include "platform/EventLoop.h"

#include <list>
#include <memory>
#include <string>

namespace installer::tools {

class FakeVideoServer {
public:
    FakeVideoServer(platform::EventLoop& loop, FakeVideoServerLogic& logic);
    ~FakeVideoServer();

    // Binds port (0: any free one) on every local address.
    bool Start(uint16_t port);
    // Binds port on one local address only (network byte order), e.g. 127.0.0.1.
    bool StartOnAddress(uint32_t address, uint16_t port);
    // Takes only the requests that arrive on the interface and sends only through it, broadcast
    // answers included (SO_BINDTODEVICE; needs the right to bind to a device).
    bool StartOnInterface(const std::string& interfaceName, uint16_t port);
    uint16_t Port() const;
    // Where broadcast answers go; 255.255.255.255:58798 unless changed.
    void SetBroadcastTarget(uint32_t address, uint16_t port);

private:
    class Socket;
    struct Delayed;
    void OnRequest();
    void Send(const FakeAnswer& answer, uint32_t sender, uint16_t senderPort);

    platform::EventLoop& loop_;
    FakeVideoServerLogic& logic_;
    std::unique_ptr<Socket> socket_;
    std::list<std::unique_ptr<Delayed>> delayed_;
    uint32_t broadcastAddress_;
    uint16_t broadcastPort_;
};

} // namespace installer::tools
