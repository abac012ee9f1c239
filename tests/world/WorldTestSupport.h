/*
 * Lets a test feed world code a play state from plain fields and read back what that code did.
 * Constructing the object makes it the current link, so it must exist before the tested code asks
 * for one. Queries return the fields as they stand at that moment, so a test can change them
 * between calls.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "world/WorldPlayLink.h"

namespace gecko::test {

// A play state the test sets by hand; installed for the test's lifetime.
struct FakePlayLink : WorldPlayLink {
    bool endless = false;
    bool levelEditor = false;
    std::optional<Vector3> firstNode;
    bool hasPlayer = false;
    std::optional<int> targetNodeIndex;
    std::optional<int> previousTargetChunk;
    bool targetNodeInactive = false;
    bool transitionNode = false;
    int enableCloseNodesCalls = 0;
    int currentChunk = 0;
    Ref<GameObject> coinBox;
    std::vector<std::string> sfx;
    bool usingPowerCharge = false;
    float skinNodeSpeed = 0.f;
    float stageGap = 0.f;

    FakePlayLink() { SetCurrent(this); }
    // Clears the current link instead of restoring an earlier one, so keep one instance alive at a
    // time.
    ~FakePlayLink() override { SetCurrent(nullptr); }

    bool IsEndlessMode() const override { return endless; }
    bool IsLevelEditor() const override { return levelEditor; }
    std::optional<Vector3> FirstNodePosition() const override { return firstNode; }
    bool HasPlayer() const override { return hasPlayer; }
    std::optional<int> PlayerTargetNodeIndex() const override { return targetNodeIndex; }
    std::optional<int> PlayerPreviousTargetChunkIndex() const override { return previousTargetChunk; }
    bool IsPlayerTargetNodeInactive() const override { return targetNodeInactive; }
    bool HasPlayerTransitionNode() const override { return transitionNode; }
    // Writes the field HasPlayerTransitionNode reads, so a test can both seed the flag and see it
    // change.
    void SetPlayerTransitionNode(bool v) override { transitionNode = v; }
    void EnableCloseNodes() override { ++enableCloseNodesCalls; }
    int CurrentChunkIndex() const override { return currentChunk; }
    GameObject* CoinBox() const override { return coinBox.Get(); }
    // Keeps call order and repeats: one name played twice gives two entries.
    void PlaySfx(const std::string& name) override { sfx.push_back(name); }
    bool IsPlayerUsingPowerCharge() const override { return usingPowerCharge; }
    float SkinNodeSpeed() const override { return skinNodeSpeed; }
    float DistanceBetweenStages() const override { return stageGap; }
};

}  // namespace gecko::test
