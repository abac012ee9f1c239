/*
 * Picks the enemy kind for a stage node and replaces zero speed multipliers in stage data.
 */
#include "story/LevelData.h"

namespace gecko {
ENEMY_TYPE ResolveEnemyType(const Node& node, const EnemyInfo& enemy) {
    if (!node.m_enemyTypes.empty()) {
        for (const EnemyType& e : node.m_enemyTypes) {
            if (e.m_pathIndex != enemy.m_selectedPath) continue;
            ENEMY_TYPE t = ParseEnemyType(e.m_enemyType);
            // A match that parses to NONE falls back to the template's own kind, even if a later
            // entry for the same path names a real one.
            if (t != ENEMY_TYPE::NONE) return t;
            break;  // the first entry for the path decides
        }
    }
    return ParseEnemyType(enemy.m_enemyType);
}

std::vector<std::string> Stage::KeepSafeValues() {
    std::vector<std::string> out;
    // The test is exact: 0.001 and negative multipliers are kept.
    for (size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].m_speedMultiplier == 0.f) {
            out.push_back("/m_nodes/" + std::to_string(i) +
                          "/m_speedMultiplier: speed multiplier 0 would stop every enemy of the node; using 1");
            m_nodes[i].m_speedMultiplier = 1.f;
        }
    return out;
}

}  // namespace gecko
