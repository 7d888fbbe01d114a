#pragma once
// The commands of Fenwit's menus, toolbar and keys by their ids, the list view's columns and
// the model names (tables in fenwit_tables.cpp).
#include "installer/TextConversions.h"

#include <span>
#include <string_view>

namespace installer {

enum FenwitCommand : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_MRU_FILE1 = 57616, // the four recent files are 57616 to 57619
    ID_APP_EXIT = 57665,
    ID_EDIT_CUT = 57635,
    ID_EDIT_COPY = 57634,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_DELETE = 32783,
    ID_EDIT_SELECT_ALL = 57642,
    ID_EDIT_CLEAR_ALL = 57633,
    ID_INSERT_SERVER = 32788,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_OPEN_WEB = 32800,
    ID_PROPERTY = 32778,
    ID_SEARCH = 32798,
    ID_BATCH_SETTING = 32802,
    ID_SYNCHRONIZE = 32796,
    ID_COMPARE = 32797,
    ID_APP_ABOUT = 57664,
};

inline constexpr int kRecentFileCount = 4;

struct CommandEntry {
    int id;
    std::string_view menuText; // as in the menu resource, "\t" and the keys included
    std::string_view keys;     // key sequences in Qt's portable text, "; " between them
    std::string_view prompt;   // status-bar prompt, then "\n" and the tooltip
};

// A menu line: a command id, or 0 for a separator; popup names the menu it belongs to.
struct MenuEntry {
    std::string_view popup;
    int id;
};

struct ColumnEntry {
    std::string_view title;
    int width; // pixels
};

inline constexpr int kColumnCount = 10;
inline constexpr int kColumnState = 0;
inline constexpr int kColumnModel = 1;
inline constexpr int kColumnMac = 2; // field 0; column 2 + i shows field i
inline constexpr int kColumnIpAddress = 3;
inline constexpr int kColumnGateway = 5;
inline constexpr int kColumnHttpPort = 9;

std::span<const CommandEntry> CommandTable();
// The entry of id, or null (the recent-file ids have none).
const CommandEntry* FindCommand(int id);
// Menu 128 (File, Edit, View, Tool, Help; the recent files go where ID_FILE_MRU_FILE1 stands).
std::span<const MenuEntry> MainMenu();
// Popup 134, "Rclick": the Edit, Tool and View entries.
std::span<const MenuEntry> PopupMenu();
// Toolbar 128: command ids, 0 for a separator.
std::span<const int> ToolbarButtons();
std::span<const ColumnEntry> ViewColumns();

// The Model column: the name for the high nibble of the MAC's last byte, "Unknown" for the
// nibbles that have none.
std::string_view ModelNameOf(const MacBytes& mac);

} // namespace installer
