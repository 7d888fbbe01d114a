#include "vbi_tables.h"

// Indexed by VideoProtocol: Default, Pelco, Robot.
// Pelco's "sum of x0..x0+3 above 515" is the same test as "average above 128".
constexpr std::array<VbiCellLayout, 3> kVbiCellLayoutsInit{{
    {8, 72, false, 88, 32, 4, 24},
    {0, 4, true, 4, 44, 4, 36},
    {8, 29, false, 45, 50, 4, 42},
}};
const std::array<VbiCellLayout, 3> kVbiCellLayouts = kVbiCellLayoutsInit;
static_assert(kVbiCellLayoutsInit.size() == 3);
