/*
 * Places a Bezier path in the world through its object's transform and relays the path's change
 * notifications. Each world query builds a fresh PathSpace and hands it to m_path, so moving the
 * object needs no cache update here. Edits to m_path reach pathUpdated through the subscription
 * that both constructors make.
 */
#include "platform/path/PathCreator.h"

#include "platform/core/GameObject.h"

namespace gecko {

PathCreator::PathCreator() { Subscribe(); }

// The copy needs its own subscription, since the callback captures `this` and must fire the copy's
// event.
PathCreator::PathCreator(const PathCreator& other) : Behaviour(other), m_path(other.m_path) { Subscribe(); }

void PathCreator::Subscribe() {
    // The component lives on the heap and never moves, so `this` stays valid
    // for as long as the subscription (dropped with the component).
    m_subscription = m_path.OnPathUpdated([this] { pathUpdated.Invoke(); });
}

void PathCreator::SetPoints(std::vector<Vector3> points) { m_path.SetPoints(std::move(points)); }

PathSpace PathCreator::Space() const {
    if (!HasGameObject()) return {};
    const Transform& t = transform();
    return PathSpace::FromWorld(t.Position(), t.Rotation(), t.LossyScale());
}

Vector3 PathCreator::GetPointAtDistance(float d, EndOfPath e) const { return m_path.GetPointAtDistance(d, e, Space()); }

Vector3 PathCreator::GetDirectionAtDistance(float d, EndOfPath e) const {
    return m_path.GetDirectionAtDistance(d, e, Space());
}

float PathCreator::GetClosestDistanceAlongPath(Vector3 worldPoint) const {
    return m_path.GetClosestDistanceAlongPath(worldPoint, Space());
}

Bounds PathCreator::GetWorldBounds() const { return m_path.GetBounds(Space()); }

void PathCreator::Awake() {
    if (!m_subscription.Active()) Subscribe();
    // A name set before Awake is kept.
    if (m_path.Name().empty()) m_path.SetName(gameObject().Name());
}

std::unique_ptr<Component> PathCreator::CloneComponent() const { return std::make_unique<PathCreator>(*this); }

}  // namespace gecko
