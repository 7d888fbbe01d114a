#pragma once
// UrlOpener on QDesktopServices::openUrl; anything but http and https is refused before Qt
// sees it. The opening function can be replaced (tests).
#include "platform/UrlOpener.h"

#include <functional>

class QUrl;

namespace platform {

class QtUrlOpener final : public UrlOpener {
public:
    using OpenFunction = std::function<bool(const QUrl&)>;
    QtUrlOpener();
    explicit QtUrlOpener(OpenFunction open) : open_(std::move(open)) {}
    bool openUrl(const std::string& url) override;

private:
    OpenFunction open_;
};

} // namespace platform
