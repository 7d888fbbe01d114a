#pragma once
// The skinned face of the main window without the window: the button table and the three
// looks, the skin background, the layout of the placed controls, the mouse dispatch over
// the buttons, resizing and full screen. The Qt window forwards its events here and applies
// what comes back; everything runs on the UI thread.
#include "skin/BUTTON_MAP.h"
#include "skin/ButtonMapParser.h"
#include "skin/SkinHost.h"
#include "skin/SkinLayout.h"

#include <platform/BgrImage.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace skin {

enum class ButtonLook { Normal, Active, Hover };

// What LoadSkinImages is given of the form as it was designed and placed.
struct SkinStart {
    std::string ExeFolder;
    ScreenMetrics Screen;
    int ClientWidth = 633; // the form's design client area
    int ClientHeight = 425;
    int PaintBoxWidth = 633;
    int PaintBoxHeight = 425;
    int FormLeft = 0;
    int FormTop = 0;
    int CaptionFontSize = 10; // StaticTextSpeed's design font size
};

struct ClientSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const ClientSize&) const = default;
};

// What N111Click gives back to the window.
struct WindowRestore {
    WindowRect Form;
    bool ShowMemo = false;
};

class SkinPanel {
public:
    SkinPanel();

    // LoadButtonMap over the program's folder.
    ButtonMapResult LoadButtonMap(const std::string& exeFolder);
    // LoadSkinImages: the client size the window takes from the skin, none when there is no
    // "icon\a_allNo.jpg" (the window keeps its design size).
    std::optional<ClientSize> LoadSkinImages(const SkinStart& start);
    // LayoutControls at the current scale; keeps entries 47 to 52 in the LayoutTable.
    ControlLayout LayoutControls();

    // Copy a look into the background; true when the button's look changed. Nothing when
    // the button has no such look or there is no background.
    bool DrawButtonActive(int entry);
    bool DrawButtonNormal(int entry);
    bool DrawButtonHover(int entry);
    ButtonLook LookOf(int entry) const;
    // The latches of Play, Setup and Record follow the form's state.
    void SetLatches(const SkinLatches& latches);

    void ImagePowerDownMouseDown(int x, int y, SkinHost& host);
    void ImagePowerDownMouseUp(int x, int y, SkinHost& host);
    void PaintBoxMainMouseMove(int x, int y, SkinHost& host);
    // The pointer went where PaintBoxMain is not under it (the video panel, a placed control,
    // off the window): every button it lit goes back to normal, as when it moves off one.
    void PaintBoxMainMouseLeave(SkinHost& host);

    // FormResize with the form's new client size; none in full screen.
    std::optional<ControlLayout> FormResize(int clientWidth, int clientHeight);
    // FullScreen1Click: the scale for the screen; the window covers it with the video.
    void FullScreen1Click(int screenWidth, int screenHeight);
    // N111Click: none unless in full screen.
    std::optional<WindowRestore> N111Click();

    ButtonTable Buttons;
    platform::BgrImage SkinBackground; // top row first; empty when there is none
    LayoutTable Layout;
    int SkinWidth = 800;
    int SkinHeight = 600;
    float ScaleX = 1.0f;
    float ScaleY = 1.0f;
    int PaintBoxMainWidth = 633;
    int PaintBoxMainHeight = 425;
    int CaptionFontSize = 10;
    uint8_t HoverSkin = 0;
    uint8_t WindowDrag = 0;
    uint8_t FullScreenOn = 0;
    uint8_t MemoVisible = 0;
    int PressedButton = 0;
    int LastButton = 0;
    int HoverButton = 1;
    int DragOriginX = 0;
    int DragOriginY = 0;

private:
    bool drawLook(int entry, const std::optional<ButtonImage> BUTTON_MAP::*image, ButtonLook look);
    bool insideScaled(const BUTTON_MAP& button, int x, int y) const;
    bool beyondScaled(const BUTTON_MAP& button, int x, int y) const;
    bool insideCircle(const BUTTON_MAP& button, int x, int y) const;
    int hitEntry(int x, int y) const;
    // Not the logo and not a latched toggle: its look follows the pointer.
    bool followsPointer(int entry) const;
    // Without a hover skin: the last released button back to normal (not Play, Setup or latched).
    void dimLastButton();
    // Step 3 of the mouse-up: the released button's look after the click.
    void restoreLook(int entry);
    void cutImages(const platform::BgrImage& picture,
                   std::optional<ButtonImage> BUTTON_MAP::*image);
    ControlRect scaled(const BUTTON_MAP& button) const;

    std::array<ButtonLook, kButtonCount> looks_{};
    // A circular button pressed outside its circle: drawn active but not selected, and its
    // latch as it was before the press, so the release can restore both.
    int missedCircle_ = 0;
    uint8_t missedCirclePressed_ = 0;
};

} // namespace skin
