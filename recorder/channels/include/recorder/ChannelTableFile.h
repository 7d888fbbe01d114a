#pragma once
// "recinfo.bin" (and ".rsf"): the raw table form, exactly 25,280 bytes, no header.
#include "recorder/ChannelTable.h"

#include <cstdint>
#include <span>
#include <string>

namespace recorder {

inline constexpr const char* kChannelTableFileName = "recinfo.bin";

enum class TableLoadResult { Loaded, Missing, WrongSize, ReadError };

// Fills the table from an image of exactly the table's size; false (table untouched) otherwise.
bool loadChannelTableImage(ChannelTable& table, std::span<const uint8_t> image);

// Fills the table from the file only when it has exactly the table's size and reads whole;
// otherwise the table keeps what it holds. A folder, FIFO or device is WrongSize, found without
// waiting (the platform's ReadWholeFile).
TableLoadResult loadChannelTableFile(ChannelTable& table, const std::string& path);

// Writes the table's memory image unchanged, by the save policy of platform ReplaceFileSafely:
// a new file gets mode 0600 (it holds passwords); an existing one keeps its mode, owner, links;
// a failure at any step keeps the previous settings. False (error, when given, naming the file
// and why) when anything failed.
bool saveChannelTableFile(const ChannelTable& table, const std::string& path,
                          std::string* error = nullptr);

} // namespace recorder
