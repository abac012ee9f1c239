/*
 * Starts an endless sideways tween on art whose ParalaxEffect names a foreground layer. The layer
 * is read once, in Start, so it must be set before then.
 */
#include "world/ShimmerEffect.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "world/ParalaxEffect.h"

namespace gecko {

std::unique_ptr<Component> ShimmerEffect::CloneComponent() const {
    auto copy = std::make_unique<ShimmerEffect>(*this);
    // The member-wise copy shares the original's tween pointer; dropping it leaves the copy to
    // create its own in Start.
    copy->m_tween.reset();
    return copy;
}

void ShimmerEffect::Start() {
    ParalaxEffect* parallax = gameObject().GetComponent<ParalaxEffect>();
    if (!parallax) return;
    ENVIRONMENT_LAYER layer = parallax->GetEnvironmentLayer();
    if (layer != ENVIRONMENT_LAYER::FOREGROUND_LAYER_1 && layer != ENVIRONMENT_LAYER::FOREGROUND_LAYER_2 &&
        layer != ENVIRONMENT_LAYER::FOREGROUND_LAYER_3)
        return;
    Transform* t = &transform();
    const float startX = t->LocalPosition().x;
    auto tween = Tweens::To([t] { return t->LocalPosition().x; },
                            [t](float x) {
                                // The position is read afresh so that y and z keep whatever other
                                // code has set.
                                Vector3 p = t->LocalPosition();
                                p.x = x;
                                t->SetLocalPosition(p);
                            },
                            startX + m_distance, m_duration);
    tween->SetLink(gameObject().LifeToken());
    // Yoyo runs each second loop backwards: from x = 1 the defaults go to 1.25 in 2 seconds, then
    // back.
    tween->SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    m_tween = tween;
}

}  // namespace gecko
