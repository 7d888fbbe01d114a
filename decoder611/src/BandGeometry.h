#pragma once
// Where each of the 42 bands lies in its coefficient plane, and how the work buffer holds the
// planes (SetupBandGeometry, LayoutWorkBuffer, AssignPlaneBases).
#include "ZunderTables.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace zunder {

// Band b lies in plane b % 3 and has role b / 3 within it.
enum BandRole : int32_t {
    RoleH0 = 0,  // high half of the first, horizontal-only split
    RoleLL = 13, // the low band left after level 4
};
inline constexpr int32_t roleHH(int level) { return 1 + 3 * (level - 1); }
inline constexpr int32_t roleHL(int level) { return 2 + 3 * (level - 1); }
inline constexpr int32_t roleLH(int level) { return 3 + 3 * (level - 1); }
inline constexpr int bandNumber(int plane, int role) { return 3 * role + plane; }

struct BandRecord {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t plane = 0;
    int32_t level = 0;       // 0 for H0, 1-4 for the two-dimensional levels, 5 for LL
    int32_t stride = 0;      // the plane's row stride in coefficients
    int16_t* base = nullptr; // the plane's first coefficient

    int16_t* row(int32_t r) const { return base + size_t(y + r) * size_t(stride) + size_t(x); }
};

struct BandLayout {
    std::array<BandRecord, BandCount> bands{};
    std::array<int32_t, 3> planeWidth{};   // row stride of each plane
    std::array<int32_t, 3> pictureWidth{}; // samples per row of each plane's picture
    int32_t planeRows = 0;
    int32_t pictureRows = 0;
    size_t totalCoefficients = 0;
    size_t lineBufferValues = 0;
    size_t workBufferSize = 0;
    std::array<int16_t*, 3> planes{};
    int16_t* lineBuffer = nullptr;
};

// Band sizes and positions for a frame of width x height (720 x 243 or 720 x 288).
BandLayout SetupBandGeometry(int32_t width, int32_t height);
// Points the line buffer, the planes and every band record into a work buffer of
// layout.workBufferSize bytes (LayoutWorkBuffer and AssignPlaneBases).
void LayoutWorkBuffer(BandLayout& layout, uint8_t* workBuffer);

} // namespace zunder
