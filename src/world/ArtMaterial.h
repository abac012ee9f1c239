#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace gecko {

// What a sprite is drawn with beyond its image: a named shader with float
// parameters ("_WindSpeed" makes it sway) and whether it casts a shadow.
struct Material {
    std::string m_name;
    bool m_castsShadow = false;
    std::map<std::string, float> m_floats;

    void SetFloat(const std::string& key, float value) { m_floats[key] = value; }
    float GetFloat(const std::string& key) const {
        auto it = m_floats.find(key);
        return it == m_floats.end() ? 0.f : it->second;
    }
    bool HasFloat(const std::string& key) const { return m_floats.count(key) != 0; }
};
using MaterialRef = std::shared_ptr<Material>;

// The material slot of a sprite renderer on the same object; the scene
// renderer reads it (shadow, wind sway). Clones share the material, as
// sprites sharing one material do; give an object its own copy to change it.
class SpriteMaterial : public Cloneable<SpriteMaterial> {
public:
    MaterialRef material;

    // The wind sway speed the renderer animates with; 0 when still.
    float WindSpeed() const { return material ? material->GetFloat("_WindSpeed") : 0.f; }
    bool CastsShadow() const { return material && material->m_castsShadow; }
    const char* TypeName() const override { return "SpriteMaterial"; }
};

}  // namespace gecko
