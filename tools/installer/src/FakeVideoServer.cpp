/*
 * Carries requests from a UDP socket to the logic object and its answers back. The socket's
 * receive callback leads to OnRequest, which asks the logic for answers and either sends each at
 * once or parks it in delayed_ with a timer. Everything hangs on the event loop, and both the loop
 * and the logic are held by reference, so they must outlive the server.
 */
#include "installer_tools/FakeVideoServer.h"

#include "installer/DevicePacket.h"
#include "installer/TextConversions.h"
#include "platform/DatagramSocket.h"

#include <array>
#include <cstring>

namespace installer::tools {

class FakeVideoServer::Socket : public platform::DatagramSocket {
public:
    Socket(platform::EventLoop& loop, FakeVideoServer& owner)
        : platform::DatagramSocket(loop), owner_(owner) {}
    void OnReceive(int) override { owner_.OnRequest(); }

private:
    FakeVideoServer& owner_;
};

// An answer waiting for its time. The timer's callback keeps a raw pointer to this object, so it
// lives on the heap and stays in delayed_ after firing.
struct FakeVideoServer::Delayed {
    std::unique_ptr<platform::LoopTimer> timer;
    bool done = false;
};

FakeVideoServer::FakeVideoServer(platform::EventLoop& loop, FakeVideoServerLogic& logic)
    : loop_(loop), logic_(logic), socket_(std::make_unique<Socket>(loop, *this)),
      broadcastAddress_(kInvalidIp), broadcastPort_(kDeviceLocalPort) {}

FakeVideoServer::~FakeVideoServer() {
    // The timers' callbacks use this server and its socket, so they go first.
    delayed_.clear();
    socket_->Close();
}

bool FakeVideoServer::Start(uint16_t port) { return StartOnAddress(0, port); }

bool FakeVideoServer::StartOnAddress(uint32_t address, uint16_t port) {
    in_addr bind{};
    const Ipv4Octets octets = IpOctets(address);
    // The octets are copied in memory order, which is the network order s_addr needs on any host;
    // address 0 binds every local address.
    std::memcpy(&bind.s_addr, octets.data(), octets.size());
    return socket_->Create(bind, port) && socket_->SetBroadcast(true);
}

bool FakeVideoServer::StartOnInterface(const std::string& interfaceName, uint16_t port) {
    // A failed device binding closes the socket, which would otherwise stay open on every
    // interface.
    if (!Start(port) || !socket_->BindToDevice(interfaceName)) {
        socket_->Close();
        return false;
    }
    // The name is captured by copy because the lister outlives this call.
    socket_->setInterfaceLister([interfaceName] {
        std::vector<platform::BroadcastInterface> only;
        for (platform::BroadcastInterface& up : platform::listBroadcastInterfaces())
            if (up.name == interfaceName) only.push_back(std::move(up));
        return only;
    });
    return true;
}

uint16_t FakeVideoServer::Port() const { return socket_->localPort(); }

void FakeVideoServer::SetBroadcastTarget(uint32_t address, uint16_t port) {
    broadcastAddress_ = address;
    broadcastPort_ = port;
}

void FakeVideoServer::OnRequest() {
    std::array<uint8_t, kReceiveBufferSize> buffer{};
    const platform::ReceivedDatagram got = socket_->ReceiveFrom(buffer.data(), buffer.size());
    if (got.status != platform::DatagramStatus::Ok) return;
    // Fired entries are dropped here and not in their own callback, which would destroy the timer
    // and the running lambda with it.
    delayed_.remove_if([](const auto& d) { return d->done; });
    Ipv4Octets octets;
    std::memcpy(octets.data(), &got.sender.address.s_addr, octets.size());
    const uint32_t sender = IpFromOctets(octets);
    const uint16_t senderPort = got.sender.port;
    // Only the received bytes are passed on, so a short datagram fails the logic's size check.
    for (FakeAnswer& answer : logic_.Answer(std::span(buffer).first(got.length))) {
        if (answer.delayMs <= 0) {
            Send(answer, sender, senderPort);
            continue;
        }
        auto delayed = std::make_unique<Delayed>();
        Delayed* raw = delayed.get();
        raw->timer = loop_.createTimer([this, raw, answer = std::move(answer), sender, senderPort] {
            if (raw->done) return;
            // Marked before sending, so another tick sends nothing and the next request can remove
            // the entry.
            raw->done = true;
            raw->timer->stop();
            Send(answer, sender, senderPort);
        });
        raw->timer->start(uint32_t(answer.delayMs));
        delayed_.push_back(std::move(delayed));
    }
}

void FakeVideoServer::Send(const FakeAnswer& answer, uint32_t sender, uint16_t senderPort) {
    const uint32_t address = answer.broadcast ? broadcastAddress_ : sender;
    const uint16_t port = answer.broadcast ? broadcastPort_ : senderPort;
    const Ipv4Octets octets = IpOctets(address);
    platform::DatagramEndpoint to;
    std::memcpy(&to.address.s_addr, octets.data(), octets.size());
    to.port = port;
    socket_->SendTo(answer.bytes.data(), answer.bytes.size(), to);
}

} // namespace installer::tools
