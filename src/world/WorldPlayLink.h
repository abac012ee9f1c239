#pragma once

#include <optional>
#include <string>

#include "platform/math/Vector.h"

namespace gecko {

class GameObject;

// What the world presentation (parallax, camera follow, art culling) and the
// hazards (enemies, effects) read from and ask of the play in progress: the
// gecko, the node graph, the endless generator, the HUD and the sound service,
// all of which sit above them. The scene builders register the game's binding
// with the registry; tests install a subclass with SetCurrent. Without either,
// the answers are those of an empty scene. Every answer copes with a scene
// that lacks the object concerned.
class WorldPlayLink {
public:
    virtual ~WorldPlayLink() = default;

    // The endless switch (EndlessModeStageManager.m_isEndlessModeEnabled).
    virtual bool IsEndlessMode() const;
    // The level editor scene (LevelController.m_isLevelEditor).
    virtual bool IsLevelEditor() const;
    // First entry of the node graph's node positions (LevelController.m_nodesPosition).
    virtual std::optional<Vector3> FirstNodePosition() const;
    // The gecko exists in the scene.
    virtual bool HasPlayer() const;
    // Number (NodeController.GetNodeIndex) of the gecko's target node; nullopt without one.
    virtual std::optional<int> PlayerTargetNodeIndex() const;
    // Chunk index of the gecko's previous target node; nullopt without one.
    virtual std::optional<int> PlayerPreviousTargetChunkIndex() const;
    // The gecko's target node exists and is inactive in the scene.
    virtual bool IsPlayerTargetNodeInactive() const;
    // LevelController.m_hasPlayerTransitionNode.
    virtual bool HasPlayerTransitionNode() const;
    virtual void SetPlayerTransitionNode(bool value);
    // LevelController.EnableCloseNodes().
    virtual void EnableCloseNodes();
    // Index of the endless generator's current chunk; 0 without one.
    virtual int CurrentChunkIndex() const;
    // The HUD's coin box (m_EnergyBox of the screen controller), or null.
    virtual GameObject* CoinBox() const;
    // Plays a sound effect by its SFX member name.
    virtual void PlaySfx(const std::string& sfxName);
    // The gecko is on a power-charge run.
    virtual bool IsPlayerUsingPowerCharge() const;
    // The current skin's percent added to enemy speeds.
    virtual float SkinNodeSpeed() const;
    // Gap between a stage's end and the next stage's art (LevelsManager.m_distanceBetweenStage).
    virtual float DistanceBetweenStages() const;

    // The link in use: the one installed, else the registry's, else an empty scene's.
    static WorldPlayLink& Current();
    // Installs a link (null restores the game's binding). The caller keeps ownership.
    static void SetCurrent(WorldPlayLink* link);
};

}  // namespace gecko
