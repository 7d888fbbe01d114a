// Fenwit's command, menu, toolbar, column and model tables. Menu texts, column titles and the
// installer's own prompts are the system's; the prompts of the standard commands and the model
// names are ours.
#include "installer/FenwitCommands.h"

#include "installer/InstallerTexts.h"

#include <algorithm>
#include <array>

namespace installer {

namespace {

// Each entry holds the id, the menu text, the shortcuts and the prompt. In the menu text "&" marks
// the key letter and a tab sets off the shortcut. Several shortcuts are separated by "; ", as in
// "Ctrl+X; Shift+Del". In the prompt a line break divides the long text from a short one; some
// entries have only the long text.
constexpr std::array kCommands = {
    CommandEntry{ID_FILE_NEW, "&New\tCtrl+N", "Ctrl+N", "Create a new device list\nNew"},
    CommandEntry{ID_FILE_OPEN, "&Open...\tCtrl+O", "Ctrl+O", "Open a saved device list\nOpen"},
    CommandEntry{ID_FILE_SAVE, "&Save\tCtrl+S", "Ctrl+S", "Save the device list\nSave"},
    CommandEntry{ID_FILE_SAVE_AS, "Save &As...", "",
                 "Save the device list under a new name\nSave As"},
    CommandEntry{ID_FILE_PRINT, "&Print...\tCtrl+P", "Ctrl+P", "Print the device list\nPrint"},
    CommandEntry{ID_FILE_PRINT_SETUP, "P&rint Setup...", "",
                 "Change the printer and printing options\nPrint Setup"},
    CommandEntry{ID_APP_EXIT, "E&xit", "", "Quit the program; asks to save the device list\nExit"},
    CommandEntry{ID_EDIT_CUT, "Cu&t\tCtrl+X", "Ctrl+X; Shift+Del",
                 "Cut the selection and put it on the Clipboard\nCut"},
    CommandEntry{ID_EDIT_COPY, "&Copy\tCtrl+C", "Ctrl+C; Ctrl+Ins",
                 "Copy the selection and put it on the Clipboard\nCopy"},
    CommandEntry{ID_EDIT_PASTE, "&Paste\tCtrl+V", "Ctrl+V; Shift+Ins",
                 "Insert Clipboard contents\nPaste"},
    CommandEntry{ID_EDIT_DELETE, "&Delete\tDel", "Del", "Delete the selection \nDelete"},
    CommandEntry{ID_EDIT_SELECT_ALL, "Select A&ll\tCtrl+A", "Ctrl+A",
                 "Check every device\nSelect All"},
    CommandEntry{ID_EDIT_CLEAR_ALL, "Clea&r All\tCtrl+R", "Ctrl+R",
                 "Uncheck every device\nClear All"},
    CommandEntry{ID_INSERT_SERVER, "&Insert Server...", "", "User keyin Server Property"},
    CommandEntry{ID_VIEW_TOOLBAR, "&Toolbar", "", "Show or hide the toolbar\nToggle ToolBar"},
    CommandEntry{ID_VIEW_STATUS_BAR, "&Status Bar", "",
                 "Show or hide the status bar\nToggle StatusBar"},
    CommandEntry{ID_OPEN_WEB, "&Open Web", "", "Open the device's web page\nOpen Web"},
    CommandEntry{ID_PROPERTY, "&Property", "", "Modify Server Property"},
    CommandEntry{ID_SEARCH, "&Search Network Device\tCtrl+F", "Ctrl+F",
                 "Serach All Network Device\nSearch Network Device"},
    CommandEntry{ID_BATCH_SETTING, "Batch Setting Selected...", "",
                 "Set the checked devices at once\nBatch Setting"},
    CommandEntry{ID_SYNCHRONIZE, "Sy&nchronize Selected \tCtrl+D", "Ctrl+D",
                 "Send the values of the checked devices\nSynchronize"},
    CommandEntry{ID_COMPARE, "&Compare Selected\tCtrl+E", "Ctrl+E",
                 "Compare the checked devices with the network\nCompare"},
    CommandEntry{ID_APP_ABOUT, "&About Fenwit...", "",
                 "Display program information and version\nAbout"},
};

// One flat table for all the menus: every entry repeats the title of its menu, and the order here
// is the order within it. Id 0 stands for no command and divides groups. ID_FILE_MRU_FILE1 has no
// entry in kCommands, so FindCommand gives null for it.
constexpr std::array kMainMenu = {
    MenuEntry{"&File", ID_FILE_NEW},
    MenuEntry{"&File", ID_FILE_OPEN},
    MenuEntry{"&File", ID_FILE_SAVE},
    MenuEntry{"&File", ID_FILE_SAVE_AS},
    MenuEntry{"&File", 0},
    MenuEntry{"&File", ID_FILE_MRU_FILE1},
    MenuEntry{"&File", 0},
    MenuEntry{"&File", ID_APP_EXIT},
    MenuEntry{"&Edit", ID_EDIT_CUT},
    MenuEntry{"&Edit", ID_EDIT_COPY},
    MenuEntry{"&Edit", ID_EDIT_PASTE},
    MenuEntry{"&Edit", ID_EDIT_DELETE},
    MenuEntry{"&Edit", 0},
    MenuEntry{"&Edit", ID_EDIT_SELECT_ALL},
    MenuEntry{"&Edit", ID_EDIT_CLEAR_ALL},
    MenuEntry{"&Edit", 0},
    MenuEntry{"&Edit", ID_INSERT_SERVER},
    MenuEntry{"&View", ID_VIEW_TOOLBAR},
    MenuEntry{"&View", ID_VIEW_STATUS_BAR},
    MenuEntry{"&View", 0},
    MenuEntry{"&View", ID_OPEN_WEB},
    MenuEntry{"&View", ID_PROPERTY},
    MenuEntry{"&Tool", ID_SEARCH},
    MenuEntry{"&Tool", 0},
    MenuEntry{"&Tool", ID_BATCH_SETTING},
    MenuEntry{"&Tool", ID_SYNCHRONIZE},
    MenuEntry{"&Tool", ID_COMPARE},
    MenuEntry{"&Help", ID_APP_ABOUT},
};

// The commands here are exactly those that CFenwitView::OnCommand handles, so a new entry needs a
// case there and in IsCommandEnabled, which otherwise answers false.
constexpr std::array kPopupMenu = {
    MenuEntry{"Rclick", ID_EDIT_CUT},
    MenuEntry{"Rclick", ID_EDIT_COPY},
    MenuEntry{"Rclick", ID_EDIT_PASTE},
    MenuEntry{"Rclick", ID_EDIT_DELETE},
    MenuEntry{"Rclick", 0},
    MenuEntry{"Rclick", ID_EDIT_SELECT_ALL},
    MenuEntry{"Rclick", ID_EDIT_CLEAR_ALL},
    MenuEntry{"Rclick", 0},
    MenuEntry{"Rclick", ID_INSERT_SERVER},
    MenuEntry{"Rclick", 0},
    MenuEntry{"Rclick", ID_SEARCH},
    MenuEntry{"Rclick", ID_BATCH_SETTING},
    MenuEntry{"Rclick", ID_SYNCHRONIZE},
    MenuEntry{"Rclick", ID_COMPARE},
    MenuEntry{"Rclick", 0},
    MenuEntry{"Rclick", ID_OPEN_WEB},
    MenuEntry{"Rclick", ID_PROPERTY},
};

// The casts make every element an int like the 0 between groups; std::array can deduce its type
// only when all elements have the same one.
constexpr std::array kToolbar = {
    int(ID_FILE_NEW),  int(ID_FILE_OPEN),       int(ID_FILE_SAVE),      0,
    int(ID_SEARCH),    int(ID_EDIT_SELECT_ALL), int(ID_EDIT_CLEAR_ALL), 0,
    int(ID_EDIT_CUT),  int(ID_EDIT_COPY),       int(ID_EDIT_PASTE),     0,
    int(ID_APP_ABOUT),
};

// Strings 1000 to 1009.
constexpr std::array kColumns = {
    ColumnEntry{"State", 50},      ColumnEntry{"Model", 60},       ColumnEntry{"Mac Address", 120},
    ColumnEntry{"IP Address", 85}, ColumnEntry{"Subnet Mask", 85}, ColumnEntry{"Gateway", 85},
    ColumnEntry{"DNS1", 85},       ColumnEntry{"DNS2", 85},        ColumnEntry{"DNS3", 85},
    ColumnEntry{"Http Port", 50},
};
// Stops the build when a column is added on one side only. It compares counts, not order, so a
// reordered table also needs matching kColumn constants.
static_assert(kColumns.size() == kColumnCount);

// Strings 3000 + 16 x h for the nibbles 0, 1, 2, 3, 4, 6, 8, 10, 12 and 14; empty for the
// nibbles that show "Unknown" (string 3256).
constexpr std::array<std::string_view, 16> kModelNames = {
    "1CH Server",  "2CH Server", "4CH Server", "8CH Server", "16CH Server", "", "Box Camera", "",
    "Dome Camera", "",           "PTZ Camera", "",           "Encoder",     "", "Decoder",    "",
};
// The index is a four-bit number from 0 to 15, so sixteen entries cover every value.
static_assert(kModelNames.size() == 16);

} // namespace

// The spans returned here and below view constant tables that last as long as the program, so
// callers may keep them.
std::span<const CommandEntry> CommandTable() { return kCommands; }

// Searches from the front, so with a repeated id the first entry would win. An id without an entry
// gives null, which callers have to expect.
const CommandEntry* FindCommand(int id) {
    const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                    [id](const CommandEntry& e) { return e.id == id; });
    // Turns the iterator into a pointer into the table itself; nothing is copied and nothing has
    // to be freed.
    return found == kCommands.end() ? nullptr : &*found;
}

std::span<const MenuEntry> MainMenu() { return kMainMenu; }
std::span<const MenuEntry> PopupMenu() { return kPopupMenu; }
std::span<const int> ToolbarButtons() { return kToolbar; }
std::span<const ColumnEntry> ViewColumns() { return kColumns; }

// The upper four bits of the last MAC byte choose the name. A last byte of 0xA3 gives 10, "PTZ
// Camera"; 0x51 gives 5, whose entry is empty, so the unknown text is returned.
std::string_view ModelNameOf(const MacBytes& mac) {
    const std::string_view name = kModelNames[mac[5] >> 4];
    return name.empty() ? texts::kUnknownModel : name;
}

} // namespace installer
