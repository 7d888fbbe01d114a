#include "installer/CDeviceSocket.h"

#include "installer/InstallerTexts.h"
#include "platform/ByteReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace installer {

namespace {

// The NUL-terminated text at offset in a 40-byte area equals text (compared up to its NUL).
bool textAreaEquals(std::span<const uint8_t> datagram, size_t offset, std::string_view text) {
    const auto area = datagram.subspan(offset, packet::kTextArea);
    return text.size() < area.size() && std::equal(text.begin(), text.end(), area.begin()) &&
           area[text.size()] == 0;
}

void copyText(DevicePacket& packet, size_t offset, std::string_view text) {
    const size_t length = std::min(text.size(), packet::kTextArea - 1); // always leaves the NUL
    std::copy_n(text.begin(), length, packet.begin() + long(offset));
}

bool readRandom(std::span<uint8_t> out) {
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    ::close(fd);
    return done == out.size();
}

} // namespace

CDeviceSocket::CDeviceSocket(std::unique_ptr<DatagramPort> port, DeviceSocketEndpoints endpoints)
    : port_(std::move(port)), endpoints_(endpoints) {}

CDeviceSocket::~CDeviceSocket() {
    if (port_) port_->Close();
}

bool CDeviceSocket::MakeSessionId(std::string& out) {
    std::array<uint8_t, 16> b{};
    if (!readRandom(b)) return false;
    b[6] = uint8_t((b[6] & 0x0f) | 0x40); // version 4
    b[8] = uint8_t((b[8] & 0x3f) | 0x80); // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    out = text;
    return true;
}

bool CDeviceSocket::Create() {
    std::string id;
    if (!MakeSessionId(id)) return false;
    m_SessionId = id;
    return OpenSocket();
}

bool CDeviceSocket::OpenSocket() {
    if (!port_) return false;
    port_->Close();
    return port_->Open(endpoints_.localPort, [this] { OnReceive(0); });
}

bool CDeviceSocket::QueryAll(CDeviceSocketSink* sink) {
    return Query(FormatMac(kBroadcastMac), sink);
}

bool CDeviceSocket::Query(std::string_view macText, CDeviceSocketSink* sink) {
    sink_ = sink;
    DevicePacket packet;
    InitPacket(packet);
    const MacBytes mac = ParseMac(macText);
    std::copy(mac.begin(), mac.end(), packet.begin() + packet::kMac);
    return Broadcast(packet);
}

bool CDeviceSocket::SendSet(const CServerProp& prop, CDeviceSocketSink* sink) {
    sink_ = sink;
    DevicePacket packet;
    InitPacket(packet);
    FillPacket(packet, prop);
    if (std::equal(kBroadcastMac.begin(), kBroadcastMac.end(), packet.begin() + packet::kMac))
        return false;
    packet[packet::kOpcode] = packet::kSet;
    return Broadcast(packet);
}

void CDeviceSocket::InitPacket(DevicePacket& packet) const {
    packet.fill(0);
    copyText(packet, packet::kSignature, kDeviceProtocolSignature);
    copyText(packet, packet::kSessionId, m_SessionId);
    platform::storeU16Le(packet.data() + packet::kLength, uint16_t(kDevicePacketSize));
}

void CDeviceSocket::FillPacket(DevicePacket& packet, const CServerProp& prop) {
    const MacBytes mac = ParseMac(prop.GetFieldText(kFieldMac));
    std::copy(mac.begin(), mac.end(), packet.begin() + packet::kMac);
    for (int index = kFieldIpAddress; index < kFieldHttpPort; ++index) {
        const Ipv4Octets octets = IpOctets(ParseIp(prop.GetFieldText(index)));
        std::copy(octets.begin(), octets.end(),
                  packet.begin() + long(packet::kAddresses + 4 * size_t(index - 1)));
    }
    const int32_t port = ParseLeadingDecimal(prop.GetFieldText(kFieldHttpPort));
    platform::storeU16Be(packet.data() + packet::kHttpPort, uint16_t(port));
}

bool CDeviceSocket::Broadcast(std::span<const uint8_t> data) {
    if (data.empty() || data.size() > kLargestDatagram || !port_) return false;
    if (!port_->EnableBroadcast()) return false;
    const long sent = port_->SendTo(data, endpoints_.destination, endpoints_.destinationPort);
    return sent == long(data.size());
}

bool CDeviceSocket::IsValidReply(std::span<const uint8_t> datagram) const {
    if (datagram.size() < kDevicePacketSize) return false;
    if (!textAreaEquals(datagram, packet::kSignature, kDeviceProtocolSignature)) return false;
    if (!textAreaEquals(datagram, packet::kSessionId, m_SessionId)) return false;
    // Either test passes the packet (OR, not AND): a reply with a wrong length word still counts
    // when its reserved byte is zero, and one with any reserved byte when its length is right.
    if (!(platform::loadU16Le(datagram.data() + packet::kLength) == kDevicePacketSize ||
          datagram[packet::kReserved] == 0))
        return false;
    const uint8_t opcode = datagram[packet::kOpcode];
    return opcode == packet::kReply || opcode == packet::kErrorReply;
}

bool CDeviceSocket::ParseReply(std::span<const uint8_t> datagram, CServerProp& prop) {
    if (datagram.size() < packet::kShortestReply ||
        datagram[packet::kOpcode] == packet::kErrorReply)
        return false;
    MacBytes mac;
    std::copy_n(datagram.begin() + packet::kMac, mac.size(), mac.begin());
    prop.SetFieldText(kFieldMac, FormatMac(mac));
    for (int index = kFieldIpAddress; index < kFieldHttpPort; ++index) {
        const uint8_t* at = datagram.data() + packet::kAddresses + 4 * size_t(index - 1);
        prop.SetFieldText(index, FormatIp(IpFromOctets({at[0], at[1], at[2], at[3]})));
    }
    prop.SetFieldText(kFieldHttpPort,
                      std::to_string(platform::loadU16Be(datagram.data() + packet::kHttpPort)));
    return true;
}

// Every waiting datagram is read at once: a burst of replies from many devices drains before
// it overflows the receive buffer. A bounded count per call keeps a flood from holding the UI
// thread; the rest wait for the next notification.
void CDeviceSocket::OnReceive(int /*errorCode*/) {
    for (size_t count = 0; port_ && count < kMostDatagramsPerReceive; ++count) {
        std::array<uint8_t, kReceiveBufferSize> buffer{}; // cleared before each receive
        const DatagramPort::Received received = port_->Receive(buffer);
        switch (received.status) {
        case DatagramPort::ReceiveStatus::Failed:
            if (sink_) sink_->OnSocketError(std::string(texts::kSocketReceiveFailed));
            return;
        case DatagramPort::ReceiveStatus::Datagram: Report(buffer, received.length); break;
        case DatagramPort::ReceiveStatus::Oversized: break;
        case DatagramPort::ReceiveStatus::Nothing: return;
        }
    }
}

// Empty and short datagrams, foreign ones and replies that arrive before any send are dropped
// without a report: only a real socket error or a device's error reply ends an exchange.
void CDeviceSocket::Report(std::span<const uint8_t> datagram, size_t length) {
    if (length < packet::kShortestReply || length > datagram.size() || !sink_) return;
    if (!IsValidReply(datagram)) return;
    CServerProp prop;
    if (ParseReply(datagram, prop)) {
        sink_->OnSocketReply(prop);
        return;
    }
    // The error text: at most 20 bytes, and only bytes that really arrived.
    const size_t end = std::min(length, packet::kErrorText + packet::kErrorTextSize);
    std::string text;
    for (size_t at = packet::kErrorText; at < end && datagram[at] != 0; ++at)
        text.push_back(char(datagram[at]));
    sink_->OnSocketError(text);
}

} // namespace installer
