/*
 * Precomputes a chain of random offsets and segment lengths in the constructor, then replays it by
 * finding the segment that holds the current time. Startup has to run before Apply, because the
 * offsets are added to the position it reads. The chain is never redrawn, so later cycles repeat
 * the same shake, mirrored on odd yoyo cycles.
 */
#include "platform/tween/ShakeTween.h"

#include <cmath>

#include "platform/core/Random.h"
#include "platform/math/Mathf.h"
#include "platform/math/PortableMath.h"

namespace gecko {

ShakeTween::ShakeTween(Getter get, Setter set, float duration, float strength, int vibrato, float randomness,
                       bool snapping, bool fadeOut)
    : Tweener(duration), m_get(std::move(get)), m_set(std::move(set)) {
    // Replaces the inherited OutQuad default. Apply eases every segment on its own, so that curve
    // would slow the motion at each point.
    m_ease = Ease::Linear;
    m_snapping = snapping;
    if (!std::isfinite(strength)) strength = 0.f;
    if (!std::isfinite(randomness)) randomness = 0.f;

    const float d = m_duration;
    const double raw = std::floor(static_cast<double>(vibrato) * d);
    // Zero, negative and NaN products fail the comparison and give 2; the cap bounds the
    // allocation. Vibrato 10 over 0.5 s gives 5 points.
    const int count = raw > 2.0 ? static_cast<int>(std::fmin(raw, 100000.0)) : 2;

    // Segment lengths: equal, or growing in step with the point index when
    // fading out, scaled to sum to the duration.
    m_segments.resize(static_cast<size_t>(count));
    float sum = 0.f;
    for (int i = 0; i < count; ++i) {
        const float share = fadeOut ? static_cast<float>(i + 1) / static_cast<float>(count)
                                    : 1.f / static_cast<float>(count);
        m_segments[static_cast<size_t>(i)] = share;
        sum += share;
    }
    // With fade-out, 4 points over 1 s have shares 0.25, 0.5, 0.75 and 1, summing to 2.5, so the
    // moves last 0.1, 0.2, 0.3 and 0.4 s.
    for (float& s : m_segments) s = s / sum * d;

    const float decay = strength / static_cast<float>(count);
    float magnitude = strength;
    float angle = Random::Range(0.f, 360.f);
    m_offsets.resize(static_cast<size_t>(count));
    for (int i = 0; i < count - 1; ++i) {
        if (i > 0) angle = angle - 180.f + Random::Range(-randomness, randomness);
        const float rad = angle * Mathf::Deg2Rad;
        m_offsets[static_cast<size_t>(i)] = Vector3(magnitude * pmath::Cos(rad), magnitude * pmath::Sin(rad), 0.f);
        if (fadeOut) magnitude -= decay;
    }
    m_offsets.back() = Vector3::Zero();
}

bool ShakeTween::Startup() {
    if (!m_get || !m_set) return false;
    m_start = m_get();
    return true;
}

void ShakeTween::Apply(long long cycle, double pos) {
    if (!m_set) return;
    const double d = m_duration;
    if (m_loopType == LoopType::Yoyo && (cycle & 1)) pos = d - pos;

    Vector3 v = m_start;
    if (d <= 0 || pos >= d) {
        v = m_start + m_offsets.back();
    } else {
        Vector3 from = m_start;
        double segStart = 0;
        const size_t n = m_offsets.size();
        for (size_t i = 0; i < n; ++i) {
            const double len = m_segments[i];
            const Vector3 to = m_start + m_offsets[i];
            // The float lengths may sum to slightly less than the duration, so the last segment
            // also takes any time left over; the clamp below keeps that on its end point.
            if (pos < segStart + len || i + 1 == n) {
                float t = len > 0 ? static_cast<float>((pos - segStart) / len) : 1.f;
                t = Mathf::Clamp01(t);
                const float e = EaseValue(t);
                v = Vector3(from.x * (1.f - e) + to.x * e, from.y * (1.f - e) + to.y * e,
                            from.z * (1.f - e) + to.z * e);
                break;
            }
            from = to;
            segStart += len;
        }
    }
    if (m_snapping) v = Vector3(Mathf::Round(v.x), Mathf::Round(v.y), Mathf::Round(v.z));
    m_set(v);
}

void ShakeTween::ReleaseTargets() {
    Tweener::ReleaseTargets();
    m_get = nullptr;
    m_set = nullptr;
}

}  // namespace gecko
