#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vector.h"

namespace gecko {

// Something drawn in the world. Its world bounds drive the became-visible /
// became-invisible notifications (VisibilitySystem), delivered to every
// behaviour of the renderer's object.
class Renderer : public Behaviour {
public:
    Renderer();
    Renderer(const Renderer& other);
    Renderer& operator=(const Renderer& other);
    ~Renderer() override;

    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    Color color = Color::White();  // tint

    virtual Bounds GetBounds() const;  // world
    bool IsVisible() const { return m_isVisible; }

    // Every renderer alive in the process (the visibility system scans it).
    static const std::vector<Renderer*>& All();

    const char* TypeName() const override { return "Renderer"; }

private:
    friend class VisibilitySystem;
    bool m_isVisible = false;
    size_t m_registryIndex = 0;
};

// A flat sprite lying in the x/z plane of its transform (seen from the top
// camera), `size` world units at scale 1, centred on the transform.
class SpriteRenderer : public Renderer {
public:
    std::string sprite;        // sprite name, looked up by the art system
    Vector2 size{1.f, 1.f};    // world units (x, z) at scale 1
    bool flipX = false;
    bool flipY = false;

    Bounds GetBounds() const override;
    std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<SpriteRenderer>(*this); }
    const char* TypeName() const override { return "SpriteRenderer"; }
};

}  // namespace gecko
