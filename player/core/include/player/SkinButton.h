#pragma once
// Button numbers of the skin's button map: the entries whose clicks reach the main form's
// handlers. The skin draws and hit-tests them; the form only names them.
namespace player {

enum SkinButton : int {
    kButtonPowerDown = 1,
    kButtonLoadFile = 2,
    kButton4Division = 4,
    kButtonPrint = 5,
    kButton9Division = 6,
    kButtonSaveJPG = 7,
    kButton16Division = 8,
    kButtonSetup = 9,
    kButtonPlay = 10,
    kButtonBackwardEnd = 11,
    kButtonBackward = 12,
    kButtonBackPlay = 13,
    kButtonStop = 14,
    kButtonForwardEnd = 15,
    kButtonForward = 16,
    kButtonGoto = 17,
    kButtonRecord = 18,
    kButtonCh1 = 19,
    kButtonCh16 = 34,
    kButtonSpeedAdd = 39,
    kButtonSpeedDec = 40,
    kButtonCount = 54,
};

// What the form asks of the skin: button looks in the skin background. Until a skin is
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
