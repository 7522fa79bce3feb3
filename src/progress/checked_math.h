#pragma once

#include <limits>
#include <optional>

namespace vortello {

// Counters read from saves, cloud records and local settings can hold any int, so arithmetic on
// them must not overflow: a signed overflow is undefined and in practice turns two billion coins
// into a debt. These helpers hold a result at the edge of the int range instead; the "Held" forms
// say when they did, so that the caller can log it.

inline constexpr int kIntMax = std::numeric_limits<int>::max();
inline constexpr int kIntMin = std::numeric_limits<int>::min();

// Adds amount to total, held at the int limits; false when it had to be held.
constexpr bool AddHeld(int& total, int amount) {
    int sum = 0;
    const bool exact = !__builtin_add_overflow(total, amount, &sum);
    total = exact ? sum : amount > 0 ? kIntMax : kIntMin;
    return exact;
}

// Multiplies total by factor, held at the int limits; false when it had to be held.
constexpr bool MultiplyHeld(int& total, int factor) {
    int product = 0;
    const bool exact = !__builtin_mul_overflow(total, factor, &product);
    total = exact ? product : (total < 0) == (factor < 0) ? kIntMax : kIntMin;
    return exact;
}

// a - b, held at the int limits.
constexpr int SaturatingSubtract(int a, int b) {
    int difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? kIntMax : kIntMin;
}

// The whole part of a number when it is finite and fits an int; nullopt for NaN, infinities and
// anything beyond the int range, where a plain cast would be undefined.
constexpr std::optional<int> WholeInt(double value) {
    // Truncation keeps every value strictly between these two; NaN fails both comparisons.
    if (!(value > static_cast<double>(kIntMin) - 1.0 && value < static_cast<double>(kIntMax) + 1.0))
        return std::nullopt;
    return static_cast<int>(value);
}

// The whole part of a number held at the int limits; NaN counts as 0.
constexpr int HeldWholeInt(double value) {
    if (const auto whole = WholeInt(value)) return *whole;
    if (value > 0.0) return kIntMax;
    if (value < 0.0) return kIntMin;
    return 0;
}

}  // namespace vortello
