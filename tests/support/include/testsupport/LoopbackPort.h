#pragma once
// The ports of the tests' fake peers on 127.0.0.1, picked by the system.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace testsupport {

// Binds fd to 127.0.0.1 on a port the system picks; returns that port.
inline std::uint16_t bindToLoopback(int fd) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// A port on 127.0.0.1 where nobody listens (bound, never listening, then closed).
inline std::uint16_t closedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const std::uint16_t port = bindToLoopback(fd);
    ::close(fd);
    return port;
}

} // namespace testsupport
