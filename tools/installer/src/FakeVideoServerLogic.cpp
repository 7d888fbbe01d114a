/*
 * Builds the reply datagrams for one request from the stored devices. Answer checks the signature
 * and opcode, picks the devices by MAC and lets AnswerOne add each one's datagrams according to
 * its behaviour. Replies start from the request's own leading bytes, which is how they carry its
 * session id. A set changes the stored device, so later queries see the new values.
 */
#include "installer_tools/FakeVideoServerLogic.h"

#include "installer/CDeviceSocket.h"
#include "installer/DevicePacket.h"

#include <algorithm>
#include <cstring>

namespace installer::tools {

namespace {

// Needs a request that passed hasSignature, since the bytes before kLength are copied unchecked.
// The opcode is written last, so kReply stands whatever FillPacket writes.
std::vector<uint8_t> replyTo(std::span<const uint8_t> request, const CServerProp& values) {
    DevicePacket packet{};
    std::copy_n(request.begin(), packet::kLength, packet.begin()); // signature and session id
    packet[packet::kLength] = uint8_t(kDevicePacketSize);
    CDeviceSocket::FillPacket(packet, values);
    packet[packet::kOpcode] = packet::kReply;
    return {packet.begin(), packet.end()};
}

std::vector<uint8_t> errorReplyTo(std::span<const uint8_t> request, const CServerProp& values,
                                  const std::string& text) {
    std::vector<uint8_t> bytes = replyTo(request, values);
    bytes[packet::kOpcode] = packet::kErrorReply;
    // Longer text is cut to kErrorTextSize - 1 bytes, leaving the field's last byte as replyTo
    // built it.
    std::copy_n(text.begin(), std::min(text.size(), packet::kErrorTextSize - 1),
                bytes.begin() + packet::kErrorText);
    return bytes;
}

// The size test comes first and keeps the later reads at fixed offsets inside the request.
bool hasSignature(std::span<const uint8_t> request) {
    return request.size() >= kDevicePacketSize &&
           std::memcmp(request.data(), kDeviceProtocolSignature.data(),
                       kDeviceProtocolSignature.size()) == 0 &&
           request[kDeviceProtocolSignature.size()] == 0;
}

} // namespace

// The pointer leads into devices_, so a later AddDevice can invalidate it.
FakeDevice* FakeVideoServerLogic::Find(const std::string& macText) {
    for (FakeDevice& device : devices_)
        if (device.values.MacText() == macText) return &device;
    return nullptr;
}

std::vector<FakeAnswer> FakeVideoServerLogic::Answer(std::span<const uint8_t> request) {
    std::vector<FakeAnswer> out;
    if (!hasSignature(request)) return out;
    // Counts every packet with the signature, even one that no device answers.
    ++packetsSeen_;
    const uint8_t opcode = request[packet::kOpcode];
    if (opcode != packet::kQuery && opcode != packet::kSet) return out;
    MacBytes mac;
    std::copy_n(request.begin() + packet::kMac, mac.size(), mac.begin());
    // The broadcast MAC reaches all devices for a query only; a set must name its device's MAC.
    for (FakeDevice& device : devices_)
        if (device.values.mac == mac || (opcode == packet::kQuery && mac == kBroadcastMac))
            AnswerOne(device, request, out);
    return out;
}

void FakeVideoServerLogic::AnswerOne(FakeDevice& device, std::span<const uint8_t> request,
                                     std::vector<FakeAnswer>& out) {
    auto send = [&](std::vector<uint8_t> bytes) {
        out.push_back({device.delayMs, device.broadcastReply, std::move(bytes)});
    };
    const bool isSet = request[packet::kOpcode] == packet::kSet;
    // Silent, ErrorReply and Junk return here, before a set could be applied; ReplyTwice and
    // OtherSession go on and do apply it.
    switch (device.behaviour) {
    case FakeBehaviour::Silent: return;
    case FakeBehaviour::ErrorReply:
        send(errorReplyTo(request, device.values, device.errorText));
        return;
    case FakeBehaviour::Junk: {
        send({});
        send(std::vector<uint8_t>(request.begin(), request.begin() + 100));
        std::vector<uint8_t> foreign(request.begin(), request.begin() + kDevicePacketSize);
        foreign[packet::kOpcode] = packet::kSet;
        send(foreign);
        return;
    }
    default: break;
    }
    // Applied before the reply is built, so that the reply shows the new values.
    if (isSet && device.appliesSets) {
        CServerProp sent;
        CDeviceSocket::ParseReply(request, sent);
        device.values.CopyFrom(sent, false);
        ++setsApplied_;
    }
    std::vector<uint8_t> reply = replyTo(request, device.values);
    // Flipping one bit always gives a different id: 0x2a becomes 0x2b.
    if (device.behaviour == FakeBehaviour::OtherSession) reply[packet::kSessionId] ^= 0x01;
    if (device.behaviour == FakeBehaviour::ReplyTwice) send(reply);
    send(std::move(reply));
}

} // namespace installer::tools
