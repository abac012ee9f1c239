/*
 * Lets world code run without the game's play state: tests write plain fields, the link overrides
 * answer from them, and channel and event callbacks write back what the world announces. Create it
 * after the game assets, because it listens for sound requests only if the state manager and its
 * event already exist.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "foundation/Signal.h"
#include "world/WorldChannels.h"
#include "world/WorldPlayLink.h"

namespace gecko::test {

// A play state the test sets by hand, answering every world link; installed for the test's
// lifetime. It also records what the world announces: sound requests and its channels.
struct FakePlayLink : WorldPlayLink, WorldEndlessLink, WorldSkinLink, WorldHudLink, IGameEventListener<std::string> {
    bool endless = false;
    bool levelEditor = false;
    // Left empty, this answers that there is no first node.
    std::optional<Vector3> firstNode;
    bool hasPlayer = false;
    std::optional<int> targetNodeIndex;
    std::optional<int> previousTargetChunk;
    bool targetNodeInactive = false;
    // Set by the test or by the world's own channel, and then read back through
    // HasPlayerTransitionNode, so an announcement changes the next answer.
    bool transitionNode = false;
    int enableCloseNodesCalls = 0;
    int currentChunk = 0;
    Ref<GameObject> coinBox;
    std::vector<std::string> sfx;
    bool usingPowerCharge = false;
    float skinNodeSpeed = 0.f;
    float stageGap = 0.f;
    // Declared last, so these handles are destroyed before the fields their callbacks write to.
    std::vector<Subscription> subscriptions;

    FakePlayLink() {
        // The current links are set through static calls, so the newest fake answers for all world
        // code.
        WorldPlayLink::SetCurrent(this);
        WorldEndlessLink::SetCurrent(this);
        WorldSkinLink::SetCurrent(this);
        WorldHudLink::SetCurrent(this);
        WorldChannels& channels = WorldChannels::Current();
        subscriptions.push_back(channels.m_onPlayerTransitionNodeChanged.Subscribe([this](bool v) { transitionNode = v; }));
        subscriptions.push_back(channels.m_onTargetNodeFoundInactive.Subscribe([this] { ++enableCloseNodesCalls; }));
        if (GameStateManager* g = GameStateManager::Instance())
            if (g->m_onSfxRequested) g->m_onSfxRequested->RegisterListener(this);
    }
    // The links are cleared whatever they point at, so two fakes must not overlap: the end of one
    // would leave the other unasked. Destroy it before the environment whose event it listens on.
    ~FakePlayLink() override {
        WorldPlayLink::SetCurrent(nullptr);
        WorldEndlessLink::SetCurrent(nullptr);
        WorldSkinLink::SetCurrent(nullptr);
        WorldHudLink::SetCurrent(nullptr);
        if (GameStateManager* g = GameStateManager::Instance())
            if (g->m_onSfxRequested) g->m_onSfxRequested->UnregisterListener(this);
    }

    bool IsEndlessMode() const override { return endless; }
    bool IsLevelEditor() const override { return levelEditor; }
    std::optional<Vector3> FirstNodePosition() const override { return firstNode; }
    bool HasPlayer() const override { return hasPlayer; }
    std::optional<int> PlayerTargetNodeIndex() const override { return targetNodeIndex; }
    std::optional<int> PlayerPreviousTargetChunkIndex() const override { return previousTargetChunk; }
    bool IsPlayerTargetNodeInactive() const override { return targetNodeInactive; }
    bool HasPlayerTransitionNode() const override { return transitionNode; }
    int CurrentChunkIndex() const override { return currentChunk; }
    GameObject* CoinBox() const override { return coinBox.Get(); }
    // Names are kept in order with repeats, so a test can count sounds.
    void OnEventRaised(std::string name) override { sfx.push_back(name); }
    bool IsPlayerUsingPowerCharge() const override { return usingPowerCharge; }
    float SkinNodeSpeed() const override { return skinNodeSpeed; }
    float DistanceBetweenStages() const override { return stageGap; }
};

}  // namespace gecko::test
