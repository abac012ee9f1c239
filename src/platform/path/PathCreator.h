#pragma once

#include "platform/core/Component.h"
#include "platform/core/ResponseEvent.h"
#include "platform/path/BezierPath.h"

namespace gecko {

// The Bezier path component: a BezierPath in the local space of its object.
// World queries go through the object's transform (position, rotation, and a
// uniform scale equal to its largest world-scale component).
class PathCreator : public Behaviour {
public:
    PathCreator();
    // A copy takes the shape; listeners of pathUpdated stay with the original.
    PathCreator(const PathCreator& other);
    PathCreator& operator=(const PathCreator&) = delete;

    BezierPath& Path() { return m_path; }
    const BezierPath& Path() const { return m_path; }
    void SetPoints(std::vector<Vector3> points);  // fires pathUpdated

    float Length() const { return m_path.Length(); }
    Vector3 GetPointAtDistance(float d, EndOfPath e = EndOfPath::Loop) const;
    Vector3 GetDirectionAtDistance(float d, EndOfPath e = EndOfPath::Loop) const;
    float GetClosestDistanceAlongPath(Vector3 worldPoint) const;
    Bounds GetWorldBounds() const;
    PathSpace Space() const;

    // Fired when the points or settings change.
    VoidResponseEvent pathUpdated;

    // Names the path after its object, so bad-data lines can be traced.
    void Awake() override;
    std::unique_ptr<Component> CloneComponent() const override;
    const char* TypeName() const override { return "PathCreator"; }

private:
    void Subscribe();
    BezierPath m_path;
    PathSubscription m_subscription;
};

}  // namespace gecko
