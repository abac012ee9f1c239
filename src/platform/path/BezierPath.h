#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace gecko {

// What a follower does once its distance runs past either end of the path.
enum class EndOfPath { Loop = 0, Reverse = 1, Stop = 2 };

// Where the path object stands in the world. Paths never stretch unevenly:
// the object's world scale is replaced by its largest component.
struct PathSpace {
    Vector3 position;
    Quaternion rotation;
    float uniformScale = 1.f;

    static PathSpace FromWorld(Vector3 position, Quaternion rotation, Vector3 worldScale);

    Vector3 ToWorld(Vector3 local) const;
    // A zero scale squashes the whole path onto its position; such a point maps to the local origin.
    Vector3 ToLocal(Vector3 world) const;
    Vector3 DirectionToWorld(Vector3 localDirection) const;
};

namespace detail {
struct PathListeners;
}

// Keeps one path-updated callback registered. Dropping it (or Reset) unregisters;
// it is safe to drop after the path itself is gone.
class PathSubscription {
public:
    PathSubscription() = default;
    ~PathSubscription();
    PathSubscription(PathSubscription&& other) noexcept;
    PathSubscription& operator=(PathSubscription&& other) noexcept;
    PathSubscription(const PathSubscription&) = delete;
    PathSubscription& operator=(const PathSubscription&) = delete;

    void Reset();
    // True while the path lives and the callback is still registered.
    bool Active() const;

private:
    friend class BezierPath;
    PathSubscription(std::weak_ptr<detail::PathListeners> listeners, std::uint64_t id)
        : m_listeners(std::move(listeners)), m_id(id) {}

    std::weak_ptr<detail::PathListeners> m_listeners;
    std::uint64_t m_id = 0;
};

// A chain of cubic Bezier segments, stored anchor, control, control, anchor...
// A point count divisible by 3 is a closed path (the last segment returns to
// point 0), one more than a multiple of 3 an open one; anything else is bad
// data and leaves the path empty. The curve is flattened into a vertex path;
// lengths and distances are measured along it, in the path's local space.
class BezierPath {
public:
    static constexpr float kSamplesPerUnit = 10.f;
    static constexpr float kMaxBendDegrees = 0.3f;
    // Keeps absurd authored coordinates from eating all memory.
    static constexpr int kMaxDivisionsPerSegment = 100000;

    BezierPath() = default;
    explicit BezierPath(std::vector<Vector3> points);
    // Copies take the shape only; subscribers stay with the original.
    // A move carries the subscribers along (and drops the target's own).
    BezierPath(const BezierPath& other);
    BezierPath& operator=(const BezierPath& other);
    BezierPath(BezierPath&& other) noexcept = default;
    BezierPath& operator=(BezierPath&& other) noexcept = default;
    ~BezierPath() = default;

    // Shown in error lines so bad data can be traced to its file or object.
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Name() const { return m_name; }

    void SetPoints(std::vector<Vector3> points);
    // Out-of-range index: logged, nothing changes.
    void SetPoint(int index, Vector3 point);
    // Degrees, one per anchor; missing entries count as 0. Turns normals only.
    void SetAnchorNormalAngles(std::vector<float> anglesDegrees);

    const std::vector<Vector3>& Points() const { return m_points; }
    const std::vector<float>& AnchorNormalAngles() const { return m_anchorAngles; }
    bool IsValid() const { return m_valid; }
    bool IsClosed() const { return m_closed; }
    int NumAnchors() const { return m_numAnchors; }
    int NumSegments() const { return m_numSegments; }

    // The flattened polyline.
    const std::vector<Vector3>& Vertices() const { return m_vertices; }
    int NumVertices() const { return static_cast<int>(m_vertices.size()); }
    // Distance along the path at each vertex.
    const std::vector<float>& CumulativeLengths() const { return m_cumulative; }
    float Length() const { return m_length; }

    // Maps a fraction of the path (distance / length) under an end-of-path rule.
    static float MapTime(float t, EndOfPath endOfPath);

    // Local-space queries. On an empty path every point is the local origin.
    Vector3 GetPointAtDistance(float distance, EndOfPath endOfPath = EndOfPath::Loop) const;
    Vector3 GetPointAtTime(float t, EndOfPath endOfPath = EndOfPath::Loop) const;
    Vector3 GetDirectionAtDistance(float distance, EndOfPath endOfPath = EndOfPath::Loop) const;
    Vector3 GetNormalAtDistance(float distance, EndOfPath endOfPath = EndOfPath::Loop) const;
    float GetClosestDistanceAlongPath(Vector3 localPoint) const;
    Bounds GetBounds() const { return m_bounds; }

    // World-space queries through the path object's placement.
    Vector3 GetPointAtDistance(float distance, EndOfPath endOfPath, const PathSpace& space) const;
    Vector3 GetPointAtTime(float t, EndOfPath endOfPath, const PathSpace& space) const;
    Vector3 GetDirectionAtDistance(float distance, EndOfPath endOfPath, const PathSpace& space) const;
    Vector3 GetNormalAtDistance(float distance, EndOfPath endOfPath, const PathSpace& space) const;
    float GetClosestDistanceAlongPath(Vector3 worldPoint, const PathSpace& space) const;
    Bounds GetBounds(const PathSpace& space) const;

    // Called after every change of points or settings (not when a setter
    // leaves everything as it was). Callbacks may unsubscribe or edit the path.
    [[nodiscard]] PathSubscription OnPathUpdated(std::function<void()> callback);
    // Grows by one at every change; followers can poll it instead of subscribing.
    std::uint64_t UpdateCount() const { return m_updateCount; }
    // For settings changed from outside (an editor moving the path object).
    void NotifyPathUpdated();

private:
    struct Locator {
        int index = 0;      // vertex before the point
        float fraction = 0; // 0..1 towards the next vertex
    };

    void Rebuild();
    void RebuildNormals();
    void Clear();
    Locator Locate(float t, EndOfPath endOfPath) const;
    float AnchorAngle(int anchor) const;
    std::string Describe() const;

    std::string m_name;
    std::vector<Vector3> m_points;
    std::vector<float> m_anchorAngles;

    bool m_valid = true;
    bool m_closed = false;
    int m_numAnchors = 0;
    int m_numSegments = 0;

    std::vector<Vector3> m_vertices;
    std::vector<Vector3> m_tangents;     // unit, per vertex
    std::vector<Vector3> m_baseNormals;  // rotation-minimising frame before anchor angles
    std::vector<Vector3> m_normals;
    std::vector<float> m_vertexSegmentT; // segment index + parameter, for angle blending
    std::vector<float> m_cumulative;
    float m_length = 0.f;
    Bounds m_bounds;

    std::uint64_t m_updateCount = 0;
    std::shared_ptr<detail::PathListeners> m_listeners;
};

}  // namespace gecko
