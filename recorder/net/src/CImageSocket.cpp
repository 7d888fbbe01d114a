/*
 * Runs one HTTP request over one asynchronous socket. ConnectUrl splits the URL, takes a new
 * socket from the factory and starts connecting; the connected notification sends the GET, and
 * notifications reach the owner as event codes through the one stored callback. Received bytes
 * wait until the owner calls Receive. SetCredentials must come before the connection completes, as
 * the request carries the token held at that moment.
 */
#include "recorder/CImageSocket.h"

#include "platform/UrlSplitter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace recorder {

CImageSocket::CImageSocket(AsyncStreamSocketFactory factory) : factory_(std::move(factory)) {}

CImageSocket::~CImageSocket() { Disconnect(); }

void CImageSocket::SetCredentials(std::string_view user, std::string_view password) {
    std::string credentials;
    credentials.reserve(user.size() + 1 + password.size());
    credentials.append(user).append(":").append(password);
    // EncodeBase64 appends, so an earlier token has to go first.
    AuthToken.clear();
    EncodeBase64(credentials, AuthToken);
    std::fill(credentials.begin(), credentials.end(), '\0');
}

// Leaves out untouched when the part number is out of range or the splitter yields nothing; the
// range check comes before the cast to the splitter's enum.
bool CImageSocket::CrackUrl(const std::string& url, int part, std::string& out) {
    if (part < URL_PART_SCHEME || part > URL_PART_PATH) return false;
    std::optional<std::string> component = platform::crackUrlPart(url, platform::UrlPart(part));
    if (!component) return false;
    out = std::move(*component);
    return true;
}

bool CImageSocket::ConnectUrl(const std::string& url, EventFunction callback, void* context) {
    std::string scheme, host, port;
    if (!CrackUrl(url, URL_PART_SCHEME, scheme) || scheme != "http") return false;
    if (!CrackUrl(url, URL_PART_HOST, host) || !CrackUrl(url, URL_PART_PORT, port)) return false;
    Url = url;
    Callback = callback;
    Context = context;
    // A socket left from an earlier connection is closed before the new one is made. Url, Callback
    // and Context are already set, since OnConnect and SendRequest read them once the socket
    // reports.
    Disconnect();
    socket_ = factory_ ? factory_() : nullptr;
    if (!socket_) return false;
    // The splitter only yields ports 1-65535.
    if (!socket_->Connect(host, uint16_t(std::strtoul(port.c_str(), nullptr, 10)), *this)) {
        Disconnect();
        return false;
    }
    return true;
}

void CImageSocket::OnConnect(int error) {
    if (error == 0) {
        FireEvent(IMAGE_SOCKET_CONNECTED);
        (void)SendRequest();
    } else if (error != kSocketHostNotFound) {
        // An unresolvable name stays silent, as when the connect call itself failed; the
        // channel watchdog restarts the channel.
        FireEvent(IMAGE_SOCKET_CONNECT_FAILED);
    }
}

void CImageSocket::OnReceive(int) { FireEvent(IMAGE_SOCKET_DATA); }

void CImageSocket::OnClose(int) { FireEvent(IMAGE_SOCKET_CLOSED); }

bool CImageSocket::SendRequest() {
    std::string path;
    if (!socket_ || !CrackUrl(Url, URL_PART_PATH, path)) return false;
    std::string escaped;
    EscapeUrl(path, escaped);
    std::string request = FormatRequest(escaped, AuthToken);
    (void)socket_->Send(request.data(), request.size());
    return true;
}

std::string CImageSocket::FormatRequest(std::string_view escapedPath, std::string_view token) {
    std::string request = "GET ";
    request.append(escapedPath);
    request.append(" HTTP/1.0\r\nUser-Agent: ActiveX(Vidrosal)\r\nAuthorization: Basic ");
    request.append(token);
    request.append("\r\n\r\n");
    return request;
}

long CImageSocket::Receive(void* buffer, size_t size) {
    // Without a socket the result is an error, not an end of stream.
    return socket_ ? socket_->Receive(buffer, size) : AsyncStreamSocket::kReceiveError;
}

void CImageSocket::Disconnect() {
    if (!socket_) return;
    socket_->Close();
    socket_.reset();
}

void CImageSocket::FireEvent(uint16_t code) {
    if (Callback) Callback(Context, code);
}

// Appends to output and works on groups of three bytes, each giving four characters of six bits:
// "a:b" is 0x613A62, which splits into 24, 19, 41 and 34 and gives "YTpi".
void CImageSocket::EncodeBase64(std::string_view input, std::string& output) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t i = 0;
    for (; i + 3 <= input.size(); i += 3) {
        uint32_t group = uint32_t(uint8_t(input[i])) << 16 | uint32_t(uint8_t(input[i + 1])) << 8 |
                         uint32_t(uint8_t(input[i + 2]));
        for (int shift = 18; shift >= 0; shift -= 6)
            output.push_back(kAlphabet[(group >> shift) & 63]);
    }
    // One or two bytes may be left: the missing low bits are zero and "=" fills the group to four
    // characters, so "a" gives "YQ==" and "a:" gives "YTo=".
    size_t rest = input.size() - i;
    if (rest == 0) return;
    uint32_t group = uint32_t(uint8_t(input[i])) << 16;
    if (rest == 2) group |= uint32_t(uint8_t(input[i + 1])) << 8;
    output.push_back(kAlphabet[(group >> 18) & 63]);
    output.push_back(kAlphabet[(group >> 12) & 63]);
    output.push_back(rest == 2 ? kAlphabet[(group >> 6) & 63] : '=');
    output.push_back('=');
}

// Only a blank is escaped, as "%20"; other characters, "%" included, pass unchanged, so existing
// escapes are kept.
void CImageSocket::EscapeUrl(std::string_view input, std::string& output) {
    for (char c : input) {
        if (c == ' ') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%.2x", unsigned(uint8_t(c)));
            output.append(escaped);
        } else {
            output.push_back(c);
        }
    }
}

} // namespace recorder
