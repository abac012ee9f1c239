/*
 * Turns a progress value into an eased one and translates between Ease values and their names.
 * Evaluate pins 0 and 1 and passes other input to Curve, which computes the short formulas in
 * place and calls the helpers for bounce and elastic. Name and TryParse search the same table, so
 * a new Ease needs both a case in Curve and a row in NAMES. There is no mutable state, so calls
 * may come in any order and from any thread.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/PortableMath.h"

namespace gecko::Eases {
namespace {

constexpr float PI = Mathf::PI;
constexpr float HALF_PI = Mathf::PI * 0.5f;
constexpr float TWO_PI = Mathf::PI * 2.f;

// Four parabolas of equal steepness, each shifted to its own lowest point. They meet at height 1
// because 7.5625 is 2.75 squared: at x = 1/2.75 the first gives 1 and the second gives 0.25 +
// 0.75. For x = 0.5 the second arc applies and yields 0.015625 + 0.75 = 0.765625.
float OutBounce(float x) {
    if (x < 1.f / 2.75f) return 7.5625f * x * x;
    if (x < 2.f / 2.75f) {
        x -= 1.5f / 2.75f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 2.5f / 2.75f) {
        x -= 2.25f / 2.75f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 2.625f / 2.75f;
    return 7.5625f * x * x + 0.984375f;
}

// The same curve turned by half a turn: InBounce(0.5) is 1 - 0.765625 = 0.234375.
float InBounce(float x) { return 1.f - OutBounce(1.f - x); }

// Elastic curves use the library's customary amplitude (the back overshoot)
// and a period of 0.3 of the cycle (0.45 for in-out).
float ElasticShift(float amplitude, float period) {
    // Picks the phase at which amplitude times the sine is exactly 1, so the wave meets the end
    // value where its envelope is full. The amplitude must be at least 1, or the arcsine has no
    // result.
    return period / TWO_PI * pmath::Asin(1.f / amplitude);
}

float InElastic(float x) {
    const float a = BACK_OVERSHOOT, p = 0.3f;
    const float s = ElasticShift(a, p);
    // x now runs from -1 to 0, so the envelope grows from 2^-10 to 1.
    x -= 1.f;
    return -(a * pmath::Pow(2.f, 10.f * x) * pmath::Sin((x - s) * TWO_PI / p));
}

float OutElastic(float x) {
    const float a = BACK_OVERSHOOT, p = 0.3f;
    const float s = ElasticShift(a, p);
    return a * pmath::Pow(2.f, -10.f * x) * pmath::Sin((x - s) * TWO_PI / p) + 1.f;
}

float InOutElastic(float x) {
    const float a = BACK_OVERSHOOT, p = 0.45f;
    const float s = ElasticShift(a, p);
    // x now runs from -1 to 1. Both branches approach 0.5 at x = 0, where the sine term is -1
    // before halving.
    x = x * 2.f - 1.f;
    if (x < 0.f) return -0.5f * (a * pmath::Pow(2.f, 10.f * x) * pmath::Sin((x - s) * TWO_PI / p));
    return a * pmath::Pow(2.f, -10.f * x) * pmath::Sin((x - s) * TWO_PI / p) * 0.5f + 1.f;
}

float Curve(Ease ease, float x) {
    const float s = BACK_OVERSHOOT;
    switch (ease) {
    case Ease::Linear: return x;
    case Ease::InSine: return 1.f - pmath::Cos(x * HALF_PI);
    case Ease::OutSine: return pmath::Sin(x * HALF_PI);
    case Ease::InOutSine: return -(pmath::Cos(PI * x) - 1.f) / 2.f;
    case Ease::InQuad: return x * x;
    case Ease::OutQuad: return 1.f - (1.f - x) * (1.f - x);
    case Ease::InOutQuad: return x < 0.5f ? 2.f * x * x : 1.f - 2.f * (1.f - x) * (1.f - x);
    case Ease::InCubic: return x * x * x;
    // u runs from -1 to 0. Its odd powers are negative and are added to 1; the even powers in the
    // quartic cases are positive and are subtracted instead.
    case Ease::OutCubic: { float u = x - 1.f; return u * u * u + 1.f; }
    case Ease::InOutCubic: {
        if (x < 0.5f) return 4.f * x * x * x;
        // u is -1 at the middle, where both halves give 0.5. For x = 0.75, u is -0.5 and the
        // result is 1 - 0.0625 = 0.9375.
        float u = 2.f * x - 2.f;
        return 0.5f * u * u * u + 1.f;
    }
    case Ease::InQuart: return x * x * x * x;
    case Ease::OutQuart: { float u = x - 1.f; return 1.f - u * u * u * u; }
    case Ease::InOutQuart: {
        if (x < 0.5f) return 8.f * x * x * x * x;
        float u = 2.f * x - 2.f;
        return 1.f - 0.5f * u * u * u * u;
    }
    case Ease::InQuint: return x * x * x * x * x;
    case Ease::OutQuint: { float u = x - 1.f; return u * u * u * u * u + 1.f; }
    case Ease::InOutQuint: {
        if (x < 0.5f) return 16.f * x * x * x * x * x;
        float u = 2.f * x - 2.f;
        return 0.5f * u * u * u * u * u + 1.f;
    }
    // At x = 0 the formula alone gives 2^-10, not 0; Evaluate's pinning closes that gap, and the
    // one OutExpo has at 1.
    case Ease::InExpo: return pmath::Pow(2.f, 10.f * (x - 1.f));
    case Ease::OutExpo: return 1.f - pmath::Pow(2.f, -10.f * x);
    case Ease::InOutExpo:
        if (x < 0.5f) return 0.5f * pmath::Pow(2.f, 20.f * x - 10.f);
        return 1.f - 0.5f * pmath::Pow(2.f, -20.f * x + 10.f);
    // The fmax keeps rounding, or an x beyond 1, from putting a negative number under the root and
    // returning NaN.
    case Ease::InCirc: return 1.f - std::sqrt(std::fmax(0.f, 1.f - x * x));
    case Ease::OutCirc: { float u = x - 1.f; return std::sqrt(std::fmax(0.f, 1.f - u * u)); }
    case Ease::InOutCirc: {
        float u = 2.f * x;
        if (u < 1.f) return -0.5f * (std::sqrt(std::fmax(0.f, 1.f - u * u)) - 1.f);
        u -= 2.f;
        return 0.5f * (std::sqrt(std::fmax(0.f, 1.f - u * u)) + 1.f);
    }
    case Ease::InElastic: return InElastic(x);
    case Ease::OutElastic: return OutElastic(x);
    case Ease::InOutElastic: return InOutElastic(x);
    // With a positive s the factor is negative while x < s / (s + 1), so the curve first dips
    // below 0.
    case Ease::InBack: return x * x * ((s + 1.f) * x - s);
    case Ease::OutBack: { float u = x - 1.f; return u * u * ((s + 1.f) * u + s) + 1.f; }
    case Ease::InOutBack: {
        // Each half is scaled by 0.5, which would also shrink the swing past the ends; the larger
        // overshoot makes up for it.
        const float s2 = s * 1.525f;
        float u = 2.f * x;
        if (u < 1.f) return 0.5f * (u * u * ((s2 + 1.f) * u - s2));
        u -= 2.f;
        return 0.5f * (u * u * ((s2 + 1.f) * u + s2) + 2.f);
    }
    case Ease::InBounce: return InBounce(x);
    case Ease::OutBounce: return OutBounce(x);
    case Ease::InOutBounce:
        // Each half runs a full bounce at half height: x = 0.25 gives 0.234375 * 0.5 = 0.1171875.
        return x < 0.5f ? InBounce(x * 2.f) * 0.5f : OutBounce(x * 2.f - 1.f) * 0.5f + 0.5f;
    }
    // Reached only by a value that matches no case, which is treated as linear.
    return x;
}

struct NamedEase {
    std::string_view name;
    Ease ease;
};

// The size must match the rows. Surplus elements would have empty names, and TryParse would accept
// an empty string.
constexpr std::array<NamedEase, 31> NAMES = {{
    {"Linear", Ease::Linear},
    {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine}, {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad}, {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic}, {"InOutCubic", Ease::InOutCubic},
    {"InQuart", Ease::InQuart}, {"OutQuart", Ease::OutQuart}, {"InOutQuart", Ease::InOutQuart},
    {"InQuint", Ease::InQuint}, {"OutQuint", Ease::OutQuint}, {"InOutQuint", Ease::InOutQuint},
    {"InExpo", Ease::InExpo}, {"OutExpo", Ease::OutExpo}, {"InOutExpo", Ease::InOutExpo},
    {"InCirc", Ease::InCirc}, {"OutCirc", Ease::OutCirc}, {"InOutCirc", Ease::InOutCirc},
    {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic}, {"InOutElastic", Ease::InOutElastic},
    {"InBack", Ease::InBack}, {"OutBack", Ease::OutBack}, {"InOutBack", Ease::InOutBack},
    {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce}, {"InOutBounce", Ease::InOutBounce},
}};

}  // namespace

float Evaluate(Ease ease, float x) {
    // Pin the ends so a finished tween sits exactly on its end value.
    if (x == 0.f) return 0.f;
    if (x == 1.f) return 1.f;
    // x is not clamped: OutQuad at 1.5 gives 1 - 0.25 = 0.75, so keeping x within 0..1 is up to
    // the caller.
    return Curve(ease, x);
}

// The view refers to a string literal and stays valid for the whole run.
std::string_view Name(Ease ease) {
    for (const auto& n : NAMES)
        if (n.ease == ease) return n.name;
    return "Linear";
}

// Matching is exact, including case. On failure out keeps its value, so a caller can set a default
// beforehand.
bool TryParse(std::string_view name, Ease& out) {
    for (const auto& n : NAMES) {
        if (n.name == name) {
            out = n.ease;
            return true;
        }
    }
    return false;
}

}  // namespace gecko::Eases
