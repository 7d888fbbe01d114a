#pragma once
// BandRowValues: which rows of each band may hold a value other than zero once decoded. A
// row marked empty is taken as all zeros without being read: its coefficients may be stale.
#include "ZunderTables.h"

#include <array>
#include <cstdint>

namespace zunder {

struct BandRowValues {
    // The tallest band of the tallest frame; rows past it are never marked empty.
    static constexpr int32_t MaxRows = 288;

    // The flags of band b's rows (true: the row may hold values), or null when it has more rows
    // than are kept.
    bool* rows(int32_t b, int32_t height) {
        return height <= MaxRows ? flags[size_t(b)].data() : nullptr;
    }
    const bool* rows(int32_t b, int32_t height) const {
        return height <= MaxRows ? flags[size_t(b)].data() : nullptr;
    }

    std::array<std::array<bool, MaxRows>, BandCount> flags{};
};

} // namespace zunder
