#pragma once
// A ".dbt" chunk header: 40 bytes of links and count, then 600 frame entries (19,240 bytes,
// little-endian). The memory image is the file form, fixed under static_assert.
#include "platform/SystemTime.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace recorder {

inline constexpr uint32_t kChunkEntryCount = 600;

struct CHUNK_ENTRY {
    uint64_t Position;          // file position of the frame's first byte
    uint64_t Length;            // JPEG bytes; the upper 32 bits are 0, readers use the lower 32
    platform::SYSTEMTIME Stamp; // as the frame carried it
};

struct CHUNK_HEADER {
    char Magic[4];      // "CHUN"
    uint32_t Reserved1; // written as 0, ignored when read
    uint64_t Self;      // position of this header
    uint64_t Next;      // the next (newer) chunk; 0 in the newest
    uint64_t Prev;      // the previous (older) chunk; 0 in the first chunk of a new file
    uint32_t Count;     // entries in use, 0 to 600
    uint32_t Reserved2; // written as 0, ignored when read
    CHUNK_ENTRY Entries[kChunkEntryCount]; // from Count on: zeros
};

// The part of a header up to and including the second Reserved field.
inline constexpr uint32_t kChunkTopSize = 40;
inline constexpr uint32_t kChunkEntriesSize = kChunkEntryCount * 32;
inline constexpr uint32_t kChunkHeaderSize = kChunkTopSize + kChunkEntriesSize;

static_assert(std::endian::native == std::endian::little, "the file form is the memory image");
static_assert(offsetof(CHUNK_ENTRY, Position) == 0);
static_assert(offsetof(CHUNK_ENTRY, Length) == 8);
static_assert(offsetof(CHUNK_ENTRY, Stamp) == 16);
static_assert(sizeof(CHUNK_ENTRY) == 32);
static_assert(offsetof(CHUNK_HEADER, Magic) == 0);
static_assert(offsetof(CHUNK_HEADER, Reserved1) == 4);
static_assert(offsetof(CHUNK_HEADER, Self) == 8);
static_assert(offsetof(CHUNK_HEADER, Next) == 16);
static_assert(offsetof(CHUNK_HEADER, Prev) == 24);
static_assert(offsetof(CHUNK_HEADER, Count) == 32);
static_assert(offsetof(CHUNK_HEADER, Reserved2) == 36);
static_assert(offsetof(CHUNK_HEADER, Entries) == kChunkTopSize);
static_assert(sizeof(CHUNK_HEADER) == kChunkHeaderSize && kChunkHeaderSize == 19240);

} // namespace recorder
