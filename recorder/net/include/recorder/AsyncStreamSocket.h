#pragma once
// What CImageSocket needs of the asynchronous TCP socket (the CAsyncSocket stand-in): connect by
// host name without blocking, then connect, receive and close notifications on the UI thread.
// The platform socket serves it in the program; tests script a fake.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace recorder {

class AsyncStreamSocket {
public:
    class Events {
    public:
        // error 0: connected. kSocketHostNotFound: the name did not resolve.
        virtual void OnConnect(int error) = 0;
        // Data can be read; repeats while data remains. The owner receives in every one, and one
        // may find nothing (kReceiveWouldBlock), the last before OnClose for instance.
        virtual void OnReceive(int error) = 0;
        // The peer closed, after the last byte was read.
        virtual void OnClose(int error) = 0;

    protected:
        ~Events() = default;
    };

    // Results of Receive besides a byte count.
    static constexpr long kReceiveError = -1;
    static constexpr long kReceiveWouldBlock = -2;

    virtual ~AsyncStreamSocket() = default;
    // Starts connecting; false when that failed at once (no notification follows).
    virtual bool Connect(const std::string& host, uint16_t port, Events& events) = 0;
    // One receive: bytes read, 0 when the peer closed, or one of the results above.
    virtual long Receive(void* buffer, size_t size) = 0;
    // Queues the bytes (a partial send is finished by the socket); false when it broke.
    virtual bool Send(const void* data, size_t size) = 0;
    // Closes at once; no notification arrives afterwards.
    virtual void Close() = 0;
};

// WSAHOST_NOT_FOUND: the asynchronous name resolution failed.
inline constexpr int kSocketHostNotFound = 11001;

using AsyncStreamSocketFactory = std::function<std::unique_ptr<AsyncStreamSocket>()>;

} // namespace recorder
