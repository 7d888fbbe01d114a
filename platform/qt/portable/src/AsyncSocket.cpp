#include "platform/AsyncSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <mutex>
#include <netdb.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace platform {

// Shared by the socket and its resolver thread: the thread posts its answer only while the
// socket has not given up on it (Close), so it never touches a loop that is gone.
struct AsyncSocket::Resolution {
    std::mutex lock;
    EventLoop* loop = nullptr;
    bool cancelled = false;
};

namespace {

bool isTransient(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

} // namespace

std::optional<in_addr> resolveHostName(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return std::nullopt;
    const in_addr address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return address;
}

AsyncSocket::AsyncSocket(EventLoop& loop)
    : loop_(loop), resolver_(resolveHostName), life_(std::make_shared<int>(0)) {}

AsyncSocket::AsyncSocket() : AsyncSocket(EventLoop::requireCurrent()) {}

AsyncSocket::~AsyncSocket() { Close(); }

bool AsyncSocket::Create() {
    Close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        lastError_ = errno;
        return false;
    }
    state_ = State::Created;
    return true;
}

bool AsyncSocket::Connect(const std::string& host, std::uint16_t port) {
    if (state_ != State::Created) {
        lastError_ = fd_ < 0 ? ENOTSOCK : EISCONN;
        return false;
    }
    if (host.empty() || port == 0) {
        lastError_ = EINVAL;
        return false;
    }
    in_addr numeric{};
    if (inet_pton(AF_INET, host.c_str(), &numeric) == 1) {
        startConnect(numeric, port);
        return true;
    }
    state_ = State::Resolving;
    resolution_ = std::make_shared<Resolution>();
    resolution_->loop = &loop_;
    std::thread([resolution = resolution_, resolver = resolver_, host, port, this,
                 token = lifeToken()] {
        const std::optional<in_addr> address = resolver(host);
        std::lock_guard guard(resolution->lock);
        if (resolution->cancelled) return;
        resolution->loop->post([this, token, address, port] {
            if (token.expired()) return;
            resolution_.reset();
            if (address)
                startConnect(*address, port);
            else
                finishConnect(kErrorHostNotFound);
        });
    }).detach();
    return true;
}

void AsyncSocket::startConnect(in_addr address, std::uint16_t port) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr = address;
    state_ = State::Connecting;
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
        postConnectResult(0);
        return;
    }
    if (errno == EINPROGRESS) {
        writeWatch_ = loop_.watchDescriptor(fd_, WatchKind::Write, [this] { onWritable(); });
        return;
    }
    // Refused or unreachable at once: reported as a failed connect event, as on Windows.
    postConnectResult(errno);
}

void AsyncSocket::postConnectResult(int error) {
    loop_.post([this, token = lifeToken(), error] {
        if (!token.expired()) finishConnect(error);
    });
}

void AsyncSocket::finishConnect(int error) {
    writeWatch_.reset();
    if (error != 0) {
        state_ = State::Ended;
        lastError_ = error;
        OnConnect(error);
        return;
    }
    state_ = State::Connected;
    receiveCalled_ = true;
    readWatch_ = loop_.watchDescriptor(fd_, WatchKind::Read, [this] { onReadable(); });
    OnConnect(0);
}

void AsyncSocket::onWritable() {
    if (state_ != State::Connecting) {
        flushPending();
        return;
    }
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    finishConnect(error);
}

void AsyncSocket::onReadable() {
    if (!readsInEveryReceive_) {
        char probe;
        const ssize_t n = ::recv(fd_, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n < 0 && isTransient(errno)) return;
        if (n <= 0) {
            endStream(n == 0 ? 0 : errno);
            return;
        }
        notifyReceive();
        return;
    }
    // A read that filled the owner's buffer leaves more waiting, most likely: the next
    // notifications follow at once, a few at a time, not after another round of the loop.
    for (int i = 0; i < kReceivesPerWake && notifyReceive(); ++i) {}
}

bool AsyncSocket::notifyReceive() {
    receiveCalled_ = false;
    lastReceiveFilled_ = false;
    inOnReceive_ = true;
    const auto token = lifeToken();
    OnReceive(0);
    if (token.expired()) return false;
    inOnReceive_ = false;
    if (heldEnd_) {
        const int error = *heldEnd_;
        heldEnd_.reset();
        endStream(error);
        return false;
    }
    // Like FD_READ, no new notification until the owner has read again.
    if (!receiveCalled_ && readWatch_) readWatch_->setEnabled(false);
    return receiveCalled_ && lastReceiveFilled_;
}

void AsyncSocket::endStream(int error) {
    readWatch_.reset();
    writeWatch_.reset();
    state_ = State::Ended;
    lastError_ = error;
    OnClose(error);
}

int AsyncSocket::Receive(void* buffer, int len) {
    if (fd_ < 0 || len < 0) {
        lastError_ = fd_ < 0 ? ENOTSOCK : EINVAL;
        return -1;
    }
    receiveCalled_ = true;
    if (heldEnd_) {
        lastError_ = EWOULDBLOCK;
        return -1;
    }
    if (readWatch_) readWatch_->setEnabled(true);
    const ssize_t n = ::recv(fd_, buffer, static_cast<std::size_t>(len), MSG_DONTWAIT);
    const int error = n < 0 ? errno : 0;
    // Nothing asked, nothing read: that is no end.
    if (n > 0 || (n == 0 && len == 0) || (n < 0 && isTransient(error))) {
        if (n < 0) lastError_ = error;
        lastReceiveFilled_ = n > 0 && n == len;
        return static_cast<int>(n);
    }
    if (readsInEveryReceive_ && inOnReceive_ && state_ == State::Connected) {
        // OnClose tells the end once OnReceive returns, as the look-ahead would have.
        heldEnd_ = error;
        lastError_ = EWOULDBLOCK;
        return -1;
    }
    if (n == 0) return 0;
    lastError_ = error;
    if (state_ == State::Connected) {
        // The owner has the error now: it is not reported a second time.
        readWatch_.reset();
        writeWatch_.reset();
        state_ = State::Ended;
    }
    return -1;
}

int AsyncSocket::Send(const void* data, int len) {
    // After the peer's close the socket may still send (a half-closed peer can read on); the
    // kernel then answers EPIPE when the peer is really gone.
    const bool canSend = state_ == State::Connected || state_ == State::Ended;
    if (!canSend || len < 0) {
        lastError_ = canSend ? EINVAL : ENOTCONN;
        return -1;
    }
    const auto* bytes = static_cast<const char*>(data);
    std::size_t sent = 0;
    if (pendingSend_.empty()) {
        const ssize_t n =
            ::send(fd_, bytes, static_cast<std::size_t>(len), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && !isTransient(errno)) {
            lastError_ = errno;
            return -1;
        }
        sent = n < 0 ? 0 : static_cast<std::size_t>(n);
    }
    const std::size_t rest = static_cast<std::size_t>(len) - sent;
    if (rest == 0) return len;
    if (pendingSend_.size() + rest > kMaxPendingSend) {
        lastError_ = ENOBUFS;
        return -1;
    }
    pendingSend_.append(bytes + sent, rest);
    if (!writeWatch_)
        writeWatch_ = loop_.watchDescriptor(fd_, WatchKind::Write, [this] { onWritable(); });
    return len;
}

void AsyncSocket::flushPending() {
    const ssize_t n =
        ::send(fd_, pendingSend_.data(), pendingSend_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && isTransient(errno)) return;
    if (n < 0) {
        // The broken connection is reported on the reading side.
        lastError_ = errno;
        pendingSend_.clear();
    } else {
        pendingSend_.erase(0, static_cast<std::size_t>(n));
    }
    if (pendingSend_.empty()) writeWatch_.reset();
}

void AsyncSocket::Close() {
    readWatch_.reset();
    writeWatch_.reset();
    if (resolution_) {
        std::lock_guard guard(resolution_->lock);
        resolution_->cancelled = true;
    }
    resolution_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    state_ = State::Closed;
    inOnReceive_ = false;
    heldEnd_.reset();
    pendingSend_.clear();
    life_ = std::make_shared<int>(0);
}

void AsyncSocket::OnConnect(int) {}
void AsyncSocket::OnReceive(int) {}
void AsyncSocket::OnClose(int) {}

} // namespace platform
