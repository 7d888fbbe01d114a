/*
 * Derives dialog base units from a font.
 */
#include "platform/QtDialogUnits.h"

#include <QFontMetrics>

namespace platform {

DialogUnits dialogUnitsForFont(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Rounds the average width: 365 / 26 = 14, (14 + 1) / 2 = 7.
    return DialogUnits{(letters / 26 + 1) / 2, metrics.height()};
}

} // namespace platform
