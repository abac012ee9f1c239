#pragma once

#include <cstdint>

namespace gecko {

// One seedable process-wide generator. Integer ranges are [min, max)
// (min when equal or reversed), float ranges [min, max] inclusive.
class Random {
public:
    static void Seed(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();  // [0, 1]
    static uint64_t NextU64();
};

}  // namespace gecko
