/*
 * Runs a non-blocking IPv4 datagram socket whose arrivals are announced by an event loop. Create
 * opens and binds it and sets a read watch; when the watch fires, onReadable calls OnReceive, from
 * which an override can fetch the data with ReceiveFrom. Those two share receiveCalled_, which
 * decides whether the watch stays on. SendTo repeats a limited broadcast on each listed interface
 * and leaves other sends to the system's routing. The option setters fail with ENOTSOCK until
 * Create has succeeded.
 */
#include "platform/DatagramSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

sockaddr_in toSockaddr(const DatagramEndpoint& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port is held in host order and converted here; the in_addr is already in network order
    // and is copied as it stands.
    address.sin_port = htons(endpoint.port);
    address.sin_addr = endpoint.address;
    return address;
}

// INADDR_BROADCAST is all one bits, so it compares equal in either byte order and needs no htonl.
bool isLimitedBroadcast(const in_addr& address) { return address.s_addr == INADDR_BROADCAST; }

} // namespace

DatagramSocket::DatagramSocket(EventLoop& loop)
    : loop_(loop), lister_(listBroadcastInterfaces), life_(std::make_shared<int>(0)) {}

DatagramSocket::DatagramSocket() : DatagramSocket(EventLoop::requireCurrent()) {}

DatagramSocket::~DatagramSocket() { Close(); }

bool DatagramSocket::Create(in_addr bindAddress, std::uint16_t port) {
    Close();
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        lastError_ = errno;
        return false;
    }
    const sockaddr_in address = toSockaddr({bindAddress, port});
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Saved before Close, because ::close may overwrite errno.
        lastError_ = errno;
        Close();
        return false;
    }
    receiveCalled_ = true;
    readWatch_ = loop_.watchDescriptor(fd_, WatchKind::Read, [this] { onReadable(); });
    return true;
}

bool DatagramSocket::SetBroadcast(bool on) {
    const int value = on ? 1 : 0;
    if (fd_ < 0 || ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &value, sizeof value) != 0) {
        lastError_ = fd_ < 0 ? ENOTSOCK : errno;
        return false;
    }
    return true;
}

bool DatagramSocket::BindToDevice(const std::string& interfaceName) {
    if (fd_ < 0 || ::setsockopt(fd_, SOL_SOCKET, SO_BINDTODEVICE, interfaceName.c_str(),
                                socklen_t(interfaceName.size())) != 0) {
        lastError_ = fd_ < 0 ? ENOTSOCK : errno;
        return false;
    }
    return true;
}

// A process allowed to administer the network may go past net.core.rmem_max (SO_RCVBUFFORCE);
// any other gets at most that limit through SO_RCVBUF.
int DatagramSocket::SetReceiveBufferSize(int bytes) {
    // Linux reports the doubled size it reserves for its own bookkeeping, so a request of 65536
    // granted in full comes back as 131072.
    int granted = 0;
    socklen_t size = sizeof granted;
    const bool forced =
        fd_ >= 0 && ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) == 0;
    if (fd_ < 0 ||
        (!forced && ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) != 0) ||
        ::getsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &granted, &size) != 0) {
        lastError_ = fd_ < 0 ? ENOTSOCK : errno;
        return -1;
    }
    return granted;
}

// Gives the port the system chose when Create was called with port 0; the result is 0 when there
// is no socket or the query fails.
std::uint16_t DatagramSocket::localPort() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    return ntohs(address.sin_port);
}

int DatagramSocket::sendOnInterface(const void* data, std::size_t len, const DatagramEndpoint& to,
                                    const BroadcastInterface& via) {
    sockaddr_in address = toSockaddr(to);
    iovec part{const_cast<void*>(data), len};
    // The buffer is read and written as a cmsghdr, hence the alignment; CMSG_SPACE includes the
    // padding that CMSG_LEN leaves out.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &address;
    message.msg_namelen = sizeof address;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    // The index picks the interface the datagram leaves by, and ipi_spec_dst makes that
    // interface's address its source.
    info.ipi_ifindex = static_cast<int>(via.index);
    info.ipi_spec_dst = via.address;
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    const ssize_t n = ::sendmsg(fd_, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) lastError_ = errno;
    return static_cast<int>(n);
}

int DatagramSocket::SendTo(const void* data, std::size_t len, DatagramEndpoint to) {
    if (fd_ < 0) {
        lastError_ = ENOTSOCK;
        return -1;
    }
    const std::vector<BroadcastInterface> interfaces =
        isLimitedBroadcast(to.address) ? lister_() : std::vector<BroadcastInterface>{};
    if (interfaces.empty()) {
        // Not a broadcast, or no broadcast-capable interface is up: the system routes it (a
        // default route or one to 255.255.255.255 still takes a limited broadcast out).
        const sockaddr_in address = toSockaddr(to);
        const ssize_t n = ::sendto(fd_, data, len, MSG_NOSIGNAL | MSG_DONTWAIT,
                                   reinterpret_cast<const sockaddr*>(&address), sizeof address);
        if (n < 0) lastError_ = errno;
        return n == static_cast<ssize_t>(len) ? static_cast<int>(len) : -1;
    }
    // One complete send is enough for success. The send stands left of the || so that it still
    // runs for the remaining interfaces after one has succeeded. If the first of two fails and the
    // second sends all 20 bytes, the result is 20 while lastError_ keeps the first one's error, so
    // read lastError_ only after -1.
    bool whole = false;
    for (const BroadcastInterface& via : interfaces)
        whole = sendOnInterface(data, len, to, via) == static_cast<int>(len) || whole;
    return whole ? static_cast<int>(len) : -1;
}

ReceivedDatagram DatagramSocket::ReceiveFrom(void* buffer, std::size_t size) {
    ReceivedDatagram result;
    if (fd_ < 0) {
        result.status = DatagramStatus::Error;
        result.error = lastError_ = ENOTSOCK;
        return result;
    }
    receiveCalled_ = true;
    // Turns the watch back on if onReadable had switched it off, even when this call then finds
    // nothing to read.
    if (readWatch_) readWatch_->setEnabled(true);
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    // MSG_TRUNC: the result is the datagram's real size even when the buffer is smaller.
    const ssize_t n = ::recvfrom(fd_, buffer, size, MSG_DONTWAIT | MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (n < 0) {
        result.error = lastError_ = errno;
        // An interrupted call is reported like an empty queue: the caller can simply wait for the
        // next notification.
        const bool empty = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        result.status = empty ? DatagramStatus::WouldBlock : DatagramStatus::Error;
        return result;
    }
    result.fullLength = static_cast<std::size_t>(n);
    // A 1500-byte datagram read into 512 bytes gives fullLength 1500, length 512 and Truncated;
    // the other 988 bytes are lost. A datagram of no bytes is a real arrival and gets its own
    // status, Empty.
    result.length = std::min(result.fullLength, size);
    result.sender.address = from.sin_addr;
    result.sender.port = ntohs(from.sin_port);
    if (result.fullLength == 0)
        result.status = DatagramStatus::Empty;
    else if (result.fullLength > size)
        result.status = DatagramStatus::Truncated;
    else
        result.status = DatagramStatus::Ok;
    return result;
}

// The descriptor stays readable until its data is taken, so if OnReceive does not call ReceiveFrom
// the watch is switched off; otherwise the loop would call back without pause. The next
// ReceiveFrom switches it on again.
void DatagramSocket::onReadable() {
    receiveCalled_ = false;
    const std::weak_ptr<int> token = life_;
    OnReceive(0);
    // The token must be tested first: OnReceive may have destroyed this object, and then no member
    // can be read. It also expires on Close or Create, so a watch newly made inside OnReceive is
    // left on.
    if (!token.expired() && !receiveCalled_ && readWatch_) readWatch_->setEnabled(false);
}

void DatagramSocket::Close() {
    // The watch goes before the descriptor, so the loop is not left watching a closed number that
    // another open could reuse.
    readWatch_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    life_ = std::make_shared<int>(0);
}

void DatagramSocket::OnReceive(int) {}

} // namespace platform
