// Names and click actions of the 54 entries of the button table.
#include "skin/ButtonNames.h"

#include <array>

namespace skin {
namespace {

// One row of the table; its position is the entry number.
struct EntryRow {
    std::string_view name;
    ButtonAction action;
};

using enum ButtonAction;

// Rows are addressed by position, so one inserted or removed shifts the number of those after it.
// An empty name marks an entry that no named button uses. SpeedAdd and SpeedDec share the actions
// of Forward and Backward.
constexpr std::array<EntryRow, kButtonCount> kEntries{{
    {"", None}, // 0: takes the sections of other kinds
    {"PowerDown", PowerDown},
    {"LoadFile", LoadFile},
    {"", None},
    {"4Division", Division4},
    {"Print", Print},
    {"9Division", Division9},
    {"SaveJPG", SaveJPG},
    {"16Division", Division16},
    {"Setup", Setup},
    {"Play", Play}, // 10
    {"BackwardEnd", BackwardEnd},
    {"Backward", Backward},
    {"BackPlay", BackPlay},
    {"Stop", Stop},
    {"ForwardEnd", ForwardEnd},
    {"Forward", Forward},
    {"Goto", Goto},
    {"Record", Record},
    {"Ch1", Channel},
    {"Ch2", Channel}, // 20
    {"Ch3", Channel},
    {"Ch4", Channel},
    {"Ch5", Channel},
    {"Ch6", Channel},
    {"Ch7", Channel},
    {"Ch8", Channel},
    {"Ch9", Channel},
    {"Ch10", Channel},
    {"Ch11", Channel},
    {"Ch12", Channel}, // 30
    {"Ch13", Channel},
    {"Ch14", Channel},
    {"Ch15", Channel},
    {"Ch16", Channel},
    {"", None},
    {"Logo", About},
    {"Model", None},
    {"OpenWeb", OpenWeb},
    {"SpeedAdd", Forward},
    {"SpeedDec", Backward}, // 40
    {"", None},
    {"", None},
    {"", None},
    {"", None},
    {"", None},
    {"PaintBoxImage", None},
    {"StaticTextSpeed", None},
    {"StaticTextDate", None},
    {"StaticTextTime", None},
    {"StaticTextType", None}, // 50
    {"ProgressBarTime", None},
    {"MemoInfo", None},
    {"", None},
}};

// Stops the build if a changed row count moves the channels, the logo or the memo away from their
// constants.
static_assert(kEntries[kEntryCh1].name == "Ch1" && kEntries[kEntryCh16].name == "Ch16");
static_assert(kEntries[kEntryLogo].name == "Logo" && kEntries[kEntryMemoInfo].name == "MemoInfo");

} // namespace

// An entry out of range gives the same empty name as an unnamed one, so the result does not tell
// the two apart.
std::string_view ButtonNameOf(int entry) {
    return entry >= 0 && entry < kButtonCount ? kEntries[size_t(entry)].name : std::string_view{};
}

// None likewise stands for both an entry out of range and one without an action.
ButtonAction ButtonActionOf(int entry) {
    return entry >= 0 && entry < kButtonCount ? kEntries[size_t(entry)].action : None;
}

// Positions and sizes are not set here; they come from the button map, whose sections are matched
// to these names.
ButtonTable MakeNamedButtons() {
    ButtonTable buttons;
    for (int i = 0; i < kButtonCount; ++i) buttons[size_t(i)].Name = std::string(ButtonNameOf(i));
    return buttons;
}

} // namespace skin
