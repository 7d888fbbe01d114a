#pragma once
// Dialog base units measured from a font, as GetDialogBaseUnits does: the average width of
// the 52 letters and the font's height.
#include "platform/DialogUnits.h"

class QFont;

namespace platform {

DialogUnits dialogUnitsForFont(const QFont& font);

} // namespace platform
