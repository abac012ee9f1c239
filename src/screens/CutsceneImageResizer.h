#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace gecko {

// Fits a slide picture to the screen's proportions on its first frame, then lets it grow slowly.
class CutsceneImageResizer : public Cloneable<CutsceneImageResizer> {
public:
    static constexpr float GROWTH = 0.2f;
    static constexpr float GROWTH_SECONDS = 20.f;

    float m_width = 0.f;
    float m_height = 0.f;
    Vector3 m_actualScale{1.f, 1.f, 1.f};

    void Start() override;
    void TweenScale();
    const char* TypeName() const override { return "CutsceneImageResizer"; }

    // The fitted scale for a sprite of proportion spriteWidth / spriteHeight on a screen of
    // screenWidth / screenHeight, every step rounded to 2 decimals with ties to even.
    static float FitScale(float spriteWidth, float spriteHeight, float screenWidth, float screenHeight);
    // The size an SVG sprite declares (width and height of its root element); zero when unknown.
    static Vector2 SpriteSize(const std::string& spriteName);
};

}  // namespace gecko
