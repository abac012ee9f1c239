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
class RenderRegistry;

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

    const char* TypeName() const override { return "Renderer"; }

    // Final: they keep the registry's list of awake renderers, which the per-frame passes walk
    // instead of every renderer of the engine.
    void OnEnable() final;
    void OnDisable() final;

protected:
    // Joins its engine's renderers (the visibility system and the scene renderer scan them).
    void OnAttach() override;

private:
    friend class VisibilitySystem;
    friend class RenderRegistry;
    bool m_isVisible = false;
    bool m_awake = false;  // in the registry's awake list
    size_t m_registryIndex = 0;
    size_t m_awakeIndex = 0;
    RenderRegistry* m_registry = nullptr;
};

// Which plane of its transform a sprite lies in.
enum class SpritePlane {
    Ground,   // local x/z: flat on the ground, seen by the top camera as it is
    Upright,  // local x/y, the common engine's sprite plane; turned 90 degrees about x it faces the top camera
};

// A flat sprite, `size` world units at scale 1, centred on the transform; the
// texture's top edge points along local +z (Ground) or +y (Upright).
class SpriteRenderer : public Renderer {
public:
    SpritePlane plane = SpritePlane::Ground;
    // Take the size from the image itself (its pixel size / pixelsPerUnit) the first time it is drawn.
    bool nativeSize = false;
    float pixelsPerUnit = 100.f;
    std::string sprite;        // sprite name, looked up by the art system
    Vector2 size{1.f, 1.f};    // world units (x, z) at scale 1
    bool flipX = false;
    bool flipY = false;

    Bounds GetBounds() const override;
    // Corner i of the sprite in its local plane: top-left, top-right, bottom-right, bottom-left.
    Vector3 LocalCorner(int i) const;
    std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<SpriteRenderer>(*this); }
    const char* TypeName() const override { return "SpriteRenderer"; }
};

}  // namespace gecko
