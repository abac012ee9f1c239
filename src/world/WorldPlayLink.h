#pragma once

#include <optional>

#include "foundation/Seams.h"
#include "platform/math/Vector.h"

namespace gecko {

class GameObject;

// What the world presentation (parallax, camera follow, art culling) and the hazards
// (enemies, effects) must ask of the layers above them, one interface per layer reached.
// The scene builders register the game's answers with the registry; tests install their own
// with SetCurrent. Without either, the answers are those of an empty scene. Every answer
// copes with a scene that lacks the object concerned. What the world only announces goes
// out on WorldChannels; sound requests go out through PlaySfx.

// The story's play: the gecko and the node graph.
class WorldPlayLink : public RegistrySlot<WorldPlayLink> {
public:
    virtual ~WorldPlayLink() = default;
    // The level editor scene (LevelController.m_isLevelEditor).
    virtual bool IsLevelEditor() const { return false; }
    // First entry of the node graph's node positions (LevelController.m_nodesPosition).
    virtual std::optional<Vector3> FirstNodePosition() const { return std::nullopt; }
    // The gecko exists in the scene.
    virtual bool HasPlayer() const { return false; }
    // Number (NodeController.GetNodeIndex) of the gecko's target node; nullopt without one.
    virtual std::optional<int> PlayerTargetNodeIndex() const { return std::nullopt; }
    // Chunk index of the gecko's previous target node; nullopt without one.
    virtual std::optional<int> PlayerPreviousTargetChunkIndex() const { return std::nullopt; }
    // The gecko's target node exists and is inactive in the scene.
    virtual bool IsPlayerTargetNodeInactive() const { return false; }
    // LevelController.m_hasPlayerTransitionNode.
    virtual bool HasPlayerTransitionNode() const { return false; }
    // The gecko is on a power-charge run.
    virtual bool IsPlayerUsingPowerCharge() const { return false; }
    // Gap between a stage's end and the next stage's art (LevelsManager.m_distanceBetweenStage).
    virtual float DistanceBetweenStages() const { return 0.f; }
};

// Endless mode; the story above asks the same.
class WorldEndlessLink : public RegistrySlot<WorldEndlessLink> {
public:
    virtual ~WorldEndlessLink() = default;
    // The endless switch (EndlessModeStageManager.m_isEndlessModeEnabled).
    virtual bool IsEndlessMode() const { return false; }
    // Index of the endless generator's current chunk; 0 without one.
    virtual int CurrentChunkIndex() const { return 0; }
};

// Progression: the chosen skin.
class WorldSkinLink : public RegistrySlot<WorldSkinLink> {
public:
    virtual ~WorldSkinLink() = default;
    // The current skin's percent added to enemy speeds.
    virtual float SkinNodeSpeed() const { return 0.f; }
};

// The HUD.
class WorldHudLink : public RegistrySlot<WorldHudLink> {
public:
    virtual ~WorldHudLink() = default;
    // The HUD's coin box (m_EnergyBox of the screen controller), or null.
    virtual GameObject* CoinBox() const { return nullptr; }
};

}  // namespace gecko
