/*
 * Passes a URL to the desktop's handler once both checks have accepted it.
 */
#include "platform/QtUrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

QtUrlOpener::QtUrlOpener()
    : open_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

bool QtUrlOpener::openUrl(const std::string& url) {
    if (!isWebUrl(url)) return false;
    // Strict mode rejects malformed text instead of repairing it.
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid()) return false;
    return open_(parsed);
}

} // namespace platform
