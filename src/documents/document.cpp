/*
 * Narrows stored numbers of three kinds to the 32-bit integers that documents hold, clamping at
 * the ends instead of wrapping.
 */
#include "documents/document.h"

#include <cmath>
#include <limits>

namespace vortello {

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::int32_t SaturatedInt32(std::int64_t stored) {
    if (stored < kMin) return kMin;
    if (stored > kMax) return kMax;
    return static_cast<std::int32_t>(stored);
}

std::int32_t SaturatedInt32(std::uint64_t stored) {
    // The cast of kMax keeps the comparison unsigned, and no lower bound is needed: 4294967295
    // gives 2147483647, not -1.
    if (stored > static_cast<std::uint64_t>(kMax)) return kMax;
    return static_cast<std::int32_t>(stored);
}

std::int32_t SaturatedInt32(double stored) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(stored)) return 0;
    // Compared as doubles before converting: converting an out-of-range double is undefined.
    if (stored <= static_cast<double>(kMin)) return kMin;
    if (stored >= static_cast<double>(kMax)) return kMax;
    return static_cast<std::int32_t>(stored);
}

}  // namespace vortello
