#pragma once
// The entries of the button table: their names (set at start) and what a click runs.
#include "skin/BUTTON_MAP.h"

#include <string_view>

namespace skin {

// The numbered entries of the button map: the one table of these numbers, for the skin and the
// main form alike.
enum SkinEntry : int {
    kEntryPowerDown = 1,
    kEntryLoadFile = 2,
    kEntry4Division = 4,
    kEntryPrint = 5,
    kEntry9Division = 6,
    kEntrySaveJPG = 7,
    kEntry16Division = 8,
    kEntrySetup = 9,
    kEntryPlay = 10,
    kEntryBackwardEnd = 11,
    kEntryBackward = 12,
    kEntryBackPlay = 13,
    kEntryStop = 14,
    kEntryForwardEnd = 15,
    kEntryForward = 16,
    kEntryGoto = 17,
    kEntryRecord = 18,
    kEntryCh1 = 19,
    kEntryCh16 = 34,
    kEntryLogo = 36,
    kEntrySpeedAdd = 39,
    kEntrySpeedDec = 40,
    kEntryLastImage = 40, // entries 1 to 40 can have looks
    kEntryPaintBoxImage = 46,
    kEntryStaticTextSpeed = 47,
    kEntryStaticTextDate = 48,
    kEntryStaticTextTime = 49,
    kEntryStaticTextType = 50,
    kEntryProgressBarTime = 51,
    kEntryMemoInfo = 52,
    kEntryLastHit = 52, // entry 53 is never hit-tested
};

// The click action of an entry; the main form runs the handler it names.
enum class ButtonAction {
    None,
    PowerDown,
    LoadFile,
    Division4,
    Print,
    Division9,
    SaveJPG,
    Division16,
    Setup,
    Play,
    BackwardEnd,
    Backward, // also SpeedDec
    BackPlay,
    Stop,
    ForwardEnd,
    Forward, // also SpeedAdd
    Goto,
    Record,
    Channel, // channel entry - 19
    About,
    OpenWeb,
};

// "" for the entries without a name; entries outside the table have none either.
std::string_view ButtonNameOf(int entry);
ButtonAction ButtonActionOf(int entry);
// The names of all entries, every other field cleared.
ButtonTable MakeNamedButtons();

} // namespace skin
