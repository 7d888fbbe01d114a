/*
 * Accepts a URL if crackUrl can split it and its scheme is http or https in either letter case.
 */
#include "platform/UrlOpener.h"
#include "platform/UrlSplitter.h"

#include <algorithm>

namespace platform {

bool isWebUrl(std::string_view url) {
    // Refuses spaces as well, which crackUrl would let through in a path.
    if (std::any_of(url.begin(), url.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; }))
        return false;
    const auto parts = crackUrl(url);
    if (!parts) return false;
    std::string scheme = parts->scheme;
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](char c) { return static_cast<char>(c | 0x20); });
    return scheme == "http" || scheme == "https";
}

} // namespace platform
