/*
 * Answers questions that the world and the hazards ask about the running game, by looking up the
 * live object behind each one at the moment of the call. Story questions go to the level
 * controller or the player, the others to the endless, skin and HUD objects. Where the code finds
 * that object absent, the answer falls back to false, zero, null or an empty optional. In the
 * other direction, SubscribeToWorld turns two world channel events into calls on the level
 * controller.
 */
#include "app/GameLinks.h"

#include "endless/EndlessModeController.h"
#include "endless/EndlessModeStageManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "progression/SkinsManager.h"
#include "screens/UIController.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"
#include "story/PlayerController.h"

// The world's and the hazards' answers from the story scene's node graph and gecko,
// the endless switch, the skin and the HUD, and what the story does on the world's channels.
namespace gecko {

namespace {
// The scene's gecko. Art objects ask every physics step, so the search runs at
// most once per frame until a gecko turns up, and the answer is kept while it lives.
PlayerController* FindPlayer() {
    // The statics outlive an engine, so the cached Ref is read only after its engine id matches
    // the current one.
    static Ref<PlayerController> cached;
    static long long engineId = -1;
    static long long searchedFrame = -1;
    if (!Engine::HasCurrent()) return nullptr;
    Engine& e = Engine::Current();
    if (engineId == e.Id()) {
        if (PlayerController* p = cached.Get()) return p;
        // A failed search is remembered by frame number: asked five times in frame 120 with no
        // gecko, only the first call searches, and frame 121 searches again.
        if (searchedFrame == Time::FrameCount()) return nullptr;
    }
    // Both marks are set before the search, so a null result also counts as this frame's attempt.
    // A new engine id skips the frame check and searches at once.
    engineId = e.Id();
    searchedFrame = Time::FrameCount();
    PlayerController* p = e.FindObjectOfType<PlayerController>(true);
    cached = p;
    return p;
}
}  // namespace

bool GameWorldPlayLink::IsLevelEditor() const {
    LevelController* lc = LevelController::Instance();
    return lc && lc->IsLevelEditor();
}

std::optional<Vector3> GameWorldPlayLink::FirstNodePosition() const {
    LevelController* lc = LevelController::Instance();
    if (!lc || lc->GetNodesPosition().empty()) return std::nullopt;
    return lc->GetNodesPosition().front();
}

bool GameWorldPlayLink::HasPlayer() const { return FindPlayer() != nullptr; }

std::optional<int> GameWorldPlayLink::PlayerTargetNodeIndex() const {
    PlayerController* p = FindPlayer();
    NodeController* target = p ? p->GetTarget() : nullptr;
    if (!target) return std::nullopt;
    return target->GetNodeIndex();
}

std::optional<int> GameWorldPlayLink::PlayerPreviousTargetChunkIndex() const {
    PlayerController* p = FindPlayer();
    NodeController* previous = p ? p->GetPreviousTarget() : nullptr;
    if (!previous) return std::nullopt;
    return previous->GetChunkIndex();
}

// Also false when there is no gecko or no target, so false does not prove that a target is active.
bool GameWorldPlayLink::IsPlayerTargetNodeInactive() const {
    PlayerController* p = FindPlayer();
    NodeController* target = p ? p->GetTarget() : nullptr;
    return target && !target->gameObject().ActiveInHierarchy();
}

bool GameWorldPlayLink::HasPlayerTransitionNode() const {
    LevelController* lc = LevelController::Instance();
    return lc && lc->HasPlayerTransitionNode();
}

// The listeners look the level controller up on each event, so they hold no pointer to one level's
// controller.
void SubscribeToWorld(WorldChannels& _channels, GameChannelListeners& _listeners) {
    _listeners.m_subscriptions.push_back(_channels.m_onPlayerTransitionNodeChanged.Subscribe([](bool _value) {
        if (LevelController* lc = LevelController::Instance()) lc->SetPlayerTransitionNode(_value);
    }));
    _listeners.m_subscriptions.push_back(_channels.m_onTargetNodeFoundInactive.Subscribe([] {
        if (LevelController* lc = LevelController::Instance()) lc->EnableCloseNodes();
    }));
}

bool GameWorldEndlessLink::IsEndlessMode() const {
    EndlessModeStageManager* m = m_registry.m_endlessModeStageManager;
    return m && m->m_isEndlessModeEnabled;
}

int GameWorldEndlessLink::CurrentChunkIndex() const { return EndlessModeController::CurrentChunkIndex(); }

GameObject* GameWorldHudLink::CoinBox() const {
    UIController* ui = UIController::FindInScene();
    return ui ? ui->m_EnergyBox.Get() : nullptr;
}

bool GameWorldPlayLink::IsPlayerUsingPowerCharge() const {
    PlayerController* p = PlayerController::FindInScene();
    return p && p->IsUsingPowerCharge();
}

float GameWorldSkinLink::SkinNodeSpeed() const {
    SkinsManager* s = m_registry.m_skinsManager;
    return s ? s->GetCurrentSkinSO().m_nodeSpeed : 0.f;
}

float GameWorldPlayLink::DistanceBetweenStages() const {
    LevelsManager* levels = m_registry.m_levelsManager;
    return levels ? levels->m_distanceBetweenStage : 0.f;
}

}  // namespace gecko
