#pragma once

#include <cstddef>
#include <span>

namespace vortello {

inline constexpr std::size_t WALL_TABLE_LENGTH = 500;
inline constexpr std::size_t POWER_TABLE_LENGTH = 300;

// Height of the lowest block of each wall group, in world units, read in a cycle by WallManager.
// Every flight meets the same sequence, so the data is fixed and never changes at run time.
std::span<const double> WallTable();

// Power of each wall group (0 still, 1 patrol, 2 blink, 3 spin, 4 turn with the group, 5 pulse),
// read in its own cycle; 300 against 500 rows makes the pairing repeat only every 1500 groups.
std::span<const int> PowerTable();

}  // namespace vortello
