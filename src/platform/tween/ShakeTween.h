#pragma once

#include <functional>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"

namespace gecko {

// Shakes a position: straight moves through a list of random offsets from
// the start position, ending back on it.
//
// With N = max(2, floor(vibrato * duration)) points: the first offset points
// in a random direction of the xy plane, each next one turns back by 180
// degrees give or take up to `randomness` degrees. Offsets have the length
// `strength`; with fade-out it falls by strength / N per point and the moves
// grow longer linearly. The last point is the start itself. The offsets are
// drawn from the process random source when the shake is made, so seeded
// runs shake the same way; the start position is read when it starts.
class ShakeTween final : public Tweener {
public:
    using Getter = std::function<Vector3()>;
    using Setter = std::function<void(Vector3)>;

    // Create through Tweens::ShakePosition, which registers it with the manager.
    ShakeTween(Getter get, Setter set, float duration, float strength, int vibrato, float randomness,
               bool snapping, bool fadeOut);

    // Offsets from the start position, one per point (the last is zero).
    const std::vector<Vector3>& Offsets() const { return m_offsets; }
    // Duration of the move to each point; they sum to the duration.
    const std::vector<float>& SegmentDurations() const { return m_segments; }
    Vector3 StartValue() const { return m_start; }

protected:
    bool Startup() override;
    void Apply(long long cycle, double pos) override;
    void ReleaseTargets() override;

private:
    Getter m_get;
    Setter m_set;
    Vector3 m_start;
    std::vector<Vector3> m_offsets;
    std::vector<float> m_segments;
};

}  // namespace gecko
