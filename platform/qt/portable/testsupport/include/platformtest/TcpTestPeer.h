/*
 * Serves one connection and then closes it. The constructor binds and listens before it starts the
 * thread, so a client may connect as soon as the object exists. The script borrows the descriptor
 * and must not close it; the static helpers work on that descriptor from inside the script.
 */
#pragma once
// A scripted TCP peer on 127.0.0.1 for socket tests: listens on a port the system picks and
// runs the script with the accepted connection on its own thread (blocking calls).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include <testsupport/LoopbackPort.h>

namespace test {

class TcpTestPeer {
public:
    explicit TcpTestPeer(std::function<void(int fd)> script) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        port_ = testsupport::bindToLoopback(listener_);
        ::listen(listener_, 1);
        thread_ = std::thread([this, script = std::move(script)] {
            // Five seconds bound the accept and each single recv or send, so a silent client
            // cannot block the join in the destructor forever.
            timeval limit{5, 0};
            ::setsockopt(listener_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            script(fd);
            ::close(fd);
        });
    }
    ~TcpTestPeer() {
        ::shutdown(listener_, SHUT_RDWR);
        // The shutdown wakes a pending accept; the listener is closed only after the join, as the
        // thread still uses its number.
        thread_.join();
        ::close(listener_);
    }
    std::uint16_t port() const { return port_; }

    static std::string readExactly(int fd, std::size_t count) {
        std::string data(count, '\0');
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n = ::recv(fd, data.data() + got, count - got, 0);
            // End of stream, an error or the time limit all stop the loop, and the caller gets the
            // shorter string.
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        data.resize(got);
        return data;
    }
    static void writeAll(int fd, const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }
    static void resetOnClose(int fd) {
        // Lingering for zero seconds makes close send a reset instead of an orderly end.
        linger hard{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    // A port on 127.0.0.1 where nobody listens.
    static std::uint16_t closedPort() { return testsupport::closedLoopbackPort(); }

private:
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

inline std::string patternBytes(std::size_t count) {
    std::string data(count, '\0');
    // The i / 251 term breaks the 256-byte period: byte 0 is 0, but byte 256 is (1792 + 1) & 0xFF
    // = 1, so shifted data is noticed.
    for (std::size_t i = 0; i < count; ++i) data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return data;
}

} // namespace test
