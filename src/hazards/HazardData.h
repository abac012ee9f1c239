#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector.h"

namespace gecko {

// Tag of every enemy's collider.
inline constexpr const char* ENEMY_TAG = "Enemy";

enum class ENEMY_TYPE { NONE = 0, FIRE = 1, AXE = 2, HAND = 3, SNAKES = 4, INVASIVE_PLANT_SPECIES = 5, PICKAXE = 6 };
enum class END_OF_PATH_INSTRUCTION { Loop = 0, Reverse = 1 };
enum class COLLECTIBLE_TYPE { NONE = 0, ANT = 1, TERMITE = 2, CRICKET = 3 };

// Names are compared exactly; an unknown name gives the first member.
ENEMY_TYPE ParseEnemyType(std::string_view name);
const char* EnemyTypeName(ENEMY_TYPE t);
// The name is one of ENEMY_TYPE's members.
bool IsEnemyTypeName(std::string_view name);
// The name is "Loop" or "Reverse".
bool IsEndOfPathInstructionName(std::string_view name);
END_OF_PATH_INSTRUCTION ParseEndOfPathInstruction(std::string_view name);
const char* EndOfPathInstructionName(END_OF_PATH_INSTRUCTION rule);
// Values above the last member give ANT. Negative values (never expected) give NONE.
COLLECTIBLE_TYPE CollectibleFromInt(int value);

// One curved path inside a node template.
struct PathInfo {
    int m_pathIndex = 0;
    std::vector<Vector3> m_path;                 // Bezier anchors and controls, local space
    std::vector<float> m_perAnchorNormalsAngle;  // degrees, one per anchor
    Vector3 m_pathSize = Vector3::One();         // local scale of the path object
    Vector3 m_pathRotation;                      // Euler degrees
    float m_scaleSpeed = 0.f;                    // breathing speed; 0 is off
    float m_initialScale = 1.f;
    float m_targetScale = 1.f;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_pathIndex", m_pathIndex);
        v.Field("m_path", m_path);
        v.Field("m_perAnchorNormalsAngle", m_perAnchorNormalsAngle);
        v.Field("m_pathSize", m_pathSize);
        v.Field("m_pathRotation", m_pathRotation);
        v.Field("m_scaleSpeed", m_scaleSpeed);
        v.Field("m_initialScale", m_initialScale);
        v.Field("m_targetScale", m_targetScale);
    }
};

// One enemy of a node template.
struct EnemyInfo {
    int m_enemyIndex = 0;
    std::string m_enemyType = "NONE";
    int m_selectedPath = 0;
    float m_speed = 1.f;               // units per second along the path
    float m_startDistance = 0.f;
    std::string m_endPathInstruction = "Loop";
    float m_rotationSpeed = 0.f;
    float m_initialSize = 1.f;
    float m_endSize = 1.f;
    float m_scalingSpeed = 0.f;
    float m_pulseSpeed = 0.f;
    float m_pulseDelay = 0.f;
    float m_pulseDuration = 0.f;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_enemyIndex", m_enemyIndex);
        v.Field("m_enemyType", m_enemyType);
        v.Field("m_selectedPath", m_selectedPath);
        v.Field("m_speed", m_speed);
        v.Field("m_startDistance", m_startDistance);
        v.Field("m_endPathInstruction", m_endPathInstruction);
        v.Field("m_rotationSpeed", m_rotationSpeed);
        v.Field("m_initialSize", m_initialSize);
        v.Field("m_endSize", m_endSize);
        v.Field("m_scalingSpeed", m_scalingSpeed);
        v.Field("m_pulseSpeed", m_pulseSpeed);
        v.Field("m_pulseDelay", m_pulseDelay);
        v.Field("m_pulseDuration", m_pulseDuration);
    }
};

}  // namespace gecko
