#pragma once
// g_ChannelTable: the recorder's 16 channel records. The records never move, so controllers,
// sinks and log rows may keep pointers into the table; only the contents are replaced.
#include "recorder/CHANNEL_INFO.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace recorder {

inline constexpr size_t kChannelTableSize = kChannelCount * sizeof(CHANNEL_INFO);
static_assert(kChannelTableSize == 25280);

// The default password of new records: a build setting (PELLUM_DEFAULT_PASSWORD).
std::string_view defaultPassword();

class ChannelTable {
public:
    // Every record with its defaults, taking the password from the build setting.
    ChannelTable();
    explicit ChannelTable(std::string_view password);

    CHANNEL_INFO& operator[](size_t channel) { return records_.at(channel); }
    const CHANNEL_INFO& operator[](size_t channel) const { return records_.at(channel); }
    CHANNEL_INFO* data() { return records_.data(); }
    const CHANNEL_INFO* data() const { return records_.data(); }
    static constexpr size_t size() { return kChannelCount; }

    // The raw table form: the 25,280-byte memory image.
    std::span<uint8_t, kChannelTableSize> bytes();
    std::span<const uint8_t, kChannelTableSize> bytes() const;

    // Fills record `channel` with the defaults of that channel.
    static void setDefaults(CHANNEL_INFO& record, uint32_t channel, std::string_view password);

    // The channel number of a record of this table (its position), or -1 for a foreign pointer;
    // the stored Index field is not trusted for indexing.
    int channelOf(const CHANNEL_INFO* record) const;

private:
    std::array<CHANNEL_INFO, kChannelCount> records_;
};
static_assert(sizeof(std::array<CHANNEL_INFO, kChannelCount>) == kChannelTableSize);

// The program's one table, with the defaults when first reached.
ChannelTable& g_ChannelTable();

} // namespace recorder
