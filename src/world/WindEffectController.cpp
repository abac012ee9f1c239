#include "world/WindEffectController.h"

#include "platform/core/GameObject.h"

namespace gecko {

void WindEffectController::Start() {
    SpriteMaterial* slot = gameObject().GetComponent<SpriteMaterial>();
    m_defaultMaterial = slot ? slot->material : nullptr;
    if (!m_isAffectedByWind) return;
    if (!slot) slot = &gameObject().AddComponent<SpriteMaterial>();
    // Each swaying sprite gets its own copy, so tuning one never moves the others.
    auto windy = std::make_shared<Material>(m_windEffectMaterial ? *m_windEffectMaterial : Material{"Wind", false, {}});
    windy->SetFloat("_WindSpeed", WIND_SPEED);
    slot->material = std::move(windy);
}

}  // namespace gecko
