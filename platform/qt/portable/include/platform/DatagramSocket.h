#pragma once
// Our CAsyncSocket for UDP. Bound exclusively (no SO_REUSEADDR), so a second socket on the
// same port fails as on Windows. OnReceive(0) arrives on the loop thread while a datagram
// waits (not repeated until the owner called ReceiveFrom again). A send to the limited
// broadcast address 255.255.255.255 goes out once per up, broadcast-capable IPv4 interface
// (IP_PKTINFO), so it works on a network without a default route; with no such interface up
// it is sent once as a plain datagram, routed by the system.
#include "platform/EventLoop.h"
#include "platform/NetworkInterfaces.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct DatagramEndpoint {
    in_addr address{};      // network byte order
    std::uint16_t port = 0; // host byte order
};

enum class DatagramStatus {
    Ok,         // the whole datagram is in the buffer
    Empty,      // a datagram of 0 bytes
    Truncated,  // larger than the buffer: the buffer holds its start, fullLength its size
    WouldBlock, // nothing waits
    Error,      // the socket failed (error)
};

struct ReceivedDatagram {
    DatagramStatus status = DatagramStatus::WouldBlock;
    std::size_t length = 0;     // bytes stored in the buffer
    std::size_t fullLength = 0; // size of the datagram on the wire
    DatagramEndpoint sender;
    int error = 0;
};

class DatagramSocket {
public:
    explicit DatagramSocket(EventLoop& loop);
    DatagramSocket(); // the calling thread's loop
    virtual ~DatagramSocket();
    DatagramSocket(const DatagramSocket&) = delete;
    DatagramSocket& operator=(const DatagramSocket&) = delete;

    // An IPv4 datagram socket bound to address:port (port 0: any) without address reuse, with
    // read notifications. False (GetLastError; EADDRINUSE when the port is taken).
    bool Create(in_addr bindAddress, std::uint16_t port);
    // SO_BROADCAST on or off.
    bool SetBroadcast(bool on);
    // Takes datagrams only from the named interface and sends only through it
    // (SO_BINDTODEVICE). False (GetLastError) for an unknown interface or without the right.
    bool BindToDevice(const std::string& interfaceName);
    // Asks for a receive buffer of bytes (SO_RCVBUF; the system caps it at its own limit) and
    // returns the size the system granted, or -1 (GetLastError).
    int SetReceiveBufferSize(int bytes);
    // One datagram to the endpoint; to 255.255.255.255 one copy per broadcast interface, or
    // one routed by the system when there is none. Returns len when a copy went out whole,
    // else -1 (GetLastError; ENETUNREACH when nothing routes it).
    int SendTo(const void* data, std::size_t len, DatagramEndpoint to);
    ReceivedDatagram ReceiveFrom(void* buffer, std::size_t size);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int GetLastError() const { return lastError_; }
    std::uint16_t localPort() const;
    // Replaces the interface enumeration used for limited broadcasts (tests).
    void setInterfaceLister(InterfaceLister lister) { lister_ = std::move(lister); }

    virtual void OnReceive(int error);

private:
    void onReadable();
    int sendOnInterface(const void* data, std::size_t len, const DatagramEndpoint& to,
                        const BroadcastInterface& via);

    EventLoop& loop_;
    int fd_ = -1;
    int lastError_ = 0;
    bool receiveCalled_ = false;
    std::unique_ptr<DescriptorWatch> readWatch_;
    InterfaceLister lister_;
    std::shared_ptr<int> life_;
};

} // namespace platform
