/*
 * Supplies the default bug kinds, look-ups over the configured ones and the recipe for a bug's
 * visual. BuildTemplates turns each kind's sprite names into templates, so it must run again after
 * m_collectibles changes. Every object built from a recipe carries a BugController, which picks
 * its heading in Start.
 */
#include "hazards/CollectiblesManager.h"

#include "hazards/BugController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/scene/Renderer.h"

namespace gecko {

COLLECTIBLE_TYPE CollectiblesManager::GetRandomCollectible() const {
    auto list = GetCollectiblesList();
    // The list starts with NONE, so a draw of 0 yields no bug kind.
    return list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
}

const CollectibleSO* CollectiblesManager::Find(COLLECTIBLE_TYPE type) const {
    for (const CollectibleSO& c : m_collectibles)
        if (c.m_collectibleType == type) return &c;
    return nullptr;
}

std::vector<CollectibleSO> CollectiblesManager::DefaultCollectibles() {
    std::vector<CollectibleSO> out(3);
    out[0].m_displayName = "Ant";
    out[0].m_collectibleType = COLLECTIBLE_TYPE::ANT;
    out[0].m_value = 5;
    out[0].m_variantSprites = {"bug_ant_1", "bug_ant_2", "bug_ant_3"};
    out[1].m_displayName = "Termite";
    out[1].m_collectibleType = COLLECTIBLE_TYPE::TERMITE;
    out[1].m_value = 10;
    out[1].m_variantSprites = {"bug_termite_1", "bug_termite_2"};
    out[2].m_displayName = "Cricket";
    out[2].m_collectibleType = COLLECTIBLE_TYPE::CRICKET;
    out[2].m_value = 20;
    out[2].m_variantSprites = {"bug_cricket_1", "bug_cricket_2"};
    return out;
}

void CollectiblesManager::BuildTemplates() {
    for (CollectibleSO& c : m_collectibles) {
        // Clearing first makes a second call rebuild the templates instead of appending
        // duplicates.
        c.m_templateVariants.clear();
        for (const std::string& s : c.m_variantSprites) c.m_templateVariants.push_back(MakeBugTemplate(s));
    }
}

Template MakeBugTemplate(const std::string& sprite) {
    Template t;
    t.name = sprite;
    // Captures the name by value, since the recipe may run after the caller's string is gone.
    t.build = [sprite](GameObject& root) {
        auto& r = root.AddComponent<SpriteRenderer>();
        r.sprite = sprite;
        r.size = {0.64f, 0.64f};
        r.sortingLayerName = "MIDDLEGROUND_LAYER_1";
        r.sortingOrder = 5;
        root.transform().SetLocalPosition({0.f, 0.05f, 0.f});
        root.AddComponent<BugController>();
    };
    return t;
}

void BugController::Start() {
    Vector3 e = transform().EulerAngles();
    // Replaces only y, with an angle between -30 and 30 degrees; x and z stay as placed.
    e.y = Random::Range(-MAX_ROTATION_ANGLE, MAX_ROTATION_ANGLE);
    transform().SetEulerAngles(e);
}

}  // namespace gecko
