#pragma once

#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "hazards/HazardData.h"
#include "platform/core/Template.h"

namespace gecko {

// One bug kind: its value and look-alike templates.
struct CollectibleSO {
    std::string m_displayName;
    COLLECTIBLE_TYPE m_collectibleType = COLLECTIBLE_TYPE::NONE;
    float m_value = 0.f;                       // coins before the skin's multiplier
    std::vector<std::string> m_variantSprites; // designer data: one template per sprite
    std::vector<Template> m_templateVariants;  // built from m_variantSprites

    template <class V>
    void Reflect(V& v) {
        v.Field("m_displayName", m_displayName);
        v.Field("m_collectibleType", m_collectibleType);
        v.Field("m_value", m_value);
        v.Field("m_variantSprites", m_variantSprites);
    }
};

// The bug kinds and the look-ups on them.
class CollectiblesManager : public Asset {
public:
    static constexpr const char* kTypeName = "CollectiblesManager";

    std::vector<CollectibleSO> m_collectibles;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_collectibles", m_collectibles);
    }

    // Ants, termites and crickets with the game's sprites, used when no configuration is given.
    static std::vector<CollectibleSO> DefaultCollectibles();
    // Builds each kind's templates from its sprite names.
    void BuildTemplates();

    std::vector<COLLECTIBLE_TYPE> GetCollectiblesList() const {
        return {COLLECTIBLE_TYPE::NONE, COLLECTIBLE_TYPE::ANT, COLLECTIBLE_TYPE::TERMITE, COLLECTIBLE_TYPE::CRICKET};
    }
    COLLECTIBLE_TYPE GetCollectible(int index) const { return CollectibleFromInt(index); }
    COLLECTIBLE_TYPE GetRandomCollectible() const;
    // First definition of that kind, or null.
    const CollectibleSO* Find(COLLECTIBLE_TYPE type) const;
};

// Template recipe of a bug visual (sprite + random heading).
Template MakeBugTemplate(const std::string& sprite);

}  // namespace gecko
