#pragma once
// The first 24 bytes of every ring file (".dbt"), little-endian. The memory image is the file
// form, so the layout is fixed under static_assert.
#include <bit>
#include <cstddef>
#include <cstdint>

namespace recorder {

inline constexpr uint64_t kRingHeaderSize = 24;

struct RING_HEADER {
    char Magic[4];      // "RING"
    uint32_t Reserved;  // written as 0, ignored when read
    uint64_t Start;     // position of the oldest stored data
    uint64_t SizeLimit; // the data area runs from 24 up to here
};

static_assert(std::endian::native == std::endian::little, "the file form is the memory image");
static_assert(offsetof(RING_HEADER, Magic) == 0);
static_assert(offsetof(RING_HEADER, Reserved) == 4);
static_assert(offsetof(RING_HEADER, Start) == 8);
static_assert(offsetof(RING_HEADER, SizeLimit) == 16);
static_assert(sizeof(RING_HEADER) == kRingHeaderSize);

} // namespace recorder
