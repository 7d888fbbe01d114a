/*
 * Fills the channel records with their default settings and exposes their memory as one run of
 * bytes, which the table file code copies into and saves from. Both constructors go through
 * setDefaults, so a table is usable before any file is read. A channel is its record's position in
 * the array, not the Index stored there.
 */
#include "recorder/ChannelTable.h"

#include <cstdio>
#include <cstring>

#ifndef PELLUM_DEFAULT_PASSWORD
#define PELLUM_DEFAULT_PASSWORD "kiwi"
#endif

namespace recorder {

std::string_view defaultPassword() { return PELLUM_DEFAULT_PASSWORD; }

ChannelTable::ChannelTable() : ChannelTable(defaultPassword()) {}

ChannelTable::ChannelTable(std::string_view password) {
    for (uint32_t channel = 0; channel < kChannelCount; ++channel)
        setDefaults(records_[channel], channel, password);
}

void ChannelTable::setDefaults(CHANNEL_INFO& record, uint32_t channel, std::string_view password) {
    // Zero first: a never-edited table stores zero bytes after every NUL.
    std::memset(&record, 0, sizeof record);
    record.Index = channel;
    setFieldText(record.Port, "80");
    setFieldText(record.User, "root");
    setFieldText(record.Password, password);
    char path[32];
    // File names count from 1: channel 0 gets c:\chl01.dbt and channel 15 gets c:\chl16.dbt.
    std::snprintf(path, sizeof path, "c:\\chl%02u.dbt", unsigned(channel + 1));
    setFieldText(record.FilePath, path);
    record.MaxSizeMB = 1024;
    record.Camera = 0;
    record.ImageSize = 1;
    record.FrameRate = 0;
}

// A view onto the records themselves, not a copy: bytes written through it change the table at
// once.
std::span<uint8_t, kChannelTableSize> ChannelTable::bytes() {
    return std::span<uint8_t, kChannelTableSize>(reinterpret_cast<uint8_t*>(records_.data()),
                                                 kChannelTableSize);
}

std::span<const uint8_t, kChannelTableSize> ChannelTable::bytes() const {
    return std::span<const uint8_t, kChannelTableSize>(
        reinterpret_cast<const uint8_t*>(records_.data()), kChannelTableSize);
}

// Compares addresses, so a copy of a record yields -1 even when its contents are equal.
int ChannelTable::channelOf(const CHANNEL_INFO* record) const {
    for (size_t channel = 0; channel < kChannelCount; ++channel)
        if (&records_[channel] == record) return int(channel);
    return -1;
}

ChannelTable& g_ChannelTable() {
    static ChannelTable table;
    return table;
}

} // namespace recorder
