#include "platform/UrlSplitter.h"

#include <algorithm>
#include <charconv>

namespace platform {

namespace {

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool hasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return isControl(static_cast<unsigned char>(c)); });
}

// Answers -1 for anything but a hex digit, by which decodeUrlEscapes tells a stray percent sign
// from an escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isSchemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

// Answers 0 for a scheme without a known port; parsePort passes that on, though it refuses a
// written port 0.
std::uint16_t defaultPort(std::string_view scheme) {
    auto equalsNoCase = [&](std::string_view name) {
        // With both ends given, lengths are compared too, so "http" does not match "https". OR
        // with 0x20 lowers letters; the names are already in lower case.
        return std::equal(scheme.begin(), scheme.end(), name.begin(), name.end(),
                          [](char a, char b) { return (a | 0x20) == b; });
    };
    if (equalsNoCase("http")) return 80;
    if (equalsNoCase("https")) return 443;
    if (equalsNoCase("ftp")) return 21;
    return 0;
}

std::optional<std::uint16_t> parsePort(std::string_view text, std::string_view scheme) {
    if (text.empty()) return defaultPort(scheme);
    // Five digits make at most 99999, so from_chars cannot overflow, and the range check below
    // catches 65536 and up.
    if (text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    unsigned value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value == 0 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

bool isAcceptableHost(std::string_view host) {
    if (host.empty()) return false;
    return std::none_of(host.begin(), host.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return isControl(u) || c == ' ' || c == '/' || c == '\\' || c == '?' || c == '#' ||
               c == '@';
    });
}

// Splits "host:port" or "[v6]:port"; the port text is empty when none is written.
bool splitHostPort(std::string_view hostPort, std::string_view& host, std::string_view& port) {
    std::size_t colon;
    if (!hostPort.empty() && hostPort.front() == '[') {
        const std::size_t close = hostPort.find(']');
        if (close == std::string_view::npos) return false;
        // "[::1]:8080" gives host "::1" without brackets and port "8080"; "[::1]x" is refused
        // below.
        host = hostPort.substr(1, close - 1);
        const std::string_view rest = hostPort.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return false;
        port = rest.empty() ? rest : rest.substr(1);
        return true;
    }
    // An IPv6 address without brackets is cut at its first colon: "::1" leaves the port text ":1",
    // which parsePort refuses.
    colon = hostPort.find(':');
    host = hostPort.substr(0, colon);
    port = colon == std::string_view::npos ? std::string_view{} : hostPort.substr(colon + 1);
    return true;
}

} // namespace

std::string decodeUrlEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An incomplete or invalid escape is copied as it stands, so "100%" stays unchanged.
        // Decoded text is not scanned again: "%2541" becomes "%41".
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<UrlComponents> crackUrl(std::string_view url) {
    if (hasControl(url)) return std::nullopt;
    const std::size_t colon = url.find(':');
    if (colon == 0 || colon == std::string_view::npos ||
        !std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), isSchemeChar))
        return std::nullopt;
    // With the colon as the last character, substr starts at the size, which is allowed and gives
    // an empty view.
    if (url.substr(colon + 1, 2) != "//") return std::nullopt;

    UrlComponents parts;
    parts.scheme = std::string(url.substr(0, colon));
    const std::string_view rest = url.substr(colon + 3);
    const std::size_t authorityEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, authorityEnd);
    const std::string_view path =
        authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);

    // The last "@" ends the user information: a host never holds one.
    const std::size_t at = authority.rfind('@');
    std::string_view hostPort = authority;
    if (at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        hostPort = authority.substr(at + 1);
        // The first colon ends the user name, so "a:b:c@h" gives the password "b:c".
        const std::size_t userEnd = userInfo.find(':');
        parts.user = decodeUrlEscapes(userInfo.substr(0, userEnd));
        if (userEnd != std::string_view::npos)
            parts.password = decodeUrlEscapes(userInfo.substr(userEnd + 1));
    }

    std::string_view host, portText;
    if (!splitHostPort(hostPort, host, portText)) return std::nullopt;
    const auto port = parsePort(portText, parts.scheme);
    if (!port) return std::nullopt;
    parts.port = *port;
    parts.host = decodeUrlEscapes(host);
    // Catches delimiters that were escaped: "a%2Fb" decodes to "a/b" and is refused.
    if (!isAcceptableHost(parts.host)) return std::nullopt;
    parts.path = decodeUrlEscapes(path);
    // "%0A" passes the check at the start and becomes a control character only by decoding.
    if (hasControl(parts.path)) return std::nullopt;
    return parts;
}

std::optional<std::string> crackUrlPart(std::string_view url, UrlPart part) {
    const auto parts = crackUrl(url);
    if (!parts) return std::nullopt;
    std::string text;
    switch (part) {
    case UrlPart::Scheme: text = parts->scheme; break;
    case UrlPart::Host: text = parts->host; break;
    case UrlPart::User: text = parts->user; break;
    case UrlPart::Password: text = parts->password; break;
    case UrlPart::Port:
        // The port is asked for beside the host name, which must fit too.
        if (parts->host.size() > kCrackedComponentLimit) return std::nullopt;
        return std::to_string(parts->port);
    case UrlPart::Path: text = parts->path; break;
    }
    // A part that is too long is refused, not cut short.
    if (text.size() > kCrackedComponentLimit) return std::nullopt;
    return text;
}

} // namespace platform
