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
    // The receive buffer the system granted when the port opened (-1: none could be asked for).
    int ReceiveBufferSize() const { return receiveBufferSize_; }

    // Asked for at Open: room for a search's every reply (kMostDevices) at the few kilobytes
    // the system counts for each small datagram; the system caps it (net.core.rmem_max).
    static constexpr int kWantedReceiveBuffer = 16 << 20;

private:
    class Socket;
    std::unique_ptr<Socket> socket_;
    int receiveBufferSize_ = -1;
};

} // namespace installer
