/*
 * Resolves an enemy's kind by scanning the node's override list for the enemy's selected path,
 * falling back to the template when that yields no kind.
 */
#include "story/LevelData.h"

namespace gecko {
ENEMY_TYPE ResolveEnemyType(const Node& node, const EnemyInfo& enemy) {
    if (!node.m_enemyTypes.empty()) {
        for (const EnemyType& e : node.m_enemyTypes) {
            if (e.m_pathIndex != enemy.m_selectedPath) continue;
            ENEMY_TYPE t = ParseEnemyType(e.m_enemyType);
            if (t != ENEMY_TYPE::NONE) return t;
            break;  // the first entry for the path decides
        }
    }
    // Also reached when the path's entry parses to NONE.
    return ParseEnemyType(enemy.m_enemyType);
}

}  // namespace gecko
