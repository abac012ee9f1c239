/*
 * Turns the designer's looks into a table of enemy templates and picks facts about enemy kinds.
 * BuildTable checks each row of m_enemyLooks and stores a template from MakeEnemyTemplate, whose
 * build function later assembles the sprite, trigger collider, trail and controller on a game
 * object. GetEnemy searches that table, so it finds nothing until BuildTable has run. The fact
 * lookups read m_randomFactsList and the remembered last fact, independently of the table.
 */
#include "hazards/EnemiesManager.h"

#include "platform/core/Format.h"

#include "hazards/EnemyController.h"
#include "hazards/TrailRenderer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/scene/Renderer.h"

namespace gecko {

std::vector<EnemyLook> EnemiesManager::DefaultLooks() {
    std::vector<EnemyLook> out;
    for (ENEMY_TYPE t : {ENEMY_TYPE::FIRE, ENEMY_TYPE::AXE, ENEMY_TYPE::HAND, ENEMY_TYPE::SNAKES,
                         ENEMY_TYPE::INVASIVE_PLANT_SPECIES, ENEMY_TYPE::PICKAXE}) {
        EnemyLook l;
        l.m_enemyType = EnemyTypeName(t);
        std::string s = std::string("enemy_") + EnemyTypeName(t);
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values. INVASIVE_PLANT_SPECIES ends up as "enemy_invasive_plant_species".
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        l.m_sprite = s;
        out.push_back(l);
    }
    return out;
}

void EnemiesManager::BuildTable(const std::string& sourceFile) {
    m_enemies.clear();
    for (size_t i = 0; i < m_enemyLooks.size(); ++i) {
        // Taken by reference because a bad radius is corrected in m_enemyLooks itself, not just in
        // the template. The range test is negated so that NaN fails it too: 0, 1.5 and NaN all
        // become 0.28.
        EnemyLook& look = m_enemyLooks[i];
        // Past these the enemy either never touches the gecko or touches it from anywhere on the node.
        if (!(look.m_colliderRadius > 0.f && look.m_colliderRadius <= MAX_COLLIDER_RADIUS)) {
            Log::Error(sourceFile + ": /m_enemyLooks/" + std::to_string(i) + "/m_colliderRadius: collider radius " +
                       FormatFloatShortest(look.m_colliderRadius) + " is not above 0 and at most " +
                       FormatFloatShortest(MAX_COLLIDER_RADIUS) + "; using " + FormatFloatShortest(EnemyLook{}.m_colliderRadius));
            look.m_colliderRadius = EnemyLook{}.m_colliderRadius;
        }
        ENEMY_TYPE t = ParseEnemyType(look.m_enemyType);
        // ParseEnemyType gives NONE both for the name "NONE" and for an unknown name, so the text
        // is compared to tell them apart. A row really named "NONE" is kept.
        if (t == ENEMY_TYPE::NONE && look.m_enemyType != "NONE") {
            Log::Error(sourceFile + ": unknown enemy kind '" + look.m_enemyType + "'; row skipped");
            continue;
        }
        m_enemies.push_back({t, MakeEnemyTemplate(t, look)});
    }
}

std::vector<ENEMY_TYPE> EnemiesManager::GetEnemyList() const {
    return {ENEMY_TYPE::NONE, ENEMY_TYPE::FIRE, ENEMY_TYPE::AXE, ENEMY_TYPE::HAND, ENEMY_TYPE::SNAKES,
            ENEMY_TYPE::INVASIVE_PLANT_SPECIES, ENEMY_TYPE::PICKAXE};
}

// The first matching row wins, so a later duplicate is never returned. The pointer refers into
// m_enemies and dangles once BuildTable runs again.
const Enemy* EnemiesManager::GetEnemy(ENEMY_TYPE type) const {
    for (const Enemy& e : m_enemies)
        if (e.m_enemyType == type) return &e;
    return nullptr;
}

const RandomFact* EnemiesManager::GetRandomFact(ENEMY_TYPE type) const {
    for (const RandomFact& f : m_randomFactsList)
        if (f.m_enemyType == type) return &f;
    return nullptr;
}

const RandomFact* EnemiesManager::GetRandomFactDiffFrom(ENEMY_TYPE type) {
    std::string lastText = m_lastRandomFact.Get();
    // With no remembered fact there is no draw: the first record of another kind is returned.
    if (lastText.empty()) {
        for (const RandomFact& f : m_randomFactsList)
            if (f.m_enemyType != type) return &f;
        return nullptr;
    }
    ENEMY_TYPE last = ParseEnemyType(lastText);
    // Draw only among the records that qualify, so the draw always ends.
    std::vector<const RandomFact*> candidates;
    for (const RandomFact& f : m_randomFactsList)
        if (f.m_enemyType != type && f.m_enemyType != last) candidates.push_back(&f);
    // Happens when the list holds nothing beyond the given and the last kind, say just FIRE and
    // AXE. The given kind's own record is then returned, or null if it has none.
    if (candidates.empty()) return GetRandomFact(type);
    return candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
}

void EnemiesManager::ResetRandomFactAndEnemy() {
    m_lastEnemyKilledPlayer.Set("");
    m_lastRandomFact.Set("");
}

Template MakeEnemyTemplate(ENEMY_TYPE type, const EnemyLook& look) {
    Template t;
    t.name = std::string("Enemy_") + EnemyTypeName(type);
    // Captures type and look by value, so the template stays usable after the looks are changed or
    // destroyed.
    t.build = [type, look](GameObject& root) {
        root.SetTag(ENEMY_TAG);
        auto& sprite = root.AddComponent<SpriteRenderer>();
        sprite.sprite = look.m_sprite;
        sprite.size = {look.m_spriteSize, look.m_spriteSize};
        sprite.sortingLayerName = "MIDDLEGROUND_LAYER_1";
        sprite.sortingOrder = 10;
        auto& col = root.AddComponent<SphereCollider>();
        col.radius = look.m_colliderRadius;
        col.isTrigger = true;
        auto& trail = root.AddComponent<TrailRenderer>();
        // Starts disabled; EnemyController::FlyOff turns it on when the player is using a power
        // charge.
        trail.SetEnabled(false);
        auto& ec = root.AddComponent<EnemyController>();
        ec.m_enemy.m_enemyType = type;
        ec.m_sphereCollider = &col;
        ec.m_spriteRenderer = &sprite;
        ec.m_trailRenderer = &trail;
    };
    return t;
}

}  // namespace gecko
