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

Vector3 SpriteRenderer::LocalCorner(int i) const {
    const float hx = size.x * 0.5f * (flipX ? -1.f : 1.f);
    const float hv = size.y * 0.5f * (flipY ? -1.f : 1.f);
    const float sx = (i == 0 || i == 3) ? -hx : hx;
    const float sv = (i < 2) ? hv : -hv;
    return plane == SpritePlane::Ground ? Vector3(sx, 0.f, sv) : Vector3(sx, sv, 0.f);
}

Bounds SpriteRenderer::GetBounds() const {
    if (!HasGameObject()) {
        Vector3 c = LocalCorner(1);
        return {{}, Vector3(std::fabs(c.x), std::fabs(c.y), std::fabs(c.z))};
    }
    const Matrix4x4& m = transform().LocalToWorld();
    Bounds b{m.MultiplyPoint(LocalCorner(0)), {}};
    for (int i = 1; i < 4; ++i) b.Encapsulate(m.MultiplyPoint(LocalCorner(i)));
    return b;
}

}  // namespace gecko
