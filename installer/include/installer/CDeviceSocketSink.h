#pragma once
// Receiver of a `CDeviceSocket`'s reports for the current exchange.
#include <string>

namespace installer {

class CServerProp;

class CDeviceSocketSink {
public:
    virtual ~CDeviceSocketSink() = default;
    // A real receive failure, or a device's error reply with its text.
    virtual void OnSocketError(const std::string& text) = 0;
    // A device answered; prop lives only during the call, so a sink that keeps it copies it.
    virtual void OnSocketReply(const CServerProp& prop) = 0;
};

} // namespace installer
