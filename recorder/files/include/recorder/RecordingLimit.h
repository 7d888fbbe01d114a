#pragma once
// The size limit a channel's ".dbt" recording is written under, apart from the writer so the
// settings page can name the smallest Max size without the recording code.
#include "recorder/CHUNK_HEADER.h"
#include "recorder/RING_HEADER.h"

#include <cstdint>

namespace recorder {

// The smallest size limit a channel records with: two chunks of 600 frames of the largest
// size, so the chunk being written never has to be dropped (245,798,504 bytes).
inline constexpr uint64_t kSmallestRecordingLimit =
    kRingHeaderSize + 2 * (kChunkHeaderSize + uint64_t(kChunkEntryCount) * 204800);
// The smallest Max size that records with the limit it gives (235 MB); the settings page
// can name it.
inline constexpr uint32_t kSmallestMaxSizeMB =
    uint32_t((kSmallestRecordingLimit + (1u << 20) - 1) >> 20);

// The size limit a channel with this Max size records with: 0 for 0 MB (it does not
// record), else Max size in bytes raised to kSmallestRecordingLimit. When it differs from
// Max size << 20, the channel's start can say so.
constexpr uint64_t LimitForMaxSize(uint32_t maxSizeMB) {
    const uint64_t limit = uint64_t(maxSizeMB) << 20; // widened before the shift
    return maxSizeMB == 0 ? 0 : limit < kSmallestRecordingLimit ? kSmallestRecordingLimit : limit;
}

} // namespace recorder
