/*
 * Reads and writes the application's clipboard as text or as bytes under a MIME type. Reads tell a
 * missing clipboard (Unavailable) from one without the wanted format (NoData); writes report only
 * whether there was a clipboard to hand the data to.
 */
#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

namespace {
// Null means either no clipboard or no contents, so the two reading methods test the clipboard
// itself first.
const QMimeData* contents() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr ? clipboard->mimeData() : nullptr;
}
} // namespace

ClipboardRead QtClipboard::getText() {
    if (QGuiApplication::clipboard() == nullptr) return {ClipboardStatus::Unavailable, {}};
    const QMimeData* data = contents();
    if (data == nullptr || !data->hasText()) return {ClipboardStatus::NoData, {}};
    // Text crosses this interface as UTF-8 in both directions.
    return {ClipboardStatus::Ok, data->text().toStdString()};
}

bool QtClipboard::setText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    clipboard->setText(QString::fromStdString(text));
    return true;
}

bool QtClipboard::hasData(const std::string& mimeType) {
    const QMimeData* data = contents();
    return data != nullptr && data->hasFormat(QString::fromStdString(mimeType));
}

ClipboardRead QtClipboard::getData(const std::string& mimeType) {
    if (QGuiApplication::clipboard() == nullptr) return {ClipboardStatus::Unavailable, {}};
    const QString format = QString::fromStdString(mimeType);
    const QMimeData* data = contents();
    // Asking for the format first keeps an absent entry (NoData) apart from a present but empty
    // one (Ok with no bytes).
    if (data == nullptr || !data->hasFormat(format)) return {ClipboardStatus::NoData, {}};
    const QByteArray bytes = data->data(format);
    return {ClipboardStatus::Ok,
            std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))};
}

bool QtClipboard::setData(const std::string& mimeType, const std::string& bytes) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    auto* data = new QMimeData;
    data->setData(QString::fromStdString(mimeType),
                  QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // This replaces the whole contents, so text set earlier is gone as well.
    clipboard->setMimeData(data); // the clipboard owns it now
    return true;
}

} // namespace platform
