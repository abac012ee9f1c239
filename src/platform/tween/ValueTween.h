#pragma once

#include <functional>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"

namespace gecko {

// Tweens one value through a getter and a setter. The getter is read once,
// when the tween starts (unless From gave the start value); the setter gets
// every new value. Supported: float, Vector2, Vector3, Color (all four
// channels) and Quaternion (spherical, the shortest way). Snapping rounds
// floats and vector components; it leaves colours and rotations alone.
// Relative end values are added to the start (rotations: composed after it).
template <class T>
class ValueTween final : public Tweener {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    // Create through Tweens::To, which registers the tween with the manager.
    ValueTween(Getter _get, Setter _set, T _end, float _duration);

    // Start from this value instead of the target's value at start.
    ValueTween& From(T _start);

    // Both known once the tween has started (the end with any relative offset applied).
    T StartValue() const { return m_start; }
    T EndValue() const { return m_end; }

protected:
    bool Startup() override;
    void Apply(long long _cycle, double _pos) override;
    void ReleaseTargets() override;

private:
    Getter m_get;
    Setter m_set;
    T m_start{};
    T m_end{};
    T m_endInput{};
    T m_from{};
    bool m_hasFrom = false;
};

extern template class ValueTween<float>;
extern template class ValueTween<Vector2>;
extern template class ValueTween<Vector3>;
extern template class ValueTween<Color>;
extern template class ValueTween<Quaternion>;

using FloatTween = ValueTween<float>;
using Vector2Tween = ValueTween<Vector2>;
using Vector3Tween = ValueTween<Vector3>;
using ColorTween = ValueTween<Color>;
using QuaternionTween = ValueTween<Quaternion>;

}  // namespace gecko
