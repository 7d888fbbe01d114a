/*
 * Loads and saves the channel table, repairing loaded records before the rest of the program sees
 * them. Both loaders read into a local table, normalise it and only then assign it, so a failed
 * load leaves the caller's table unchanged. Saving passes the table on as it is.
 */
#include "recorder/SettingFile.h"

#include "recorder/ChannelTableFile.h"
#include "recorder/PageInput.h"
#include "recorder/RequestTables.h"

namespace recorder {
namespace {

// Changes a field only if it holds no zero byte at all; such a full field loses its last character
// to the terminator.
template <size_t N>
void terminate(char (&field)[N]) {
    for (char c : field)
        if (c == '\0') return;
    field[N - 1] = '\0';
}

} // namespace

void normaliseSettingTable(ChannelTable& table) {
    for (uint32_t channel = 0; channel < table.size(); ++channel) {
        CHANNEL_INFO& record = table[channel];
        // The position in the table decides the index, whatever number the loaded record carried.
        record.Index = channel;
        record.Camera = clampRow(record.Camera, tableRowCount(CameraTable));
        record.ImageSize = clampRow(record.ImageSize, tableRowCount(ImageSizeTable));
        record.FrameRate = clampRow(record.FrameRate, tableRowCount(FrameRateTable));
        for (auto* field : {&record.Name, &record.Host, &record.Port, &record.User,
                            &record.Password, &record.FilePath})
            terminate(*field);
    }
}

bool loadSettingImage(ChannelTable& table, std::span<const uint8_t> image) {
    ChannelTable loaded;
    if (!loadChannelTableImage(loaded, image)) return false;
    normaliseSettingTable(loaded);
    table = loaded;
    return true;
}

SettingLoadResult loadSettingFile(ChannelTable& table, const std::string& path) {
    ChannelTable loaded;
    switch (loadChannelTableFile(loaded, path)) {
    case TableLoadResult::Loaded:
        normaliseSettingTable(loaded);
        table = loaded;
        return SettingLoadResult::Loaded;
    // A missing file gets a result of its own, while a wrong size and a read error are both
    // reported as Invalid.
    case TableLoadResult::Missing: return SettingLoadResult::NotOpened;
    case TableLoadResult::WrongSize:
    case TableLoadResult::ReadError: break;
    }
    return SettingLoadResult::Invalid;
}

bool saveSettingFile(const ChannelTable& table, const std::string& path, std::string* error) {
    return saveChannelTableFile(table, path, error);
}

} // namespace recorder
