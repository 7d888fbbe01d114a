// "button.map" over arbitrary text, then every cut, draw and hit test the map can steer, on a
// small skin picture.
#include "skin/ButtonImageCut.h"
#include "skin/ButtonMapParser.h"
#include "skin/SkinPanel.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Parses the input as map text into a panel's buttons, cuts images for each of them, then sends
// presses, moves and releases over a grid of points and lays out the controls. The host's calls do
// nothing, so only the panel's own state carries over between events.
class QuietHost final : public skin::SkinHost {
public:
    void ButtonClick(int) override {}
    skin::SkinLatches Latches() const override { return {}; }
    void PaintForm() override {}
    void MoveWindowBy(int, int) override {}
    void ShowHint(const std::string&, bool) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    skin::SkinPanel panel;
    skin::ParseButtonMap({reinterpret_cast<const char*>(data), size}, panel.Buttons);
    platform::BgrImage picture{64, 48, std::vector<uint8_t>(64 * 48 * 3, 0x5a)};
    panel.SkinBackground = picture;
    panel.HoverSkin = 1;
    for (skin::BUTTON_MAP& button : panel.Buttons) {
        button.ActiveImage = skin::CutButtonImage(picture, button);
        button.NormalImage = skin::CutButtonImage(
            platform::BgrImage{16, 80, std::vector<uint8_t>(16 * 80 * 3)}, button);
        button.HoverImage = button.ActiveImage;
        button.HasHover = 1;
    }
    QuietHost host;
    panel.ScaleX = 1.5f;
    panel.ScaleY = 0.75f;
    // Both coordinates start at -8 and y reaches 69, beyond the picture's 48 rows. Press, move and
    // release use three different points, so a press can end off the button it began on.
    for (int y = -8; y < 72; y += 7) {
        for (int x = -8; x < 100; x += 9) {
            panel.ImagePowerDownMouseDown(x, y, host);
            panel.PaintBoxMainMouseMove(x + 3, y + 2, host);
            panel.ImagePowerDownMouseUp(x + 1, y + 1, host);
        }
    }
    panel.LayoutControls();
    return 0;
}
