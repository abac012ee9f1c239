#pragma once

#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/ui/Graphic.h"

namespace gecko {

class CreatureMeshRenderer;

// A gecko drawn inside a UI rectangle, seen from above: the posed triangles of a creature mesh
// that lives, undrawn, on an object of its own (its scale is the skin's size, its turn the
// preview's). While turning it swings gently about its resting yaw.
class GeckoPreview : public Cloneable<GeckoPreview, Graphic> {
public:
    Ref<CreatureMeshRenderer> m_mesh;
    float m_restingYaw = 0.f;        // degrees
    float m_unitsPerHeight = 1.7f;   // world units the rectangle's height shows at scale 1

    void SetTurning(bool on);
    bool IsTurning() const { return m_turning; }
    void ResetRotation();

    void Update() override;
    void DrawGraphic(RenderDevice& device, SpriteLibrary* sprites, const PixelRect& rect, float alpha,
                     float scale) override;
    const char* TypeName() const override { return "GeckoPreview"; }

private:
    bool m_turning = false;
    float m_turnTime = 0.f;
};

}  // namespace gecko
