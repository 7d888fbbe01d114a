#pragma once
// Our InternetCrackUrlA with ICU_DECODE: splits "scheme://user:password@host:port/path?query"
// and decodes "%xx" escapes in user, password, host and path. The path keeps its query, as
// the call gives it when the extra information is not asked for separately.
//
// Refused (no result): no "scheme:" or no "//" after it; an empty host; a port that is not a
// decimal number from 1 to 65535 (an empty port means the scheme's default); a URL holding a
// control character; a host that decodes to one holding a control character, a blank or one
// of "/\?#@"; a path that decodes to a control character (CR LF would split the request line).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct UrlComponents {
    std::string scheme; // as written, case kept
    std::string host;
    std::string user;
    std::string password;
    std::uint16_t port = 0; // the scheme's default when none is written (http 80, https 443)
    std::string path;       // path and query; empty when the URL has none
};

// Component numbers, in the order of the recorder's URL part numbers.
enum class UrlPart { Scheme = 0, Host = 1, User = 2, Password = 3, Port = 4, Path = 5 };

// Components longer than this did not fit the caller's buffer of 260 characters.
inline constexpr std::size_t kCrackedComponentLimit = 259;

std::optional<UrlComponents> crackUrl(std::string_view url);
// One component as text (the port formatted "%d"); none when the URL is refused or the
// component exceeds kCrackedComponentLimit.
std::optional<std::string> crackUrlPart(std::string_view url, UrlPart part);

// ICU_DECODE's escape rule: "%" and two hexadecimal digits become that byte; any other "%"
// stays as it is.
std::string decodeUrlEscapes(std::string_view text);

} // namespace platform
