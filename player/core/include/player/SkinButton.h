#pragma once
// What the form asks of the skin. Button numbers are the skin's entries (skin/ButtonNames.h),
// the one table of them: the skin draws and hit-tests them; the form only names them.
#include "skin/ButtonNames.h"

namespace player {

// Button looks in the skin background. Until a skin is
// loaded the form has none and these requests are dropped.
class SkinButtons {
public:
    virtual ~SkinButtons() = default;
    virtual void DrawButtonNormal(int button) = 0;
    virtual void DrawButtonActive(int button) = 0;
    // The latch (pressed look) of the Play, Setup and Record buttons.
    virtual void SetLatch(int button, bool pressed) = 0;
};

} // namespace player
