/*
 * Adapts the platform's TCP socket to the AsyncStreamSocket interface. Calls go down through
 * PlatformStreamSocket, and notifications come up through NotifyingSocket to the events pointer,
 * which Connect sets and Close clears. The host-not-found and would-block errors are translated to
 * the client's own constants on the way.
 */
#include "recorder/PlatformStreamSocket.h"

#include "platform/AsyncSocket.h"

#include <cerrno>
#include <climits>

namespace recorder {
namespace {

// Hands the platform socket's notifications to the client's events.
class NotifyingSocket : public platform::AsyncSocket {
public:
    using platform::AsyncSocket::AsyncSocket;
    AsyncStreamSocket::Events* events = nullptr;

    void OnConnect(int error) override {
        if (events)
            events->OnConnect(error == platform::kErrorHostNotFound ? kSocketHostNotFound : error);
    }
    void OnReceive(int error) override {
        if (events) events->OnReceive(error);
    }
    void OnClose(int error) override {
        if (events) events->OnClose(error);
    }
};

class PlatformStreamSocket final : public AsyncStreamSocket {
public:
    // The client receives once in every OnReceive, so the socket needs no look-ahead.
    explicit PlatformStreamSocket(platform::EventLoop& loop) : socket_(loop) {
        socket_.SetReadsInEveryReceive(true);
    }

    bool Connect(const std::string& host, uint16_t port, Events& events) override {
        // Set before connecting, so that no notification of this attempt finds it null; the
        // failure path clears it through Close.
        socket_.events = &events;
        if (socket_.Create() && socket_.Connect(host, port)) return true;
        Close();
        return false;
    }
    long Receive(void* buffer, size_t size) override {
        // The platform call takes an int, so larger sizes are capped.
        int received = socket_.Receive(buffer, int(size < INT_MAX ? size : INT_MAX));
        if (received >= 0) return received;
        int error = socket_.GetLastError();
        return error == EWOULDBLOCK || error == EAGAIN ? kReceiveWouldBlock : kReceiveError;
    }
    bool Send(const void* data, size_t size) override {
        return size <= INT_MAX && socket_.Send(data, int(size)) >= 0;
    }
    void Close() override {
        // Cleared first, so nothing raised by closing reaches the client.
        socket_.events = nullptr;
        socket_.Close();
    }

private:
    NotifyingSocket socket_;
};

} // namespace

AsyncStreamSocketFactory platformSocketFactory(platform::EventLoop& loop) {
    // The loop is captured by reference and must outlive the factory.
    return [&loop] { return std::make_unique<PlatformStreamSocket>(loop); };
}

} // namespace recorder
