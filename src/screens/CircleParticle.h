#pragma once

#include "platform/core/Component.h"

namespace gecko {

// A circular effect that fades away.
class CircleParticle : public Cloneable<CircleParticle> {
public:
    static constexpr float FADE_OUT_TIME = 0.8f;

    // Tweens the alpha of the object's renderer (or UI graphic) to 0 over FADE_OUT_TIME.
    void FadeOutParticle();
    const char* TypeName() const override { return "CircleParticle"; }
};

}  // namespace gecko
