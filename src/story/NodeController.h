/*
 * Keeps one node's course data beside references to its scene objects, mostly behind thin
 * accessors. Links take two forms: next-node numbers, which are plain data, and target pointers,
 * which SetTargetRing stores for code that walks the course. GetTargets and GetNextNodeIndexes
 * treat a missing list differently: the first returns null, the second an empty list. The
 * visibility flag follows engine callbacks, while the disabled flag is set by a direct call.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/math/Vector.h"
#include "story/LevelData.h"

namespace gecko {

// Forward declarations are enough because the header uses these types at most through Ref or a
// pointer. A source file that touches their members must include their headers.
class FeedbackSequence;
class PathCreator;
class EnemyController;
class SpriteRenderer;
class TextLabel;

// One platform the gecko can land on: its paths and enemies, its bug, its
// level label, its links to the nodes ahead and its feedback.
class NodeController : public Cloneable<NodeController> {
public:
    // The pointers are plain and keep no node alive, so relink or drop them before a target is
    // destroyed. A list that is set but empty still makes GetTargets return non-null, so test for
    // null and then for empty.
    std::optional<std::vector<NodeController*>> m_targetRings;  // none until linked
    // Starts false, so a node reads as not visible until the engine first reports it through
    // OnBecameVisible.
    bool m_isNodeVisible = false;
    Ref<GameObject> m_collectibleObj;
    Ref<FeedbackSequence> m_nodeFeedbackPlayer;
    Ref<FeedbackSequence> m_disableNodeFeedbackPlayer;
    Ref<FeedbackSequence> m_nodeFadeOutFeedbackPlayer;
    Ref<FeedbackSequence> m_rippleEffect;
    Ref<GameObject> m_pathsContainer;
    Ref<GameObject> m_enemiesContainer;
    int m_nodeIndex = 0;
    bool m_isLevelStart = false;
    Ref<GameObject> m_levelNumberContainer;
    Ref<TextLabel> m_levelNumberText;
    Ref<GameObject> m_nodeIndexContainer;
    Ref<GameObject> m_nextNodeIndexContainer;
    Ref<GameObject> m_collectibleOutline;
    std::optional<std::vector<int>> m_nextNodesIndex;
    COLLECTIBLE_TYPE m_collectible = COLLECTIBLE_TYPE::NONE;
    bool m_isNodeDisabled = false;
    Ref<GameObject> m_node;  // the node's sprite
    float m_speedMultiplier = 1.f;
    std::optional<std::vector<EnemyType>> m_enemyTypes;
    Ref<GameObject> m_endlessModeUI;
    int m_chunkIndex = 0;

    // Linking and state
    void SetTargetRing(const std::vector<NodeController*>& targets) { m_targetRings = targets; }
    // Null when the node has no targets (not linked, or a stage's last node).
    const std::vector<NodeController*>* GetTargets() const { return m_targetRings ? &*m_targetRings : nullptr; }
    bool IsNodeVisible() const { return m_isNodeVisible; }
    // The list becomes present even when v is empty. Taking it by value lets a caller move its
    // vector in and avoid a copy.
    void SetNextNodeIndexes(std::vector<int> v) { m_nextNodesIndex = std::move(v); }
    // Empty when the list is absent.
    const std::vector<int>& GetNextNodeIndexes() const;
    void AddNextNodeIndex(int v);
    void RemoveNextNodeIndexes(int v);
    bool IsLevelStart() const { return m_isLevelStart; }
    void SetLevelStart(bool v);
    int GetNodeIndex() const { return m_nodeIndex; }
    void SetNodeIndex(int v);
    void SetNumberText(const std::string& text);
    void ToggleLevelText(bool show);
    std::string GetNumberText() const;
    bool IsNodeDisabled() const { return m_isNodeDisabled; }
    // Sets the flag and nothing else: a caller that also wants the disable feedback or the fade
    // must request it separately.
    void DisableNode() { m_isNodeDisabled = true; }
    void SetSpeedMultiplier(float v) { m_speedMultiplier = v; }
    float GetSpeedMultiplier() const { return m_speedMultiplier; }
    GameObject* GetNode() const { return m_node.Get(); }
    GameObject* GetPathsContainer() const { return m_pathsContainer.Get(); }
    GameObject* GetEnemiesContainer() const { return m_enemiesContainer.Get(); }
    PathCreator* GetPath(int index) const;
    int GetChunkIndex() const { return m_chunkIndex; }

    // Enemies
    std::vector<EnemyController*> GetEnemies() const;
    // The player calls this on landing after an ordinary run, but at the start of a run made with
    // a power charge.
    void ClearEnemies();
    void InitEnemiesStartDist();
    void InitEnemiesPulseSpeed();
    void SetEnemiesSpeed(float v);
    void InitEnemiesSpeed();
    void ToggleNodeCollider(bool enabled);
    void InitEnemiesColor();
    // Zero here makes the player's power charge fall back to an ordinary move, with no charge
    // used.
    int GetNumberOfEnemies() const;
    void SetEnemyType(const std::optional<std::vector<EnemyType>>& types);
    void InitEnemyTypes();
    void SetEnemyTypeOnPath(int _pathIndex, const std::string& _enemyType);
    ENEMY_TYPE GetEnemyType(int _pathIndex);
    const std::vector<EnemyType>& GetEnemyTypes();

    // Collectible
    void SetCollectible(COLLECTIBLE_TYPE c);
    void ToggleCollectible(COLLECTIBLE_TYPE c);
    void ResetCollectibles();
    void AddCollectible(const std::vector<Template>& variants);
    COLLECTIBLE_TYPE GetCollectibleIndex() const { return m_collectible; }
    void CollectCollectible();
    // Coins a bug pays: value x multiplier, halves to even.
    static int BugPayout(float value, float energyMultiplier);

    // Feedback and UI
    void PlayWobbleAnimation();
    void PlayDisableNodeFeedback();
    void FadeNode();
    void FadeCollectibleOutline();
    void PlayRippleEffect();
    // The player tints nodes through this when exactly two are on offer, one colour for each
    // choice.
    void SetNodeColor(Color c);
    Color GetNodeColor() const;
    void DisplayEndlessModeUI();
    void ShootStarToScoreBox();
    void SetNodeIndexUI();
    void SetNextNodeIndexUI();
    void ToggleNodeIndexUI(bool show);
    void ToggleNextNodeIndexUI(bool show);
    // Joined next-node numbers ("4,7").
    std::string NextNodeIndexText() const;

    void OnBecameVisible() override { m_isNodeVisible = true; }
    void OnBecameInvisible() override { m_isNodeVisible = false; }
    const char* TypeName() const override { return "NodeController"; }
};

}  // namespace gecko
