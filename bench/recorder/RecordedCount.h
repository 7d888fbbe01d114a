#pragma once
// What a channel's ring file holds after a run: the benchmarks' measure of pictures recorded.
#include "recorder/CDbtReader.h"
#include "recorder/CHANNEL_INFO.h"

#include <cstdint>
#include <string>

namespace bench {

inline uint32_t recordedCount(const std::string& path) {
    recorder::CHANNEL_INFO record{};
    recorder::setFieldText(record.FilePath, path);
    recorder::CDbtReader reader;
    return reader.Open(&record) ? reader.Count() : 0;
}

} // namespace bench
