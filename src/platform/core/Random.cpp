/*
 * Keeps one generator for the whole process, from which integers and floats are drawn. Every draw
 * advances the same state, so an added or removed call shifts all later results.
 */
#include "platform/core/Random.h"

namespace gecko {
namespace {
// splitmix64-seeded xoshiro256**: fast, identical on every platform.
struct Xoshiro {
    uint64_t s[4];
    void Seed(uint64_t seed) {
        for (auto& v : s) {
            // Each word mixes a different counter value through reversible steps, so the four
            // words differ and the state cannot be all zero, where the generator would stick.
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            v = z ^ (z >> 31);
        }
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next() {
        uint64_t result = Rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0]; s[3] ^= s[1]; s[1] ^= s[2]; s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};
Xoshiro& Gen() {
    // The fixed start value makes runs that never call Seed repeat the same sequence.
    static Xoshiro g = [] { Xoshiro x; x.Seed(0x6ec0); return x; }();
    return g;
}
}  // namespace

void Random::Seed(uint64_t seed) { Gen().Seed(seed); }
uint64_t Random::NextU64() { return Gen().Next(); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the full int span overflows int. Range(3, 7) has span 4 and
    // yields 3 to 6.
    uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    return int(int64_t(minInclusive) + int64_t(Gen().Next() % span));
}

float Random::Value() {
    // 24 bits over [0, 2^24] inclusive so both ends can come out.
    uint64_t r = Gen().Next() % ((1ull << 24) + 1);
    return float(double(r) / double(1ull << 24));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace gecko
