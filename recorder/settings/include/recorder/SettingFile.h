#pragma once
// ".rsf" setting files: the raw table form of "recinfo.bin", exactly 25,280 bytes. A loaded file
// is normalised, because it may come from anywhere: each record's Index becomes its position,
// rows are pulled into their tables and every text field ends inside itself; all other bytes
// are kept as the file holds them.
#include "recorder/ChannelTable.h"

#include <cstdint>
#include <span>
#include <string>

namespace recorder {

enum class SettingLoadResult {
    Loaded,
    NotOpened, // the file could not be opened: nothing to say, nothing changed
    Invalid,   // not exactly 25,280 bytes, or unreadable: "Invalid File", nothing changed
};

void normaliseSettingTable(ChannelTable& table);

// An image of exactly the table's size, normalised into the table; false (table untouched)
// for any other size.
bool loadSettingImage(ChannelTable& table, std::span<const uint8_t> image);

SettingLoadResult loadSettingFile(ChannelTable& table, const std::string& path);

// By the save policy of platform ReplaceFileSafely, every byte counted: a new file gets mode
// 0600 (it holds passwords), an existing one keeps its bits, owner and hard links, a symbolic
// link stays a link and its target gets the table, a write-protected file is refused. False
// when anything failed (error, when given, names the file and says why); the old file is then
// unchanged.
bool saveSettingFile(const ChannelTable& table, const std::string& path,
                     std::string* error = nullptr);

} // namespace recorder
