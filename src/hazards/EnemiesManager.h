#pragma once

#include <string>
#include <vector>

#include "foundation/PersistentMember.h"
#include "platform/core/Asset.h"
#include "hazards/HazardData.h"
#include "platform/core/Template.h"

namespace gecko {

// One row of the enemy type table.
struct Enemy {
    ENEMY_TYPE m_enemyType = ENEMY_TYPE::NONE;
    Template m_enemyTemplate;  // carries an EnemyController
};

// Designer data of one enemy kind's look.
struct EnemyLook {
    std::string m_enemyType = "NONE";  // member name
    std::string m_sprite;              // sprite name
    float m_colliderRadius = 0.28f;    // world units at scale 1
    float m_spriteSize = 0.9f;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_enemyType", m_enemyType);
        v.Field("m_sprite", m_sprite);
        v.Field("m_colliderRadius", m_colliderRadius);
        v.Field("m_spriteSize", m_spriteSize);
    }
};

// The facts about one enemy kind shown on the level-fail screen; each fact is a
// localisation key, one drawn at random each time a card is filled.
struct RandomFact {
    ENEMY_TYPE m_enemyType = ENEMY_TYPE::NONE;
    std::string m_enemySprite;  // sprite name
    std::vector<std::string> m_facts;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_enemyType", m_enemyType);
        v.Field("m_enemySprite", m_enemySprite);
        v.Field("m_facts", m_facts);
    }
};

// The enemy type table, fly-off settings, speed of the nodes ahead and facts.
class EnemiesManager : public Asset {
public:
    static constexpr const char* kTypeName = "EnemiesManager";
    static constexpr const char* LAST_ENEMY_KILLED_PLAYER = "LAST_ENEMY_KILLED_PLAYER";
    static constexpr const char* LAST_RANDOM_FACT = "LAST_RANDOM_FACT";
    // World units. The shipped radius is 0.28 and paths reach 1.4 from the node centre: past 1 an
    // enemy's touch covers most of the node.
    static constexpr float MAX_COLLIDER_RADIUS = 1.f;

    std::vector<Enemy> m_enemies;
    std::vector<EnemyLook> m_enemyLooks;  // builds m_enemies
    std::vector<RandomFact> m_randomFactsList;
    float m_minDuration = 0.4f;
    float m_maxDuration = 0.7f;
    float m_minDistance = 2.f;
    float m_maxDistance = 4.f;
    float m_fadeDuration = 0.3f;
    float m_futureEnemiesSpeed = 1.f;
    PersistentString m_lastEnemyKilledPlayer{LAST_ENEMY_KILLED_PLAYER, ""};
    PersistentString m_lastRandomFact{LAST_RANDOM_FACT, ""};

    template <class V>
    void Reflect(V& v) {
        v.Field("m_enemyLooks", m_enemyLooks);
        v.Field("m_randomFactsList", m_randomFactsList);
        v.Field("m_minDuration", m_minDuration);
        v.Field("m_maxDuration", m_maxDuration);
        v.Field("m_minDistance", m_minDistance);
        v.Field("m_maxDistance", m_maxDistance);
        v.Field("m_fadeDuration", m_fadeDuration);
        v.Field("m_futureEnemiesSpeed", m_futureEnemiesSpeed);
    }

    // One look per kind with the game's sprites ("enemy_fire"...).
    static std::vector<EnemyLook> DefaultLooks();
    // Rebuilds the type table from the looks; unknown kind names are logged and skipped.
    void BuildTable(const std::string& sourceFile);

    std::vector<ENEMY_TYPE> GetEnemyList() const;
    ENEMY_TYPE GetEnemyType(const std::string& name) const { return ParseEnemyType(name); }
    const Enemy* GetEnemy(ENEMY_TYPE type) const;
    const Enemy* GetEnemy(int type) const { return GetEnemy(static_cast<ENEMY_TYPE>(type)); }
    const RandomFact* GetRandomFact(ENEMY_TYPE type) const;
    const RandomFact* GetRandomFactDiffFrom(ENEMY_TYPE type);
    const std::vector<RandomFact>& GetRandomFacts() const { return m_randomFactsList; }
    void ResetRandomFactAndEnemy();
};

// Template recipe of an enemy of one kind.
Template MakeEnemyTemplate(ENEMY_TYPE type, const EnemyLook& look);

}  // namespace gecko
