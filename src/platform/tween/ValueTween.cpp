/*
 * Computes a value between two endpoints for each move and hands it to the setter. Startup fixes
 * the endpoints once; Apply then turns cycle and position into an eased fraction and runs it
 * through Interp and, when asked, Snap. The overloads of Interp, Snap and Offset hold the
 * arithmetic that differs by type, so the template itself stays generic.
 */
#include "platform/tween/ValueTween.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/PortableMath.h"

namespace gecko {
namespace {

// a(1 - t) + b t lands exactly on a at 0 and on b at 1; t beyond 1 carries on
// (incremental loops, overshooting eases).
float Mix(float a, float b, float t) { return a * (1.f - t) + b * t; }

float Interp(float a, float b, float t) { return Mix(a, b, t); }
Vector2 Interp(Vector2 a, Vector2 b, float t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)}; }
Vector3 Interp(Vector3 a, Vector3 b, float t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t), Mix(a.z, b.z, t)}; }
Color Interp(Color a, Color b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}
// Spherical and unclamped, so back eases overshoot the turn and incremental
// loops keep turning the same way.
Quaternion Interp(Quaternion a, Quaternion b, float t) {
    // Returning the inputs untouched keeps both ends exact, free of the sign flip and
    // normalisation below.
    if (t == 0.f) return a;
    if (t == 1.f) return b;
    float dot = Quaternion::Dot(a, b);
    // A quaternion and its negation are the same rotation; flipping one makes the turn take the
    // shorter arc.
    if (dot < 0.f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    float wa, wb;
    // Sin(theta) nears zero for almost equal rotations, so the division below would lose precision
    // or fail; a linear blend, normalised afterwards, is close enough.
    if (dot > 0.9995f) {
        wa = 1.f - t;
        wb = t;
    } else {
        const float theta = pmath::Acos(dot);
        const float s = pmath::Sin(theta);
        wa = pmath::Sin((1.f - t) * theta) / s;
        wb = pmath::Sin(t * theta) / s;
    }
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)
        .Normalized();
}

float Snap(float v) { return Mathf::Round(v); }
Vector2 Snap(Vector2 v) { return {Mathf::Round(v.x), Mathf::Round(v.y)}; }
Vector3 Snap(Vector3 v) { return {Mathf::Round(v.x), Mathf::Round(v.y), Mathf::Round(v.z)}; }
Color Snap(Color v) { return v; }
Quaternion Snap(Quaternion v) { return v; }

float Offset(float start, float by) { return start + by; }
Vector2 Offset(Vector2 start, Vector2 by) { return start + by; }
Vector3 Offset(Vector3 start, Vector3 by) { return start + by; }
Color Offset(Color start, Color by) { return {start.r + by.r, start.g + by.g, start.b + by.b, start.a + by.a}; }
Quaternion Offset(Quaternion start, Quaternion by) { return start * by; }

}  // namespace

template <class T>
ValueTween<T>::ValueTween(Getter _get, Setter _set, T _end, float _duration)
    : Tweener(_duration), m_get(std::move(_get)), m_set(std::move(_set)), m_end(_end), m_endInput(_end) {}

template <class T>
ValueTween<T>& ValueTween<T>::From(T _start) {
    // Startup has already used the start value by then, so a late call changes nothing.
    if (!m_started) {
        m_from = _start;
        m_hasFrom = true;
    }
    return *this;
}

template <class T>
bool ValueTween<T>::Startup() {
    // A getter is needed only when From gave no start value.
    if (!m_set || (!m_hasFrom && !m_get)) return false;
    m_start = m_hasFrom ? m_from : m_get();
    m_end = m_relative ? Offset(m_start, m_endInput) : m_endInput;
    return true;
}

template <class T>
void ValueTween<T>::Apply(long long _cycle, double _pos) {
    if (!m_set) return;
    float f = CycleFraction(_cycle, _pos);
    // Offsets by whole cycles instead of accumulating: from 10 to 20, cycle 2 at fraction 0.25
    // gives 2.25, hence 32.5.
    if (m_loopType == LoopType::Incremental) f += static_cast<float>(_cycle);
    T v = Interp(m_start, m_end, f);
    if (m_snapping) v = Snap(v);
    m_set(v);
}

template <class T>
void ValueTween<T>::ReleaseTargets() {
    Tweener::ReleaseTargets();
    m_get = nullptr;
    m_set = nullptr;
}

// These match the extern declarations in the header. Another type needs both lines, plus its own
// Interp, Snap and Offset overloads.
template class ValueTween<float>;
template class ValueTween<Vector2>;
template class ValueTween<Vector3>;
template class ValueTween<Color>;
template class ValueTween<Quaternion>;

}  // namespace gecko
