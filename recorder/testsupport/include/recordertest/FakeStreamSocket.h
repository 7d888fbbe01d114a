/*
 * The test owns a FakeSocketState and gives the client its factory(). Sockets made there keep only
 * a reference to that state, so it must outlive them and the factory, and what they recorded can
 * still be checked after the client has destroyed them. There is no thread: a notification runs
 * inside the test's own call.
 */
#pragma once
// A scripted AsyncStreamSocket: records what the client asked of it and lets the test raise
// the notifications by hand.
#include "recorder/AsyncStreamSocket.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace recorder::test {

struct FakeSocketState {
    int created = 0;
    bool connectSucceeds = true;
    std::string host;
    uint16_t port = 0;
    // Set by Connect, even one told to fail, and cleared by Close; notifyReadable() needs it to be
    // set.
    AsyncStreamSocket::Events* events = nullptr;
    std::string sent;
    std::string incoming;
    bool peerClosed = false;
    bool receiveFails = false;
    int receiveCalls = 0;
    bool closed = false;

    AsyncStreamSocketFactory factory();
    // Raises one read notification, as the socket does while data waits.
    void notifyReadable() { events->OnReceive(0); }
};

class FakeStreamSocket : public AsyncStreamSocket {
public:
    explicit FakeStreamSocket(FakeSocketState& state) : state_(state) { ++state_.created; }
    bool Connect(const std::string& host, uint16_t port, Events& events) override {
        state_.host = host;
        state_.port = port;
        state_.events = &events;
        return state_.connectSucceeds;
    }
    long Receive(void* buffer, size_t size) override {
        ++state_.receiveCalls;
        if (state_.receiveFails) return kReceiveError;
        // Queued bytes come out before the peer's close shows. With 10 bytes waiting and a 4-byte
        // buffer the calls return 4, 4, 2, and then 0 or kReceiveWouldBlock, depending on
        // peerClosed.
        if (state_.incoming.empty()) return state_.peerClosed ? 0 : kReceiveWouldBlock;
        size_t count = std::min(size, state_.incoming.size());
        std::memcpy(buffer, state_.incoming.data(), count);
        state_.incoming.erase(0, count);
        return long(count);
    }
    bool Send(const void* data, size_t size) override {
        state_.sent.append(static_cast<const char*>(data), size);
        return true;
    }
    void Close() override {
        state_.closed = true;
        state_.events = nullptr;
    }

private:
    FakeSocketState& state_;
};

inline AsyncStreamSocketFactory FakeSocketState::factory() {
    return [this] { return std::make_unique<FakeStreamSocket>(*this); };
}

} // namespace recorder::test
