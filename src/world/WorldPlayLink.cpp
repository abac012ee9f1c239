/*
 * Picks the link the world code talks to and supplies default answers for a scene that holds
 * nothing. Most of those answers are false, zero, null or no value, while a sound request is
 * passed on to the game-wide function. The lookup runs anew on each call, so a change of link
 * counts from the next one.
 */
#include "world/WorldPlayLink.h"

#include "foundation/SoundRequests.h"
#include "foundation/GameStateManager.h"

namespace gecko {

namespace {
WorldPlayLink* g_installed = nullptr;
}

WorldPlayLink& WorldPlayLink::Current() {
    static WorldPlayLink empty;
    if (g_installed) return *g_installed;
    // Either the manager or its link may be absent; both cases end at the empty link.
    GameStateManager* g = GameStateManager::Instance();
    return g && g->m_worldPlayLink ? *g->m_worldPlayLink : empty;
}

void WorldPlayLink::SetCurrent(WorldPlayLink* link) { g_installed = link; }

bool WorldPlayLink::IsEndlessMode() const { return false; }
bool WorldPlayLink::IsLevelEditor() const { return false; }
std::optional<Vector3> WorldPlayLink::FirstNodePosition() const { return std::nullopt; }
bool WorldPlayLink::HasPlayer() const { return false; }
std::optional<int> WorldPlayLink::PlayerTargetNodeIndex() const { return std::nullopt; }
std::optional<int> WorldPlayLink::PlayerPreviousTargetChunkIndex() const { return std::nullopt; }
bool WorldPlayLink::IsPlayerTargetNodeInactive() const { return false; }
bool WorldPlayLink::HasPlayerTransitionNode() const { return false; }
void WorldPlayLink::SetPlayerTransitionNode(bool) {}
void WorldPlayLink::EnableCloseNodes() {}
int WorldPlayLink::CurrentChunkIndex() const { return 0; }
GameObject* WorldPlayLink::CoinBox() const { return nullptr; }
// The gecko:: prefix is needed: a plain PlaySfx would name this method and call itself without
// end.
void WorldPlayLink::PlaySfx(const std::string& sfxName) { gecko::PlaySfx(sfxName); }
bool WorldPlayLink::IsPlayerUsingPowerCharge() const { return false; }
float WorldPlayLink::SkinNodeSpeed() const { return 0.f; }
float WorldPlayLink::DistanceBetweenStages() const { return 0.f; }

}  // namespace gecko
