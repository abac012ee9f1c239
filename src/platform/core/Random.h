#pragma once

#include <cstdint>

namespace gecko {

// A seedable generator: splitmix64-seeded xoshiro256**, identical on every platform.
// Integer ranges are [min, max) (min when equal or reversed), float ranges [min, max] inclusive.
// Each engine owns one (Engine::Rng); a fresh one starts from the same fixed seed.
class RandomSource {
public:
    RandomSource() { Seed(kDefaultSeed); }
    void Seed(uint64_t seed);
    int Range(int minInclusive, int maxExclusive);
    float Range(float minInclusive, float maxInclusive);
    float Value();  // [0, 1]
    uint64_t NextU64();

    static constexpr uint64_t kDefaultSeed = 0x6ec0;

private:
    uint64_t m_s[4] = {};
};

// The current engine's generator (Engine::Current().Rng()), for game code.
class Random {
public:
    static void Seed(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();  // [0, 1]
    static uint64_t NextU64();
};

}  // namespace gecko
