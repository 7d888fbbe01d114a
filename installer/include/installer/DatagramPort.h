#pragma once
// What `CDeviceSocket` needs from the platform's datagram socket: an exclusive bind, read
// notifications on the UI thread, broadcast sends and one datagram per receive.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace installer {

class DatagramPort {
public:
    enum class ReceiveStatus {
        Datagram,  // length bytes arrived (0 for an empty datagram)
        Nothing,   // no datagram was waiting
        Oversized, // the datagram did not fit the buffer; it is gone
        Failed,    // a real socket error
    };
    struct Received {
        ReceiveStatus status = ReceiveStatus::Nothing;
        size_t length = 0;
    };

    virtual ~DatagramPort() = default;
    // Binds any local address and localPort without address reuse; onReadable runs on the UI
    // thread whenever a datagram waits.
    virtual bool Open(uint16_t localPort, std::function<void()> onReadable) = 0;
    virtual void Close() = 0;
    virtual bool EnableBroadcast() = 0;
    // Bytes sent, or -1. address is in network byte order.
    virtual long SendTo(std::span<const uint8_t> bytes, uint32_t address, uint16_t port) = 0;
    virtual Received Receive(std::span<uint8_t> buffer) = 0;
};

} // namespace installer
