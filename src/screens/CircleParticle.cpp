/*
 * Fades the owning object out by tweening the alpha of its Renderer, or of its Graphic when it has
 * no Renderer; with neither, a warning is logged and nothing else happens.
 */
#include "screens/CircleParticle.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/scene/Renderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Graphic.h"

namespace gecko {

namespace {
template <class T>
void FadeAlpha(T& target) {
    // Both lambdas hold the target by reference, so the tween is linked to the target's own life
    // token.
    Tweens::To([&target] { return target.color.a; }, [&target](float a) { target.color.a = a; }, 0.f,
               CircleParticle::FADE_OUT_TIME)
        ->SetLink(target.LifeToken());
}
}  // namespace

void CircleParticle::FadeOutParticle() {
    if (Renderer* r = gameObject().GetComponent<Renderer>()) {
        FadeAlpha(*r);
        return;
    }
    if (Graphic* g = gameObject().GetComponent<Graphic>()) {
        FadeAlpha(*g);
        return;
    }
    Log::Warning("CircleParticle on '" + gameObject().Name() + "' has no renderer to fade");
}

}  // namespace gecko
