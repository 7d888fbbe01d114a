#pragma once
// The answers of a set of fake video servers to the installer's packets, without any transport:
// per MAC a behaviour, a delay and whether the answer goes back to the sender or to the
// installer's port by broadcast. Set commands are applied and answered with the new values.
#include "installer/CServerProp.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace installer::tools {

enum class FakeBehaviour {
    Reply,        // answer with the device's values
    Silent,       // never answer
    ErrorReply,   // answer with an error reply (a set is not applied)
    ReplyTwice,   // answer twice
    OtherSession, // answer with another session id (must be ignored)
    Junk,         // send datagrams that are not replies (empty, short, foreign)
};

struct FakeDevice {
    CServerProp values;
    FakeBehaviour behaviour = FakeBehaviour::Reply;
    int delayMs = 0;
    bool broadcastReply = false; // to the installer's port by broadcast instead of the sender
    bool appliesSets = true;     // false: a set is answered with the old values
    std::string errorText = "set failed";
};

struct FakeAnswer {
    int delayMs = 0;
    bool broadcast = false;
    std::vector<uint8_t> bytes;
};

class FakeVideoServerLogic {
public:
    void AddDevice(const FakeDevice& device) { devices_.push_back(device); }
    // The device with that MAC, or null.
    FakeDevice* Find(const std::string& macText);
    std::span<FakeDevice> Devices() { return devices_; }
    size_t SetsApplied() const { return setsApplied_; }
    size_t PacketsSeen() const { return packetsSeen_; }

    // What the devices send back for one request (nothing for anything but a query or a set
    // carrying the protocol's signature).
    std::vector<FakeAnswer> Answer(std::span<const uint8_t> request);

private:
    void AnswerOne(FakeDevice& device, std::span<const uint8_t> request,
                   std::vector<FakeAnswer>& out);

    std::vector<FakeDevice> devices_;
    size_t setsApplied_ = 0;
    size_t packetsSeen_ = 0;
};

} // namespace installer::tools
