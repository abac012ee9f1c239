#pragma once

#include <vector>

#include "foundation/Signal.h"
#include "story/StoryChannels.h"
#include "story/StoryLink.h"
#include "world/WorldChannels.h"
#include "world/WorldPlayLink.h"

namespace gecko {

class AssetDatabase;
class GameStateManager;

// The game's answers to what the world and the hazards ask of the layers above them.
class GameWorldPlayLink : public WorldPlayLink {
public:
    explicit GameWorldPlayLink(GameStateManager& _registry) : m_registry(_registry) {}
    bool IsLevelEditor() const override;
    std::optional<Vector3> FirstNodePosition() const override;
    bool HasPlayer() const override;
    std::optional<int> PlayerTargetNodeIndex() const override;
    std::optional<int> PlayerPreviousTargetChunkIndex() const override;
    bool IsPlayerTargetNodeInactive() const override;
    bool HasPlayerTransitionNode() const override;
    bool IsPlayerUsingPowerCharge() const override;
    float DistanceBetweenStages() const override;

private:
    GameStateManager& m_registry;  // the registry that holds this link
};

class GameWorldEndlessLink : public WorldEndlessLink {
public:
    explicit GameWorldEndlessLink(GameStateManager& _registry) : m_registry(_registry) {}
    bool IsEndlessMode() const override;
    int CurrentChunkIndex() const override;

private:
    GameStateManager& m_registry;
};

class GameWorldSkinLink : public WorldSkinLink {
public:
    explicit GameWorldSkinLink(GameStateManager& _registry) : m_registry(_registry) {}
    float SkinNodeSpeed() const override;

private:
    GameStateManager& m_registry;
};

class GameWorldHudLink : public WorldHudLink {
public:
    GameObject* CoinBox() const override;
};

// The game's answers to what the story asks of endless mode, progression and the HUD.
class GameStoryEndlessLink : public StoryEndlessLink {
public:
    explicit GameStoryEndlessLink(GameStateManager& _registry) : m_registry(_registry) {}
    int EndlessStage() const override;
    int EndlessMaxScore(int _stage) const override;
    float EndlessScoreReductionRate() const override;

private:
    GameStateManager& m_registry;
};

class GameStoryProgressionLink : public StoryProgressionLink {
public:
    explicit GameStoryProgressionLink(GameStateManager& _registry) : m_registry(_registry) {}
    GeckoSkinTraits CurrentSkin() const override;
    std::string CurrentSkinMaterial() const override;
    int RemainingShields() const override;
    float MovementSpeed() const override;
    int RemainingPowerCharge() const override;

private:
    GameStateManager& m_registry;
};

class GameStoryHudLink : public StoryHudLink {
public:
    GameObject* ScoreStarTemplate() const override;
    GameObject* ScoreBox() const override;
};

// The higher layers' subscriptions to the story's and the world's channels, and what they
// keep of them; owned by the registry, so they go with it.
class GameChannelListeners {
public:
    std::vector<Subscription> m_subscriptions;
    // The bugs paid during the run, for the state dump.
    std::vector<BugPayment> m_bugsPaid;

    // The bugs paid from the first'th on, and their coins.
    struct BugTotals {
        int bugs = 0;
        int coins = 0;
    };
    BugTotals PaidSince(size_t _first) const;
    // The running game's listeners, or null (no game registry).
    static const GameChannelListeners* Current();
};

// What the managers above the story do when it raises its channels.
void SubscribeToStory(StoryChannels& _channels, GameStateManager& _registry, GameChannelListeners& _listeners);
// What the story does when the world raises its channels.
void SubscribeToWorld(WorldChannels& _channels, GameChannelListeners& _listeners);

// Registers the game's links and channels, the sound request channel and the start-up
// sequence with the registry (part of building the game's assets).
void RegisterGameLinks(AssetDatabase& _db, GameStateManager& _registry);

// The managers' start-up steps in their fixed order; safe to repeat at every scene load.
void RunStartUpSequence(GameStateManager& _registry);

}  // namespace gecko
