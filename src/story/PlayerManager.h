#pragma once

#include <string>

#include "platform/core/Asset.h"

namespace gecko {

// The gecko's timing values and the red hit material.
class PlayerManager : public Asset {
public:
    static constexpr const char* kTypeName = "PlayerManager";

    float m_gamePauseDuration = 0.6f;    // seconds of real time between the fatal zoom and the fall
    float m_rotateDuration = 0.4f;       // flip at the start of the fall
    float m_fallDuration = 0.8f;
    float m_redirectionSpeed = 0.3f;     // duration of every turn toward the next targets
    float m_colorChangeDuration = 0.3f;  // seconds of real time of the red hit tint
    std::string m_redgeckoMaterial = "gecko_hit_red";

    template <class V>
    void Reflect(V& v) {
        v.Field("m_gamePauseDuration", m_gamePauseDuration);
        v.Field("m_rotateDuration", m_rotateDuration);
        v.Field("m_fallDuration", m_fallDuration);
        v.Field("m_redirectionSpeed", m_redirectionSpeed);
        v.Field("m_colorChangeDuration", m_colorChangeDuration);
        v.Field("m_redgeckoMaterial", m_redgeckoMaterial);
    }

    int GetRemainingPowerCharge() const;

    // The registry's tuning, or the built-in values without a registry.
    static PlayerManager& Tuning();
    void Init() {}
};

}  // namespace gecko
