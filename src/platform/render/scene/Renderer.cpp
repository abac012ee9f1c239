/*
 * Ties renderers to their engine's registry and computes world bounds. Attaching adds the renderer
 * to the registry, enabling and disabling update the awake list, and destruction takes it out of
 * both.
 */
#include "platform/render/scene/Renderer.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/scene/RenderRegistry.h"

namespace gecko {
Renderer::Renderer() = default;

// A copy has not been seen by any camera yet, and joins a registry once attached.
Renderer::Renderer(const Renderer& other)
    : Behaviour(other), sortingLayerName(other.sortingLayerName), sortingOrder(other.sortingOrder), color(other.color) {}

// Only the look is assigned. The registry link, slots and visibility describe this object's own
// place in the lists and must not be overwritten.
Renderer& Renderer::operator=(const Renderer& other) {
    sortingLayerName = other.sortingLayerName;
    sortingOrder = other.sortingOrder;
    color = other.color;
    return *this;
}

Renderer::~Renderer() {
    // The registry holds plain pointers, so a renderer has to leave before its memory goes.
    if (m_registry) m_registry->Remove(*this);
}

void Renderer::OnAttach() {
    m_registry = &gameObject().GetEngine().Renderers();
    m_registry->Add(*this);
}

void Renderer::OnEnable() {
    if (m_registry) m_registry->Wake(*this);
}

void Renderer::OnDisable() {
    if (m_registry) m_registry->Rest(*this);
}

Bounds Renderer::GetBounds() const {
    if (!HasGameObject()) return {};
    return {transform().Position(), Vector3::Zero()};
}

Vector3 SpriteRenderer::LocalCorner(int i) const {
    // A flip negates the half size, so corners trade places but keep their index: with size.x 2,
    // corner 0 moves from x -1 to x 1 and the image is mirrored.
    const float hx = size.x * 0.5f * (flipX ? -1.f : 1.f);
    const float hv = size.y * 0.5f * (flipY ? -1.f : 1.f);
    const float sx = (i == 0 || i == 3) ? -hx : hx;
    const float sv = (i < 2) ? hv : -hv;
    return plane == SpritePlane::Ground ? Vector3(sx, 0.f, sv) : Vector3(sx, sv, 0.f);
}

Bounds SpriteRenderer::GetBounds() const {
    if (!HasGameObject()) {
        Vector3 c = LocalCorner(1);
        // Without an object the box is centred on the origin in local space; flips can make the
        // corner negative, hence the absolute values.
        return {{}, Vector3(std::fabs(c.x), std::fabs(c.y), std::fabs(c.z))};
    }
    const Matrix4x4& m = transform().LocalToWorld();
    Bounds b{m.MultiplyPoint(LocalCorner(0)), {}};
    // Taking in all four transformed corners keeps the box around a rotated sprite.
    for (int i = 1; i < 4; ++i) b.Encapsulate(m.MultiplyPoint(LocalCorner(i)));
    return b;
}

}  // namespace gecko
