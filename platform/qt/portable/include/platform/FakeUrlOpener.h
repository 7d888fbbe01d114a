#pragma once
// A UrlOpener for tests: keeps the addresses it would have opened.
#include "platform/UrlOpener.h"

#include <vector>

namespace platform {

class FakeUrlOpener final : public UrlOpener {
public:
    bool openUrl(const std::string& url) override {
        if (!isWebUrl(url)) return false;
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

} // namespace platform
