// Fuzzes the installer's handling of arriving datagrams: the first byte says whether the
// datagram (the rest) gets this exchange's signature and session id written over its first 80
// bytes, so that the fuzzer reaches the reply parser.
#include "installer/CDeviceSocket.h"

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class OneDatagramPort : public installer::DatagramPort {
public:
    std::vector<uint8_t> datagram;
    bool delivered = false;
    bool Open(uint16_t, std::function<void()>) override { return true; }
    void Close() override {}
    bool EnableBroadcast() override { return true; }
    long SendTo(std::span<const uint8_t> bytes, uint32_t, uint16_t) override {
        return long(bytes.size());
    }
    // One datagram, then an empty queue, as a socket drained on its wake-up.
    Received Receive(std::span<uint8_t> buffer) override {
        if (std::exchange(delivered, true)) return {ReceiveStatus::Nothing, 0};
        if (datagram.size() > buffer.size()) return {ReceiveStatus::Oversized, 0};
        std::copy(datagram.begin(), datagram.end(), buffer.begin());
        return {ReceiveStatus::Datagram, datagram.size()};
    }
};

class CountingSink : public installer::CDeviceSocketSink {
public:
    size_t reports = 0;
    void OnSocketError(const std::string& text) override {
        reports += text.size() <= 20 ? 1 : 1000;
    }
    void OnSocketReply(const installer::CServerProp& prop) override {
        reports += prop.httpPort <= 65535 ? 1 : 1000;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    auto port = std::make_unique<OneDatagramPort>();
    OneDatagramPort* raw = port.get();
    if (size == 0) return 0;
    raw->datagram.assign(data + 1, data + size);
    installer::CDeviceSocket socket(std::move(port));
    if (!socket.Create()) return 0;
    if ((data[0] & 1) && raw->datagram.size() >= installer::packet::kLength) {
        installer::DevicePacket header;
        socket.InitPacket(header);
        std::memcpy(raw->datagram.data(), header.data(), installer::packet::kLength);
    }
    CountingSink sink;
    socket.QueryAll(&sink);
    socket.OnReceive(0);
    installer::CServerProp prop;
    if (raw->datagram.size() >= installer::kDevicePacketSize)
        installer::CDeviceSocket::ParseReply(raw->datagram, prop);
    if (sink.reports > 1) __builtin_trap();
    return 0;
}
