#pragma once
// Shows a web address in the user's browser: only http and https, never through a shell.
#include <string>
#include <string_view>

namespace platform {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False (and nothing opened) for anything but a well-formed http or https address.
    virtual bool openUrl(const std::string& url) = 0;
};

// http or https (any case) with a host, and no control character or blank.
bool isWebUrl(std::string_view url);

} // namespace platform
