#include "platform/render/scene/Renderer.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace gecko {
namespace {

std::vector<Renderer*>& Registry() {
    static auto* list = new std::vector<Renderer*>();
    return *list;
}

}  // namespace

Renderer::Renderer() {
    m_registryIndex = Registry().size();
    Registry().push_back(this);
}

Renderer::Renderer(const Renderer& other)
    : Behaviour(other), sortingLayerName(other.sortingLayerName), sortingOrder(other.sortingOrder), color(other.color) {
    // A copy has not been seen by any camera yet.
    m_registryIndex = Registry().size();
    Registry().push_back(this);
}

Renderer& Renderer::operator=(const Renderer& other) {
    sortingLayerName = other.sortingLayerName;
    sortingOrder = other.sortingOrder;
    color = other.color;
    return *this;
}

Renderer::~Renderer() {
    auto& list = Registry();
    if (m_registryIndex < list.size() && list[m_registryIndex] == this) {
        list[m_registryIndex] = list.back();
        list[m_registryIndex]->m_registryIndex = m_registryIndex;
        list.pop_back();
    }
}

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

Bounds Renderer::GetBounds() const {
    if (!HasGameObject()) return {};
    return {transform().Position(), Vector3::Zero()};
}

Bounds SpriteRenderer::GetBounds() const {
    if (!HasGameObject()) return {{}, Vector3(std::fabs(size.x) * 0.5f, 0.f, std::fabs(size.y) * 0.5f)};
    const Matrix4x4& m = transform().LocalToWorld();
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    Bounds b{m.MultiplyPoint(Vector3(-hx, 0.f, -hz)), {}};
    b.Encapsulate(m.MultiplyPoint(Vector3(hx, 0.f, -hz)));
    b.Encapsulate(m.MultiplyPoint(Vector3(-hx, 0.f, hz)));
    b.Encapsulate(m.MultiplyPoint(Vector3(hx, 0.f, hz)));
    return b;
}

}  // namespace gecko
