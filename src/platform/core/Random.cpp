/*
 * Produces repeatable random numbers from four 64-bit words of state. Seed fills the words,
 * NextU64 advances them, and the Range and Value calls reduce one draw to the wanted interval. The
 * static Random functions forward to the current engine's generator, so they share one sequence
 * with anything else drawing from it.
 */
#include "platform/core/Random.h"

#include "platform/core/Engine.h"

namespace gecko {
namespace {
// k must stay within 1 to 63, since shifting by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
RandomSource& Current() { return Engine::Current().Rng(); }
}  // namespace

void RandomSource::Seed(uint64_t seed) {
    for (auto& v : m_s) {
        seed += 0x9E3779B97F4A7C15ull;
        uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        v = z ^ (z >> 31);
    }
}

uint64_t RandomSource::NextU64() {
    uint64_t* s = m_s;
    // The result is taken from s[1] before the state moves on; the XORs below depend on their
    // order, as later ones read words already changed.
    uint64_t result = Rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0]; s[3] ^= s[1]; s[1] ^= s[2]; s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int RandomSource::Range(int minInclusive, int maxExclusive) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits so that a span wider than int cannot overflow. Range(-3, 5) has span 8; a
    // draw of 13 leaves 5 and returns 2.
    uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    return int(int64_t(minInclusive) + int64_t(NextU64() % span));
}

float RandomSource::Value() {
    // 24 bits over [0, 2^24] inclusive so both ends can come out.
    uint64_t r = NextU64() % ((1ull << 24) + 1);
    return float(double(r) / double(1ull << 24));
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

void Random::Seed(uint64_t seed) { Current().Seed(seed); }
uint64_t Random::NextU64() { return Current().NextU64(); }
int Random::Range(int minInclusive, int maxExclusive) { return Current().Range(minInclusive, maxExclusive); }
float Random::Value() { return Current().Value(); }
float Random::Range(float minInclusive, float maxInclusive) { return Current().Range(minInclusive, maxInclusive); }

}  // namespace gecko
