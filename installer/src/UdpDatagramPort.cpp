#include "installer/UdpDatagramPort.h"

#include "installer/TextConversions.h"
#include "platform/DatagramSocket.h"

#include <cstring>

namespace installer {

namespace {

in_addr toInAddr(uint32_t address) {
    const Ipv4Octets octets = IpOctets(address);
    in_addr out{};
    std::memcpy(&out.s_addr, octets.data(), octets.size()); // s_addr holds the octets in order
    return out;
}

} // namespace

class UdpDatagramPort::Socket : public platform::DatagramSocket {
public:
    using platform::DatagramSocket::DatagramSocket;
    void OnReceive(int) override {
        if (onReadable) onReadable();
    }
    std::function<void()> onReadable;
};

UdpDatagramPort::UdpDatagramPort(platform::EventLoop& loop)
    : socket_(std::make_unique<Socket>(loop)) {}

UdpDatagramPort::~UdpDatagramPort() { Close(); }

bool UdpDatagramPort::Open(uint16_t localPort, std::function<void()> onReadable) {
    socket_->onReadable = std::move(onReadable);
    if (!socket_->Create(in_addr{}, localPort)) return false; // any local address, no reuse
    // The default buffer holds a few hundred replies; a search accepts thousands, arriving in
    // one burst. A smaller grant only loses answers, so the socket is kept whatever it is.
    receiveBufferSize_ = socket_->SetReceiveBufferSize(kWantedReceiveBuffer);
    return true;
}

void UdpDatagramPort::Close() {
    socket_->Close();
    socket_->onReadable = nullptr;
}

bool UdpDatagramPort::EnableBroadcast() { return socket_->SetBroadcast(true); }

long UdpDatagramPort::SendTo(std::span<const uint8_t> bytes, uint32_t address, uint16_t port) {
    return socket_->SendTo(bytes.data(), bytes.size(), {toInAddr(address), port});
}

DatagramPort::Received UdpDatagramPort::Receive(std::span<uint8_t> buffer) {
    const platform::ReceivedDatagram got = socket_->ReceiveFrom(buffer.data(), buffer.size());
    switch (got.status) {
    case platform::DatagramStatus::Ok: return {ReceiveStatus::Datagram, got.length};
    case platform::DatagramStatus::Empty: return {ReceiveStatus::Datagram, 0};
    case platform::DatagramStatus::Truncated: return {ReceiveStatus::Oversized, 0};
    case platform::DatagramStatus::WouldBlock: return {ReceiveStatus::Nothing, 0};
    case platform::DatagramStatus::Error: break;
    }
    return {ReceiveStatus::Failed, 0};
}

uint16_t UdpDatagramPort::LocalPort() const { return socket_->localPort(); }

} // namespace installer
