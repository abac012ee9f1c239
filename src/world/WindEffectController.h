#pragma once

#include "platform/core/Component.h"
#include "world/ArtMaterial.h"

namespace gecko {

// Gives an art sprite a swaying wind material on its first frame when the
// art's data says it is affected by wind.
class WindEffectController : public Cloneable<WindEffectController> {
public:
    static constexpr float WIND_SPEED = 0.35f;  // "_WindSpeed" of the wind material copy

    MaterialRef m_windEffectMaterial;  // wind shader material (designer data)
    MaterialRef m_defaultMaterial;     // the sprite's material before the change
    bool m_isAffectedByWind = false;   // set by art placement

    bool IsAffectedByWind() const { return m_isAffectedByWind; }
    void SetWindEffect(bool value) { m_isAffectedByWind = value; }
    void SetDefaultMat(MaterialRef material) { m_defaultMaterial = std::move(material); }

    void Start() override;
    const char* TypeName() const override { return "WindEffectController"; }
};

}  // namespace gecko
