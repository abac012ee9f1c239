/*
 * Turns chains of cubic Bezier segments into a polyline that can be walked by distance. Every
 * change of points runs Rebuild, which samples the segments, thins the samples, and derives
 * tangents, running lengths, bounds and twist-free normals into arrays that share one index.
 * Queries map a distance to a fraction of the length, find the polyline edge that holds it and
 * blend the two vertices at its ends; the world-space versions wrap the local ones with a
 * PathSpace. After a change the path fires its listener list, which subscriptions refer to weakly,
 * so either side may be destroyed first.
 */
#include "platform/path/BezierPath.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace gecko {

// ---------------------------------------------------------------------------
// PathSpace

PathSpace PathSpace::FromWorld(Vector3 position, Quaternion rotation, Vector3 worldScale) {
    // One scale for all axes keeps the shape of the curve: a world scale of (2, 1, 3) becomes 3
    // throughout.
    return {position, rotation, std::max({worldScale.x, worldScale.y, worldScale.z})};
}

Vector3 PathSpace::ToWorld(Vector3 local) const {
    return position + rotation * (local * uniformScale);
}

Vector3 PathSpace::ToLocal(Vector3 world) const {
    // Dividing by such a scale would give infinities or NaN, so the local origin stands in for the
    // point.
    if (uniformScale == 0.f || !std::isfinite(uniformScale)) return {};
    // Undoes ToWorld in reverse order: the position comes off first, then the rotation, then the
    // scale.
    return (Quaternion::Inverse(rotation) * (world - position)) / uniformScale;
}

Vector3 PathSpace::DirectionToWorld(Vector3 localDirection) const {
    // Position and scale are left out, so a unit direction stays unit length as long as the
    // rotation is a unit quaternion.
    return rotation * localDirection;
}

// ---------------------------------------------------------------------------
// Listeners

namespace detail {

// The callback list shared between a path, which owns it, and its subscriptions, which hold it
// weakly. Ids start at 1 and are not reused, so 0 is free to mark a blanked entry. Entries are
// erased only when no Fire is running, which keeps the indices of a running loop valid.
struct PathListeners {
    struct Entry {
        std::uint64_t id = 0;  // 0 marks an entry removed while firing
        std::function<void()> callback;
    };

    std::vector<Entry> entries;
    std::uint64_t nextId = 1;
    // A count rather than a flag, because a callback may edit the path and so start another Fire
    // inside the first.
    int firingDepth = 0;
    bool needsCompaction = false;

    std::uint64_t Add(std::function<void()> callback) {
        std::uint64_t id = nextId++;
        entries.push_back({id, std::move(callback)});
        return id;
    }

    bool Has(std::uint64_t id) const {
        return std::any_of(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    }

    void Remove(std::uint64_t id) {
        for (auto& e : entries) {
            if (e.id != id) continue;
            if (firingDepth > 0) {
                // The vector is being walked; blank the entry and sweep later.
                e.id = 0;
                e.callback = nullptr;
                needsCompaction = true;
            } else {
                entries.erase(std::find_if(entries.begin(), entries.end(),
                                           [id](const Entry& x) { return x.id == id; }));
            }
            // The loop has to end here, since the erase has invalidated its iterators. Ids are
            // unique, so there is nothing more to find; an unknown id falls out of the loop
            // without effect.
            return;
        }
    }

    void Fire() {
        ++firingDepth;
        // Callbacks added while firing wait for the next change.
        const size_t count = entries.size();
        for (size_t i = 0; i < count && i < entries.size(); ++i) {
            if (entries[i].id == 0 || !entries[i].callback) continue;
            // A copy: the callback may unsubscribe itself or grow the list.
            std::function<void()> callback = entries[i].callback;
            callback();
        }
        --firingDepth;
        // A nested Fire leaves the sweep to the outermost one, whose loop is still indexing into
        // the vector.
        if (firingDepth == 0 && needsCompaction) {
            std::erase_if(entries, [](const Entry& e) { return e.id == 0; });
            needsCompaction = false;
        }
    }
};

}  // namespace detail

PathSubscription::~PathSubscription() { Reset(); }

PathSubscription::PathSubscription(PathSubscription&& other) noexcept
    : m_listeners(std::move(other.m_listeners)), m_id(other.m_id) {
    // The moved weak pointer is already empty; with the id cleared too, destroying the source does
    // not unregister the callback it handed over.
    other.m_id = 0;
}

PathSubscription& PathSubscription::operator=(PathSubscription&& other) noexcept {
    // Without this test a self-move would unregister the callback in Reset and lose it.
    if (this != &other) {
        // The callback held so far must be unregistered first, or it would stay in its list with
        // no subscription left to remove it.
        Reset();
        m_listeners = std::move(other.m_listeners);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

void PathSubscription::Reset() {
    // The lock fails once the list is gone, and there is then nothing to remove. While it
    // succeeds, it keeps the list alive for the length of the call.
    if (auto listeners = m_listeners.lock()) listeners->Remove(m_id);
    m_listeners.reset();
    m_id = 0;
}

bool PathSubscription::Active() const {
    auto listeners = m_listeners.lock();
    return listeners && m_id != 0 && listeners->Has(m_id);
}

// ---------------------------------------------------------------------------
// Curve helpers

namespace {

Vector3 CubicPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    float u = 1.f - t;
    // The four weights add up to 1 for every t. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    return p0 * (u * u * u) + p1 * (3.f * u * u * t) + p2 * (3.f * u * t * t) + p3 * (t * t * t);
}

Vector3 CubicDerivative(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    float u = 1.f - t;
    // Not unit length. At t = 0 this is 3 * (p1 - p0), which is zero when the first control point
    // sits on its anchor; Rebuild has a fallback for that.
    return (p1 - p0) * (3.f * u * u) + (p2 - p1) * (6.f * u * t) + (p3 - p2) * (3.f * t * t);
}

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Any unit vector at right angles to the given unit vector.
Vector3 Perpendicular(Vector3 unit) {
    // The reference must not run nearly parallel to the input, or the cross product would shrink
    // towards zero. An input of (0, 0, 1) uses Up and gives (-1, 0, 0); a nearly vertical one
    // switches to Forward.
    Vector3 reference = std::fabs(unit.y) < 0.99f ? Vector3::Up() : Vector3::Forward();
    return Vector3::Cross(unit, reference).Normalized();
}

// Turning angle between two steps, in degrees. atan2 keeps nearly straight
// runs at nearly zero, where acos of a float dot product would add noise that
// piles up over hundreds of samples.
float BendDegrees(Vector3 a, Vector3 b) {
    double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    double cross = std::sqrt(cx * cx + cy * cy + cz * cz);
    double dot = ax * bx + ay * by + az * bz;
    if (cross == 0.0 && dot == 0.0) return 0.f;  // a zero-length step
    // cross is never negative, so the result lies in 0..180: two steps along x and then y give 90,
    // and a full reversal gives 180.
    return static_cast<float>(std::atan2(cross, dot) * 57.29577951308232);
}

Vector3 Reflect(Vector3 v, Vector3 axis, float axisSqr) {
    // Mirrors v in the plane at right angles to axis. The axis need not be unit length, but
    // axisSqr must be its squared length and not zero. With v (1, 1, 0), axis (2, 0, 0) and
    // axisSqr 4, the result is (-1, 1, 0).
    return v - axis * (2.f / axisSqr * Vector3::Dot(axis, v));
}

}  // namespace

// ---------------------------------------------------------------------------
// BezierPath

BezierPath::BezierPath(std::vector<Vector3> points) : m_points(std::move(points)) {
    // No notification, as nobody can have subscribed yet. The name is still empty too, so an error
    // logged from here cannot say which path it concerns.
    Rebuild();
}

// The derived arrays are copied as they are, so no rebuild is needed. The listener list is left
// out and starts null, and the update count starts again at 0.
BezierPath::BezierPath(const BezierPath& other)
    : m_name(other.m_name),
      m_points(other.m_points),
      m_anchorAngles(other.m_anchorAngles),
      m_valid(other.m_valid),
      m_closed(other.m_closed),
      m_numAnchors(other.m_numAnchors),
      m_numSegments(other.m_numSegments),
      m_vertices(other.m_vertices),
      m_tangents(other.m_tangents),
      m_baseNormals(other.m_baseNormals),
      m_normals(other.m_normals),
      m_vertexSegmentT(other.m_vertexSegmentT),
      m_cumulative(other.m_cumulative),
      m_length(other.m_length),
      m_bounds(other.m_bounds),
      m_updateCount(0) {}

BezierPath& BezierPath::operator=(const BezierPath& other) {
    if (this == &other) return *this;
    // Has to be worked out before the assignments below overwrite the old values. Points and
    // angles are enough to compare because the rest of the shape is derived from them; a new name
    // alone does not notify.
    bool changed = m_points != other.m_points || m_anchorAngles != other.m_anchorAngles;
    m_name = other.m_name;
    m_points = other.m_points;
    m_anchorAngles = other.m_anchorAngles;
    m_valid = other.m_valid;
    m_closed = other.m_closed;
    m_numAnchors = other.m_numAnchors;
    m_numSegments = other.m_numSegments;
    m_vertices = other.m_vertices;
    m_tangents = other.m_tangents;
    m_baseNormals = other.m_baseNormals;
    m_normals = other.m_normals;
    m_vertexSegmentT = other.m_vertexSegmentT;
    m_cumulative = other.m_cumulative;
    m_length = other.m_length;
    m_bounds = other.m_bounds;
    // Our own followers are still attached to this object and see a new shape.
    if (changed) NotifyPathUpdated();
    return *this;
}

void BezierPath::SetPoints(std::vector<Vector3> points) {
    // The comparison is exact, so points holding NaN count as changed on every call.
    if (points == m_points) return;
    m_points = std::move(points);
    Rebuild();
    // Sent even when Rebuild rejected the points, so that followers learn the path is now empty.
    NotifyPathUpdated();
}

void BezierPath::SetPoint(int index, Vector3 point) {
    if (index < 0 || index >= static_cast<int>(m_points.size())) {
        Log::Error(Describe() + ": no point " + std::to_string(index) + " to move (it has " +
                   std::to_string(m_points.size()) + " points)");
        return;
    }
    if (m_points[static_cast<size_t>(index)] == point) return;
    m_points[static_cast<size_t>(index)] = point;
    // One moved point rebuilds the whole path and notifies once. To move many points, one
    // SetPoints call costs a single rebuild.
    Rebuild();
    NotifyPathUpdated();
}

void BezierPath::SetAnchorNormalAngles(std::vector<float> anglesDegrees) {
    if (anglesDegrees == m_anchorAngles) return;
    m_anchorAngles = std::move(anglesDegrees);
    // Vertices, tangents and lengths do not depend on the angles, so the costly sampling is not
    // repeated.
    RebuildNormals();
    NotifyPathUpdated();
}

PathSubscription BezierPath::OnPathUpdated(std::function<void()> callback) {
    if (!callback) return {};
    // Created with the first subscriber, so a path without followers carries no list.
    if (!m_listeners) m_listeners = std::make_shared<detail::PathListeners>();
    std::uint64_t id = m_listeners->Add(std::move(callback));
    return PathSubscription(m_listeners, id);
}

void BezierPath::NotifyPathUpdated() {
    // Raised before the callbacks run, so a callback that reads UpdateCount already sees the new
    // value.
    ++m_updateCount;
    if (!m_listeners) return;
    // Held locally: a callback may destroy this path.
    std::shared_ptr<detail::PathListeners> listeners = m_listeners;
    // Must stay the last step: after it returns, this path may be gone and its members must not be
    // touched.
    listeners->Fire();
}

std::string BezierPath::Describe() const {
    return m_name.empty() ? std::string("Bezier path") : "Bezier path \"" + m_name + "\"";
}

// Resets only what Rebuild derives; points, angles, name, listeners and update count stay. It also
// marks the path valid, so a caller reporting bad data has to set m_valid to false afterwards.
void BezierPath::Clear() {
    m_valid = true;
    m_closed = false;
    m_numAnchors = 0;
    m_numSegments = 0;
    m_vertices.clear();
    m_tangents.clear();
    m_baseNormals.clear();
    m_normals.clear();
    m_vertexSegmentT.clear();
    m_cumulative.clear();
    m_length = 0.f;
    m_bounds = {};
}

float BezierPath::AnchorAngle(int anchor) const {
    if (anchor < 0 || anchor >= static_cast<int>(m_anchorAngles.size())) return 0.f;
    float a = m_anchorAngles[static_cast<size_t>(anchor)];
    // A NaN or infinite angle would otherwise spread into the normals, so it counts as no turn.
    return std::isfinite(a) ? a : 0.f;
}

// Recomputes the derived state from m_points and leaves notifying to the caller. The order
// matters: clearing first lets every early return leave an empty path, the tangents need the final
// vertices for their fallback, and the normals need the tangents.
void BezierPath::Rebuild() {
    Clear();
    const size_t n = m_points.size();
    if (n == 0) return;

    if (n % 3 == 2) {
        Log::Error(Describe() + " has " + std::to_string(n) +
                   " points: expected a multiple of 3 (closed) or one more (open); the path is left empty");
        m_valid = false;
        return;
    }
    // Checked before any sampling, since one NaN would spread through the lengths and make the
    // comparisons below meaningless.
    if (!std::all_of(m_points.begin(), m_points.end(), IsFinite)) {
        Log::Error(Describe() + " has a point that is not a finite number; the path is left empty");
        m_valid = false;
        return;
    }

    m_closed = n % 3 == 0;
    // 7 points make an open path with 3 anchors and 2 segments; 6 make a closed one with 2 anchors
    // and 2 segments, the last of which returns to the start.
    m_numAnchors = m_closed ? static_cast<int>(n / 3) : static_cast<int>((n - 1) / 3 + 1);
    m_numSegments = m_closed ? m_numAnchors : m_numAnchors - 1;

    if (m_numSegments == 0) {
        // A lone anchor: a path of no length that sits on it.
        m_vertices.push_back(m_points[0]);
        m_tangents.push_back(Vector3::Forward());
        m_vertexSegmentT.push_back(0.f);
        m_cumulative.push_back(0.f);
        m_bounds = {m_points[0], {}};
        RebuildNormals();
        return;
    }

    // Dense samples of the whole curve, then thinned to where it bends.
    struct Sample {
        Vector3 position;
        Vector3 tangent;
        float segmentT;
    };
    std::vector<Sample> samples;
    for (int s = 0; s < m_numSegments; ++s) {
        const size_t i = static_cast<size_t>(s) * 3;
        const Vector3& p0 = m_points[i];
        const Vector3& p1 = m_points[i + 1];
        const Vector3& p2 = m_points[i + 2];
        // The wrap matters only on a closed path: with 6 points, segment 1 uses points 3, 4 and 5
        // and ends on point 0.
        const Vector3& p3 = m_points[(i + 3) % n];
        // Only the first segment adds its start. Later ones begin where the previous one ended, so
        // a shared anchor is sampled once, with the tangent of the segment arriving there.
        if (s == 0) samples.push_back({p0, CubicDerivative(p0, p1, p2, p3, 0.f), 0.f});

        float chord = Vector3::Distance(p0, p3);
        float net = Vector3::Distance(p0, p1) + Vector3::Distance(p1, p2) + Vector3::Distance(p2, p3);
        // The curve is at least as long as its chord and at most as long as its control polygon,
        // so the midpoint is a fair guess. A chord of 3 and a polygon of 5 give 4 units, hence 40
        // divisions.
        float estimate = (chord + net) * 0.5f;
        double wanted = std::ceil(double(estimate) * kSamplesPerUnit);
        // The clamp is done in double, before the cast, so a huge count cannot overflow int. A
        // length that overflowed to infinity takes a single division instead of the full cap.
        int divisions = std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, 1.0, double(kMaxDivisionsPerSegment)))
                                              : 1;
        for (int k = 1; k <= divisions; ++k) {
            float t = static_cast<float>(k) / static_cast<float>(divisions);
            // Taking p3 itself avoids rounding at t = 1, so segments join exactly and a closed
            // path ends precisely on point 0.
            Vector3 p = k == divisions ? p3 : CubicPoint(p0, p1, p2, p3, t);
            samples.push_back({p, CubicDerivative(p0, p1, p2, p3, t), static_cast<float>(s) + t});
        }
    }

    auto addVertex = [this](const Sample& sample) {
        if (!m_vertices.empty()) {
            // Measured before the new position is pushed, while back() is still the previous
            // vertex. Lengths run between kept vertices, so they describe the polyline and not the
            // dense samples.
            m_cumulative.push_back(m_cumulative.back() + Vector3::Distance(m_vertices.back(), sample.position));
        } else {
            m_cumulative.push_back(0.f);
        }
        m_vertices.push_back(sample.position);
        m_tangents.push_back(sample.tangent);
        m_vertexSegmentT.push_back(sample.segmentT);
    };

    // A sample is kept once the turning summed since the last kept one passes
    // the limit, so straight runs collapse to their ends and sharp corners stay.
    addVertex(samples.front());
    float bend = 0.f;
    for (size_t i = 1; i < samples.size(); ++i) {
        // The last sample is kept however little the path bends, so the polyline reaches the end.
        // Stopping here also keeps samples[i + 1] below within range.
        if (i + 1 == samples.size()) {
            addVertex(samples[i]);
            break;
        }
        const Vector3& p = samples[i].position;
        bend += BendDegrees(p - samples[i - 1].position, samples[i + 1].position - p);
        // With a limit of 0.3, turns of 0.2 and 0.2 drop the first sample and keep the second,
        // where the sum reaches 0.4; the count then starts again.
        if (bend > kMaxBendDegrees) {
            addVertex(samples[i]);
            bend = 0.f;
        }
    }

    // Tangents: unit length; where the curve derivative vanishes (control on
    // its anchor) fall back to the polyline's own direction.
    const size_t vn = m_vertices.size();
    for (size_t i = 0; i < vn; ++i) {
        Vector3 t = m_tangents[i].Normalized();
        if (t == Vector3{}) {
            Vector3 ahead = i + 1 < vn ? m_vertices[i + 1] - m_vertices[i] : Vector3{};
            Vector3 behind = i > 0 ? m_vertices[i] - m_vertices[i - 1] : Vector3{};
            t = (ahead + behind).Normalized();
            // Neighbouring edges can cancel out or have no length. The previous tangent is already
            // normalised because the loop runs forwards; the first vertex has none and takes
            // Forward.
            if (t == Vector3{}) t = i > 0 ? m_tangents[i - 1] : Vector3::Forward();
        }
        m_tangents[i] = t;
    }

    m_length = m_cumulative.back();
    if (!std::isfinite(m_length)) {
        Log::Error(Describe() + " is too large to measure; the path is left empty");
        Clear();
        // Has to follow Clear, which sets the flag to true.
        m_valid = false;
        return;
    }
    Vector3 mn = m_vertices[0], mx = m_vertices[0];
    for (const Vector3& v : m_vertices) {
        mn = {std::min(mn.x, v.x), std::min(mn.y, v.y), std::min(mn.z, v.z)};
        mx = {std::max(mx.x, v.x), std::max(mx.y, v.y), std::max(mx.z, v.z)};
    }
    m_bounds = Bounds::FromMinMax(mn, mx);

    // Rotation-minimising frame by double reflection, so normals do not twist
    // on their own along a curve.
    m_baseNormals.assign(vn, Vector3{});
    m_baseNormals[0] = Perpendicular(m_tangents[0]);
    // Carries each normal to the next vertex with two mirrorings: the first along the edge, the
    // second turning the mirrored tangent onto the next real one. On a straight run along z, v1
    // (0, 0, 5) turns the tangent into (0, 0, -1), v2 is (0, 0, 2), and the normal (-1, 0, 0)
    // passes through unchanged.
    for (size_t i = 0; i + 1 < vn; ++i) {
        Vector3 v1 = m_vertices[i + 1] - m_vertices[i];
        float c1 = Vector3::Dot(v1, v1);
        Vector3 r = m_baseNormals[i];
        // Vertices that almost coincide give no usable mirror axis, so the normal is carried over
        // and only squared to the next tangent.
        if (c1 > 1e-12f) {
            Vector3 rL = Reflect(r, v1, c1);
            Vector3 tL = Reflect(m_tangents[i], v1, c1);
            Vector3 v2 = m_tangents[i + 1] - tL;
            float c2 = Vector3::Dot(v2, v2);
            r = c2 > 1e-12f ? Reflect(rL, v2, c2) : rL;
        }
        // Keep it square to the tangent against float drift.
        const Vector3& t = m_tangents[i + 1];
        r = (r - t * Vector3::Dot(r, t)).Normalized();
        // If the normal ended up along the tangent, nothing is left after the subtraction, and a
        // fresh perpendicular starts the frame again.
        m_baseNormals[i + 1] = r == Vector3{} ? Perpendicular(t) : r;
    }
    RebuildNormals();
}

void BezierPath::RebuildNormals() {
    const size_t vn = m_vertices.size();
    m_normals.assign(vn, Vector3{});
    if (m_baseNormals.size() != vn) m_baseNormals.assign(vn, Vector3{});
    for (size_t i = 0; i < vn; ++i) {
        // A lone anchor arrives here without base normals, because Rebuild returns before
        // computing the frame.
        if (m_baseNormals[i] == Vector3{}) m_baseNormals[i] = Perpendicular(m_tangents[i]);
        // With u = 1.25 and anchor angles 0, 40 and 80, the segment is 1, f is 0.25 and the angle
        // is 50. The remainder lets the last segment of a closed path blend back to anchor 0; at
        // the end of an open path f is 0, so the wrapped anchor has no weight.
        float u = m_vertexSegmentT[i];
        int segment = static_cast<int>(std::floor(u));
        float f = u - static_cast<float>(segment);
        int anchors = std::max(1, m_numAnchors);
        // Angles blend as plain numbers, not the short way round: halfway between 350 and 10 is
        // 180.
        float angle = Mathf::LerpUnclamped(AnchorAngle(segment % anchors), AnchorAngle((segment + 1) % anchors), f);
        // Turning about the tangent keeps the normal at right angles to it. The base normals stay
        // untouched, so new angles do not add to old ones.
        m_normals[i] = Quaternion::AngleAxis(angle, m_tangents[i]) * m_baseNormals[i];
    }
}

float BezierPath::MapTime(float t, EndOfPath endOfPath) {
    // NaN and infinity are sent to the start of the path, so the search in Locate gets a usable
    // number.
    if (!std::isfinite(t)) t = 0.f;
    switch (endOfPath) {
        case EndOfPath::Loop:
            if (t == 1.f) return 1.f;  // the very end stays the end, 2 wraps to the start
            // floor rounds down for negatives as well, so -0.25 becomes 0.75 and walking backwards
            // wraps to the end.
            return Mathf::Clamp01(t - std::floor(t));
        case EndOfPath::Reverse:
            // The fraction runs back down after the end: 1.25 becomes 0.75, and 2 is the start
            // again.
            return Mathf::PingPong(t, 1.f);
        case EndOfPath::Stop:
            return Mathf::Clamp01(t);
    }
    // Reached only by a value outside the three named ones, such as a number cast to the enum; it
    // behaves like Stop.
    return Mathf::Clamp01(t);
}

BezierPath::Locator BezierPath::Locate(float t, EndOfPath endOfPath) const {
    Locator loc;
    // The default locator names vertex 0 with fraction 0. Callers must handle paths with fewer
    // than two vertices themselves, since they read index + 1.
    if (m_vertices.size() < 2 || m_length <= 0.f) return loc;
    float target = MapTime(t, endOfPath) * m_length;
    // First vertex strictly beyond the target; the point lies on the edge before it.
    auto it = std::upper_bound(m_cumulative.begin(), m_cumulative.end(), target);
    int last = static_cast<int>(m_vertices.size()) - 2;
    // With running lengths 0, 2, 5 and target 3, the search stops at vertex 2, so the index is 1
    // and the fraction 1/3. A target of 5 runs off the end and is clamped back to edge 1 with
    // fraction 1.
    int index = std::clamp(static_cast<int>(it - m_cumulative.begin()) - 1, 0, last);
    float edge = m_cumulative[static_cast<size_t>(index) + 1] - m_cumulative[static_cast<size_t>(index)];
    loc.index = index;
    loc.fraction = edge > 0.f ? Mathf::Clamp01((target - m_cumulative[static_cast<size_t>(index)]) / edge) : 0.f;
    return loc;
}

Vector3 BezierPath::GetPointAtTime(float t, EndOfPath endOfPath) const {
    if (m_vertices.empty()) return {};
    if (m_vertices.size() < 2) return m_vertices[0];
    Locator loc = Locate(t, endOfPath);
    size_t i = static_cast<size_t>(loc.index);
    return Vector3::LerpUnclamped(m_vertices[i], m_vertices[i + 1], loc.fraction);
}

Vector3 BezierPath::GetPointAtDistance(float distance, EndOfPath endOfPath) const {
    // A path without length cannot be divided by, so any distance gives its first point.
    if (m_length <= 0.f) return GetPointAtTime(0.f, endOfPath);
    // On a looping path of length 10, distance 12 becomes 1.2 and lands 2 units from the start,
    // while exactly 10 stays at the end.
    return GetPointAtTime(distance / m_length, endOfPath);
}

Vector3 BezierPath::GetDirectionAtDistance(float distance, EndOfPath endOfPath) const {
    if (m_tangents.empty()) return Vector3::Forward();
    if (m_tangents.size() < 2 || m_length <= 0.f) return m_tangents[0];
    Locator loc = Locate(distance / m_length, endOfPath);
    size_t i = static_cast<size_t>(loc.index);
    Vector3 d = Vector3::LerpUnclamped(m_tangents[i], m_tangents[i + 1], loc.fraction).Normalized();
    // Two opposite tangents cancel out halfway between them; the one at the earlier vertex is used
    // then.
    return d == Vector3{} ? m_tangents[i] : d;
}

Vector3 BezierPath::GetNormalAtDistance(float distance, EndOfPath endOfPath) const {
    if (m_normals.empty()) return Vector3::Up();
    if (m_normals.size() < 2 || m_length <= 0.f) return m_normals[0];
    Locator loc = Locate(distance / m_length, endOfPath);
    size_t i = static_cast<size_t>(loc.index);
    // The blend is made unit length again but not squared to the blended direction, so between
    // vertices the two may be slightly off a right angle.
    Vector3 nrm = Vector3::LerpUnclamped(m_normals[i], m_normals[i + 1], loc.fraction).Normalized();
    return nrm == Vector3{} ? m_normals[i] : nrm;
}

// Tests every edge, so the cost grows with the number of vertices. For an edge from (0, 0, 0) to
// (4, 0, 0) and the point (1, 3, 0), f is 4 / 16 = 0.25 and the squared distance 9, which puts the
// answer 1 unit along that edge.
float BezierPath::GetClosestDistanceAlongPath(Vector3 localPoint) const {
    if (m_vertices.size() < 2 || !IsFinite(localPoint)) return 0.f;
    // A closed path's polyline already ends back on point 0, so the edges
    // below include the closing segment.
    float bestSqr = Mathf::Infinity;
    float bestDistance = 0.f;
    for (size_t i = 0; i + 1 < m_vertices.size(); ++i) {
        const Vector3& a = m_vertices[i];
        Vector3 ab = m_vertices[i + 1] - a;
        float lenSqr = Vector3::Dot(ab, ab);
        float f = lenSqr > 0.f ? Mathf::Clamp01(Vector3::Dot(localPoint - a, ab) / lenSqr) : 0.f;
        float dSqr = (localPoint - (a + ab * f)).SqrMagnitude();
        // The strict comparison keeps the earliest edge on a tie, so a point equally near both
        // ends of a closed path reports the start.
        if (dSqr < bestSqr) {
            bestSqr = dSqr;
            bestDistance = m_cumulative[i] + f * (m_cumulative[i + 1] - m_cumulative[i]);
        }
    }
    return bestDistance;
}

Vector3 BezierPath::GetPointAtDistance(float distance, EndOfPath endOfPath, const PathSpace& space) const {
    // The distance is in local units: under a scale of 2, going 3 further along the path covers 6
    // units in the world.
    return space.ToWorld(GetPointAtDistance(distance, endOfPath));
}

Vector3 BezierPath::GetPointAtTime(float t, EndOfPath endOfPath, const PathSpace& space) const {
    return space.ToWorld(GetPointAtTime(t, endOfPath));
}

Vector3 BezierPath::GetDirectionAtDistance(float distance, EndOfPath endOfPath, const PathSpace& space) const {
    return space.DirectionToWorld(GetDirectionAtDistance(distance, endOfPath));
}

Vector3 BezierPath::GetNormalAtDistance(float distance, EndOfPath endOfPath, const PathSpace& space) const {
    return space.DirectionToWorld(GetNormalAtDistance(distance, endOfPath));
}

float BezierPath::GetClosestDistanceAlongPath(Vector3 worldPoint, const PathSpace& space) const {
    // The result is a local distance and can be passed straight to GetPointAtDistance. With a
    // single scale for all axes, the nearest point in local space is also the nearest in the
    // world.
    return GetClosestDistanceAlongPath(space.ToLocal(worldPoint));
}

Bounds BezierPath::GetBounds(const PathSpace& space) const {
    // Without vertices there is nothing to start the minimum and maximum from, so the box is
    // placed at the path object's position.
    if (m_vertices.empty()) return {space.ToWorld({}), {}};
    Vector3 first = space.ToWorld(m_vertices[0]);
    Vector3 mn = first, mx = first;
    for (const Vector3& v : m_vertices) {
        // Each vertex is transformed before measuring, because turning the local box and boxing it
        // again could give a looser fit.
        Vector3 w = space.ToWorld(v);
        mn = {std::min(mn.x, w.x), std::min(mn.y, w.y), std::min(mn.z, w.z)};
        mx = {std::max(mx.x, w.x), std::max(mx.y, w.y), std::max(mx.z, w.z)};
    }
    return Bounds::FromMinMax(mn, mx);
}

}  // namespace gecko
