#include "screens/CircleParticle.h"

#include <memory>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/scene/Renderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Graphic.h"

namespace gecko {

namespace {
// Not a template over the drawable: the tint is reached by name, and renames must see it.
void FadeAlpha(Color& color, std::weak_ptr<const void> owner) {
    Tweens::To([&color] { return color.a; }, [&color](float a) { color.a = a; }, 0.f, CircleParticle::FADE_OUT_TIME)
        ->SetLink(std::move(owner));
}
}  // namespace

void CircleParticle::FadeOutParticle() {
    if (Renderer* r = gameObject().GetComponent<Renderer>()) {
        FadeAlpha(r->color, r->LifeToken());
        return;
    }
    if (Graphic* g = gameObject().GetComponent<Graphic>()) {
        FadeAlpha(g->color, g->LifeToken());
        return;
    }
    Log::Warning("CircleParticle on '" + gameObject().Name() + "' has no renderer to fade");
}

}  // namespace gecko
