#pragma once
// The socket of one exchange with the video servers: builds query and set packets, broadcasts
// them, checks every datagram that arrives and hands valid replies to the current sink. One
// object serves one exchange and has its own session id; there is no retransmission.
#include "installer/CDeviceSocketSink.h"
#include "installer/CServerProp.h"
#include "installer/DatagramPort.h"
#include "installer/DevicePacket.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace installer {

// Where packets go and which port is bound; tests on 127.0.0.1 pick their own.
struct DeviceSocketEndpoints {
    uint16_t localPort = kDeviceLocalPort;
    uint32_t destination = kInvalidIp; // 255.255.255.255, the limited broadcast
    uint16_t destinationPort = kDeviceDestinationPort;
};

class CDeviceSocket {
public:
    explicit CDeviceSocket(std::unique_ptr<DatagramPort> port,
                           DeviceSocketEndpoints endpoints = {});
    ~CDeviceSocket();
    CDeviceSocket(const CDeviceSocket&) = delete;
    CDeviceSocket& operator=(const CDeviceSocket&) = delete;

    // A fresh session id, then the socket bound to the local port. False when either fails.
    bool Create();

    bool QueryAll(CDeviceSocketSink* sink);
    bool Query(std::string_view macText, CDeviceSocketSink* sink);
    // Never sent to ff-ff-ff-ff-ff-ff: a set for every device at once is refused (false).
    bool SendSet(const CServerProp& prop, CDeviceSocketSink* sink);

    void InitPacket(DevicePacket& packet) const;
    static void FillPacket(DevicePacket& packet, const CServerProp& prop);
    // False for a length outside 1 to 1,023, when broadcasting cannot be enabled or when not
    // every byte went out.
    bool Broadcast(std::span<const uint8_t> data);

    // Handles the waiting datagrams, up to kMostDatagramsPerReceive (called by the port's read
    // notification).
    void OnReceive(int errorCode);
    static constexpr size_t kMostDatagramsPerReceive = 1024;

    // datagram is the cleared receive buffer (at least 236 bytes).
    bool IsValidReply(std::span<const uint8_t> datagram) const;
    // False for an error reply, leaving prop untouched; else fills prop from the reply.
    static bool ParseReply(std::span<const uint8_t> datagram, CServerProp& prop);

    const std::string& SessionId() const { return m_SessionId; }
    // A random (version 4) UUID in lowercase text from /dev/urandom; false when none can be read.
    static bool MakeSessionId(std::string& out);

private:
    bool OpenSocket();
    void Report(std::span<const uint8_t> datagram, size_t length);

    std::unique_ptr<DatagramPort> port_;
    DeviceSocketEndpoints endpoints_;
    std::string m_SessionId;
    CDeviceSocketSink* sink_ = nullptr;
};

} // namespace installer
