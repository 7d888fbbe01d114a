#pragma once
// A video server on 127.0.0.1 that streams numbered pictures, for the end-to-end test and the
// benchmark: accepts up to `connections` connections, and on each answers with the multipart
// header, then sends `count` parts at `rate` per second, each with a "Stamp:" line of the
// local time and the picture number, and the picture carrying its number in a comment
// segment. It logs every number it sent on each connection, then keeps the connection open
// until destroyed. Every wait is bounded.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <testsupport/LoopbackPort.h>

namespace recorder::test {

class StreamingCamera {
public:
    StreamingCamera(std::string picture, uint32_t count, double rate, size_t connections = 1)
        : picture_(std::move(picture)), count_(count), rate_(rate), sent_(connections),
          sentCount_(connections, 0) {
        // Filled whole up front, so the log does not grow the process while a benchmark samples it.
        for (auto& log : sent_) log.assign(count_, 0);
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        port_ = testsupport::bindToLoopback(listener_);
        ::listen(listener_, 4);
        if (::pipe2(stopPipe_, O_CLOEXEC) != 0) stopPipe_[0] = stopPipe_[1] = -1;
        thread_ = std::thread([this] { accept(); });
    }
    ~StreamingCamera() {
        char byte = 0;
        (void)!::write(stopPipe_[1], &byte, 1);
        thread_.join();
        for (std::thread& stream : streams_) stream.join();
        ::close(listener_);
        ::close(stopPipe_[0]);
        ::close(stopPipe_[1]);
    }
    StreamingCamera(const StreamingCamera&) = delete;
    StreamingCamera& operator=(const StreamingCamera&) = delete;

    uint16_t port() const { return port_; }
    // Numbers sent on the connection accepted `connection`-th (0 first).
    std::vector<uint32_t> sentLog(size_t connection = 0) const {
        std::lock_guard guard(mutex_);
        const std::vector<uint32_t>& log = sent_.at(connection);
        return {log.begin(), log.begin() + std::ptrdiff_t(sentCount_.at(connection))};
    }
    uint64_t connections() const { return connections_.load(); }

    // The picture with its number in a comment segment right after the start marker.
    static std::string numbered(const std::string& jpeg, uint32_t number) {
        char text[16];
        std::snprintf(text, sizeof text, "n=%08u", number);
        std::string comment = "\xFF\xFE";
        comment += char(0);
        comment += char(2 + 10);
        comment += std::string(text, 10);
        return jpeg.substr(0, 2) + comment + jpeg.substr(2);
    }
    // The number a picture carries, if any.
    static std::optional<uint32_t> numberOf(const std::string& picture) {
        if (picture.size() < 16 || picture.compare(2, 2, "\xFF\xFE") != 0 ||
            picture.compare(6, 2, "n=") != 0)
            return std::nullopt;
        return uint32_t(std::stoul(picture.substr(8, 8)));
    }

private:
    static constexpr int kWaitLimitMs = 10000;

    bool waitFor(int fd, short events, int limitMs) {
        pollfd entries[2] = {{fd, events, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(entries, 2, limitMs) <= 0) return false;
        return entries[1].revents == 0;
    }
    bool sendAll(int fd, const std::string& bytes) {
        for (size_t sent = 0; sent < bytes.size();) {
            if (!waitFor(fd, POLLOUT, kWaitLimitMs)) return false;
            ssize_t put = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (put <= 0) return false;
            sent += size_t(put);
        }
        return true;
    }
    static std::string stampLine(uint32_t number) {
        auto now = std::chrono::system_clock::now();
        std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        std::tm t{};
        localtime_r(&seconds, &t);
        auto hundredths =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
            1000 / 10;
        char line[96];
        std::snprintf(line, sizeof line, "Stamp: %x %x %x %x\n\n",
                      unsigned((t.tm_year + 1900) << 16 | (t.tm_mon + 1) << 8 | t.tm_mday),
                      unsigned(t.tm_hour << 16 | t.tm_min << 8 | t.tm_sec), unsigned(hundredths),
                      number);
        return line;
    }

    void accept() {
        for (size_t k = 0; k < sent_.size(); ++k) {
            if (!waitFor(listener_, POLLIN, 30000)) return;
            int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) return;
            ++connections_;
            streams_.emplace_back([this, connection, k] { stream(connection, k); });
        }
    }

    void stream(int connection, size_t k) {
        char request[4096];
        if (waitFor(connection, POLLIN, kWaitLimitMs))
            (void)!::recv(connection, request, sizeof request, 0);
        bool open = sendAll(
            connection,
            "HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=--myboundary\r\n\r\n--myboundary\r\n");
        const auto period = std::chrono::duration<double>(1.0 / rate_);
        auto next = std::chrono::steady_clock::now();
        for (uint32_t n = 0; open && n < count_; ++n) {
            std::string part = "Content-Type: image/jpeg\r\n" + stampLine(n) +
                               numbered(picture_, n) + "\r\n--myboundary\r\n";
            open = sendAll(connection, part);
            if (open) {
                std::lock_guard guard(mutex_);
                sent_[k][sentCount_[k]++] = n;
            }
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
            pollfd stop{stopPipe_[0], POLLIN, 0};
            auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                            next - std::chrono::steady_clock::now())
                            .count();
            if (wait > 0 && ::poll(&stop, 1, int(wait)) != 0) open = false;
        }
        pollfd stop{stopPipe_[0], POLLIN, 0};
        if (open) ::poll(&stop, 1, -1); // until the destructor: the stop pipe stays readable
        ::close(connection);
    }

    std::string picture_;
    uint32_t count_;
    double rate_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::atomic<uint64_t> connections_{0};
    mutable std::mutex mutex_;
    std::vector<std::vector<uint32_t>> sent_; // per connection, guarded by mutex_
    std::vector<size_t> sentCount_;           // entries of sent_ in use, guarded by mutex_
    std::thread thread_;
    std::vector<std::thread> streams_; // filled by the accept thread, joined after it
};

} // namespace recorder::test
