// The URL splitter over arbitrary text (a channel's host, user and password come from setting
// files).
#include "platform/UrlSplitter.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    if (const auto parts = platform::crackUrl(url)) {
        volatile std::size_t sink = parts->host.size() + parts->path.size() + parts->port;
        (void)sink;
    }
    for (int part = 0; part < 6; ++part)
        platform::crackUrlPart(url, static_cast<platform::UrlPart>(part));
    return 0;
}
