#pragma once
// Our CAsyncSocket for TCP: a non-blocking POSIX socket whose readiness the event loop
// watches (QSocketNotifier in the program). The owner derives and overrides the notifications;
// all of them arrive on the loop thread, never inside a call of the owner.
//
// Notifications:
// - OnConnect(error) once per Connect: 0 when the connection is up, else the error (a refused
//   connection too, as on Windows; kErrorHostNotFound when the name did not resolve).
// - OnReceive(0) while data waits. The owner reads as much as it wants per notification; the
//   notification repeats while data remains. Like FD_READ it is not repeated until the owner
//   has called Receive again. SetReadsInEveryReceive changes this for owners that read in
//   every one.
// - OnClose(0) once the peer closed and the last byte was read; OnClose(error) once when the
//   connection broke (reset). Nothing follows either.
#include "platform/EventLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <netinet/in.h>

namespace platform {

// OnConnect's error when the host name did not resolve (the number of WSAHOST_NOT_FOUND).
inline constexpr int kErrorHostNotFound = 11001;

// Resolves a host name to an IPv4 address; runs on a worker thread, may block.
using HostResolver = std::function<std::optional<in_addr>(const std::string& host)>;
std::optional<in_addr> resolveHostName(const std::string& host);

class AsyncSocket {
public:
    explicit AsyncSocket(EventLoop& loop);
    AsyncSocket(); // the calling thread's loop
    virtual ~AsyncSocket();
    AsyncSocket(const AsyncSocket&) = delete;
    AsyncSocket& operator=(const AsyncSocket&) = delete;

    // An IPv4 stream socket, not yet connected. False (GetLastError) when none can be made.
    bool Create();
    // Starts connecting: a numeric address at once, a host name after it was resolved on a
    // worker thread (the loop thread never waits for a name). True when OnConnect will follow;
    // false (GetLastError) when the attempt could not start, and then no event follows.
    bool Connect(const std::string& host, std::uint16_t port);
    // At most len bytes: the count, 0 at the end of the stream, -1 on error (GetLastError;
    // EWOULDBLOCK when nothing waits).
    int Receive(void* buffer, int len);
    // Takes all len bytes: what the socket does not accept now goes out when it is writable.
    // Returns len, or -1 (GetLastError: EPIPE when the peer is gone, never a SIGPIPE; ENOBUFS
    // when more than kMaxPendingSend bytes would wait).
    int Send(const void* data, int len);
    // Removes the watches, then closes the descriptor; no notification arrives after it.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int GetLastError() const { return lastError_; }
    // For an owner that calls Receive in every OnReceive: the socket then learns of the end
    // from that read instead of looking ahead with a call of its own (one system call a
    // notification, not two), and a read that filled the owner's buffer is followed by the next
    // notification at once (up to kReceivesPerWake in a row). OnReceive may then find nothing:
    // after a read that took the last byte exactly, and once for the end or a break, where every
    // Receive inside it answers EWOULDBLOCK and OnClose(0 or the error) follows when it returns.
    void SetReadsInEveryReceive(bool reads) { readsInEveryReceive_ = reads; }
    // Replaces the name resolver (tests).
    void setHostResolver(HostResolver resolver) { resolver_ = std::move(resolver); }

    static constexpr std::size_t kMaxPendingSend = 4u << 20;
    // Kept small, so one busy connection does not hold up the loop's other work for long.
    static constexpr int kReceivesPerWake = 8;

    virtual void OnConnect(int error);
    virtual void OnReceive(int error);
    virtual void OnClose(int error);

    struct Resolution;

private:
    enum class State { Closed, Created, Resolving, Connecting, Connected, Ended };

    void startConnect(in_addr address, std::uint16_t port);
    void postConnectResult(int error);
    void onWritable();
    void onReadable();
    // One OnReceive; true when the owner's read filled its buffer.
    bool notifyReceive();
    void finishConnect(int error);
    void flushPending();
    void endStream(int error);
    std::weak_ptr<int> lifeToken() const { return life_; }

    EventLoop& loop_;
    int fd_ = -1;
    State state_ = State::Closed;
    int lastError_ = 0;
    bool receiveCalled_ = false;
    bool readsInEveryReceive_ = false;
    bool inOnReceive_ = false;
    bool lastReceiveFilled_ = false;
    // The end or break a Receive met inside OnReceive, reported when OnReceive returns.
    std::optional<int> heldEnd_;
    std::string pendingSend_;
    std::unique_ptr<DescriptorWatch> readWatch_;
    std::unique_ptr<DescriptorWatch> writeWatch_;
    std::shared_ptr<Resolution> resolution_;
    HostResolver resolver_;
    // Replaced on Close: posted results and resolutions of an earlier connection are dropped.
    std::shared_ptr<int> life_;
};

} // namespace platform
