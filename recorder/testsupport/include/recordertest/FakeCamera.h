/*
 * The constructor opens the listener and the stop pipe, then starts one thread that runs serve():
 * accept, readRequest(), then play() for one script entry after another until one returns false.
 * The test's thread follows along through request() and finished(), which share mutex_ with the
 * serving thread. Each wait also watches the stop pipe. The destructor's single byte is never read
 * out, so it wakes the current wait and makes later ones return at once, which lets the join
 * finish.
 */
#pragma once
// A fake video server on 127.0.0.1 for the camera client's tests: listens on a port the system
// picks, accepts one connection, records the request it received and then plays a script
// (send bytes, pause, close, reset, stay silent, answer 401) on its own thread. Every wait is
// bounded, and the destructor ends a silent script.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <testsupport/LoopbackPort.h>

namespace recorder::test {

class FakeCamera {
public:
    // bytes counts only for Send and milliseconds only for Pause; the other kinds ignore both.
    struct Action {
        enum Kind { Send, Pause, Close, Reset, Silent, Unauthorized } kind;
        std::string bytes;
        int milliseconds = 0;
    };
    static Action send(std::string bytes) { return {Action::Send, std::move(bytes)}; }
    static Action pause(int milliseconds) { return {Action::Pause, {}, milliseconds}; }
    static Action close() { return {Action::Close, {}}; }
    static Action reset() { return {Action::Reset, {}}; }
    static Action silent() { return {Action::Silent, {}}; }
    static Action unauthorized() { return {Action::Unauthorized, {}}; }

    // The socket is bound and listening before the thread starts, so a client may connect as soon
    // as the constructor returns: the kernel queues the connection until serve() accepts it.
    explicit FakeCamera(std::vector<Action> script) : script_(std::move(script)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        port_ = testsupport::bindToLoopback(listener_);
        ::listen(listener_, 4);
        // poll() skips negative descriptors, so without a pipe the waits still work but end only
        // by readiness or their time limit.
        if (::pipe2(stopPipe_, O_CLOEXEC) != 0) stopPipe_[0] = stopPipe_[1] = -1;
        thread_ = std::thread([this] { serve(); });
    }
    // The join must come before the closes, because the thread polls these descriptors until it
    // ends.
    ~FakeCamera() {
        char byte = 0;
        (void)!::write(stopPipe_[1], &byte, 1);
        thread_.join();
        ::close(listener_);
        ::close(stopPipe_[0]);
        ::close(stopPipe_[1]);
    }
    FakeCamera(const FakeCamera&) = delete;
    FakeCamera& operator=(const FakeCamera&) = delete;

    // Needs no lock: port_ is written before the thread starts and does not change afterwards.
    uint16_t port() const { return port_; }
    // The request bytes up to and including the blank line, once received.
    std::string request() const {
        std::lock_guard lock(mutex_);
        return request_;
    }
    // True once serve() has ended for whatever reason, including no client within the time limit,
    // so it does not prove that the script was played through.
    bool finished() const {
        std::lock_guard lock(mutex_);
        return finished_;
    }

    // A port on 127.0.0.1 where nobody listens (bound, never listening, then closed).
    static uint16_t closedPort() { return testsupport::closedLoopbackPort(); }

private:
    static constexpr int kWaitLimitMs = 10000;

    // Waits for fd to become ready (or the stop pipe); false on stop or time-out.
    bool waitFor(int fd, short events, int limitMs = kWaitLimitMs) {
        pollfd entries[2] = {{fd, events, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(entries, 2, limitMs) <= 0) return false;
        // A stop wins even when fd is ready too. An error or hang-up on fd counts as ready, and
        // the recv or send that follows reports it.
        return entries[1].revents == 0;
    }

    void serve() {
        if (!waitFor(listener_, POLLIN)) return finish();
        int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) return finish();
        // The script is played even if the request was cut short or never came.
        readRequest(connection);
        bool open = true;
        for (const Action& action : script_) {
            if (!open) break;
            open = play(connection, action);
        }
        if (open) ::close(connection);
        finish();
    }

    void finish() {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }

    void readRequest(int connection) {
        std::string received;
        char buffer[1024];
        // The blank line may arrive split over two reads, so the search covers all the text so far
        // and not just the newest piece.
        while (received.find("\r\n\r\n") == std::string::npos && received.size() < 65536) {
            if (!waitFor(connection, POLLIN, 5000)) break;
            ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            received.append(buffer, size_t(got));
            // Published after each read, so request() can show a partial request; the lock is
            // released before the next wait.
            std::lock_guard lock(mutex_);
            request_ = received;
        }
    }

    bool sendAll(int connection, const std::string& bytes) {
        for (size_t sent = 0; sent < bytes.size();) {
            if (!waitFor(connection, POLLOUT)) return false;
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a peer that
            // has gone away into an error return instead of a SIGPIPE that would end the test
            // program.
            ssize_t put =
                ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (put <= 0) return false;
            sent += size_t(put);
        }
        return true;
    }

    // False once the connection is closed.
    bool play(int connection, const Action& action) {
        switch (action.kind) {
        case Action::Send: return sendAll(connection, action.bytes);
        case Action::Pause: {
            pollfd stop{stopPipe_[0], POLLIN, 0};
            return ::poll(&stop, 1, action.milliseconds) == 0;
        }
        case Action::Close: ::close(connection); return false;
        case Action::Reset: {
            // Lingering switched on with zero seconds makes close() send a reset instead of an
            // orderly end, so the client sees a connection error.
            linger hard{1, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            ::close(connection);
            return false;
        }
        case Action::Silent: {
            pollfd stop{stopPipe_[0], POLLIN, 0};
            ::poll(&stop, 1, kWaitLimitMs);
            // The connection is still open, so the script goes on with its next action after the
            // silence.
            return true;
        }
        case Action::Unauthorized:
            // The answer has no Content-Length, so the close below is what marks the end of its
            // body.
            sendAll(connection,
                    "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"camera\"\r\n"
                    "Content-Type: text/html\r\n\r\n<html>401 Unauthorized</html>");
            ::close(connection);
            return false;
        }
        return false;
    }

    std::vector<Action> script_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::string request_;
    bool finished_ = false;
    std::thread thread_;
};

} // namespace recorder::test
