// Loads any bytes as "recinfo.bin" and reads every record the way the recorder does.
#include "recorder/ChannelTable.h"
#include "recorder/ChannelTableFile.h"
#include "recorder/CNetSource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    recorder::ChannelTable table;
    // Inputs of any size are tried; a short one is padded so the records are still exercised.
    std::vector<uint8_t> image(data, data + size);
    image.resize(recorder::kChannelTableSize);
    (void)recorder::loadChannelTableImage(table, std::span<const uint8_t>(data, size));
    if (!recorder::loadChannelTableImage(table, image)) return 0;
    size_t total = 0;
    for (size_t channel = 0; channel < table.size(); ++channel) {
        const recorder::CHANNEL_INFO& record = table[channel];
        total += recorder::fieldText(record.Name).size() + recorder::fieldText(record.Host).size() +
                 recorder::fieldText(record.Port).size() + recorder::fieldText(record.User).size() +
                 recorder::fieldText(record.Password).size() +
                 recorder::fieldText(record.FilePath).size();
        if (table.channelOf(&record) != int(channel)) __builtin_trap();
        // What a channel start makes of the record: the URL and the request rows.
        total += recorder::buildCameraUrl(record).size();
    }
    // A whole start (frame pool, parser, login) for one record per input: sixteen frame pools
    // per run would spend the run allocating.
    recorder::CNetSource source(nullptr);
    if (source.Init(&table[size % table.size()]) && source.Open(nullptr))
        __builtin_trap(); // no socket
    return total > 16 * 6 * 260 ? 1 : 0;
}
