#pragma once
// The device socket's datagram port on the platform's UDP socket (the `CAsyncSocket` stand-in):
// read notifications arrive on the event loop's thread.
#include "installer/DatagramPort.h"
#include "platform/EventLoop.h"

#include <memory>

namespace installer {

class UdpDatagramPort : public DatagramPort {
public:
    explicit UdpDatagramPort(platform::EventLoop& loop);
    ~UdpDatagramPort() override;

    bool Open(uint16_t localPort, std::function<void()> onReadable) override;
    void Close() override;
    bool EnableBroadcast() override;
    long SendTo(std::span<const uint8_t> bytes, uint32_t address, uint16_t port) override;
    Received Receive(std::span<uint8_t> buffer) override;

    // The bound port (the one asked for, or the one the system chose for port 0).
    uint16_t LocalPort() const;

private:
    class Socket;
    std::unique_ptr<Socket> socket_;
};

} // namespace installer
