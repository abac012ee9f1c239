#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hazards/HazardData.h"
#include "platform/math/Vector.h"

namespace gecko {

enum class STAGES { STAGE_1 = 0, STAGE_2 = 1, STAGE_3 = 2, STAGE_4 = 3 };

// Per-path enemy kind override of a stage node.
struct EnemyType {
    int m_pathIndex = 0;
    std::string m_enemyType = "NONE";

    template <class V>
    void Reflect(V& v) {
        v.Field("m_pathIndex", m_pathIndex);
        v.Field("m_enemyType", m_enemyType);
    }
};

// One node of a stage (also built in code by the endless generator).
struct Node {
    int m_index = 0;
    bool m_isLevelStart = false;
    std::string m_nodeName;            // node template name
    Vector3 m_position;                // y is replaced by the gameplay layer height
    Vector3 m_rotation;                // Euler degrees
    Vector3 m_scale = Vector3::One();
    float m_speedMultiplier = 1.f;     // negative runs enemies backwards
    std::vector<EnemyType> m_enemyTypes;
    std::vector<int> m_nextNodes;      // first entry green, second orange
    int m_collectible = 0;             // COLLECTIBLE_TYPE as a number

    template <class V>
    void Reflect(V& v) {
        v.Field("m_index", m_index);
        v.Field("m_isLevelStart", m_isLevelStart);
        v.Field("m_nodeName", m_nodeName);
        v.Field("m_position", m_position);
        v.Field("m_rotation", m_rotation);
        v.Field("m_scale", m_scale);
        v.Field("m_speedMultiplier", m_speedMultiplier);
        v.Field("m_enemyTypes", m_enemyTypes);
        v.Field("m_nextNodes", m_nextNodes);
        v.Field("m_collectible", m_collectible);
    }
};

// Root of a stage file.
struct Stage {
    int m_stageIndex = 0;  // 1-based
    std::string m_stageArtName;
    std::vector<Node> m_nodes;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_stageIndex", m_stageIndex);
        v.Field("m_stageArtName", m_stageArtName);
        v.Field("m_nodes", m_nodes);
    }

    // A node speed multiplier of 0 would freeze every enemy of the node: it becomes 1. Each
    // replacement as "<pointer>: <why>".
    std::vector<std::string> KeepSafeValues();
};


// Root of a node template file.
struct NodeStruct {
    std::vector<PathInfo> m_paths;
    std::vector<EnemyInfo> m_enemies;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_paths", m_paths);
        v.Field("m_enemies", m_enemies);
    }
};

// In memory only: one per template file.
struct NodeInfo {
    std::string m_nodeName;
    std::string m_file;  // where it was read from, for messages
    NodeStruct m_nodesStruct;
};

// The enemy kind of one template enemy on a stage node: the node's per-path
// override when it names a kind, else the template's own.
ENEMY_TYPE ResolveEnemyType(const Node& node, const EnemyInfo& enemy);

}  // namespace gecko
