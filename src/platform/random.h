#pragma once

#include <cstdint>
#include <random>

namespace vortello {

// The game's general-purpose pseudo-random source. One seeded instance serves every random choice,
// so a run repeats exactly for the same seed.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}

    void Reseed(std::uint64_t seed) { engine_.seed(seed); }
    // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
    }
    // A real number in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive) {
        if (maxInclusive <= minInclusive) return minInclusive;
        return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(engine_);
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace vortello
