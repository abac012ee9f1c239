/*
 * Answers the play link's questions from live story objects: the level controller for the node
 * graph and editor flag, the gecko for its target nodes. Each call looks its object up again and
 * gives false or no value when it is absent, so callers need no check of their own.
 */
#include "platform/core/Engine.h"
#include "story/LevelController.h"
#include "story/NodeController.h"
#include "story/PlayerController.h"
#include "world/WorldPlayLink.h"

// Answers from the story scene's node graph and gecko.
namespace gecko {

namespace {
// The scene's gecko. Art objects ask every physics step, so the search runs at
// most once per frame until a gecko turns up, and the answer is kept while it lives.
PlayerController* FindPlayer() {
    static Ref<PlayerController> cached;
    static long long engineId = -1;
    static long long searchedFrame = -1;
    if (!Engine::HasCurrent()) return nullptr;
    Engine& e = Engine::Current();
    // A cached gecko or a failed search counts only for the engine it came from; with a new engine
    // the search runs at once.
    if (engineId == e.Id()) {
        if (PlayerController* p = cached.Get()) return p;
        // If a search in frame 10 finds nothing, further calls in frame 10 stop here and frame 11
        // searches again.
        if (searchedFrame == Time::FrameCount()) return nullptr;
    }
    engineId = e.Id();
    // Noted before the result is known, so a failed search also uses up the frame.
    searchedFrame = Time::FrameCount();
    PlayerController* p = e.FindObjectOfType<PlayerController>(true);
    cached = p;
    return p;
}
}  // namespace

bool WorldPlayLink::IsLevelEditor() const {
    LevelController* lc = LevelController::Instance();
    return lc && lc->IsLevelEditor();
}

std::optional<Vector3> WorldPlayLink::FirstNodePosition() const {
    LevelController* lc = LevelController::Instance();
    // front() on an empty list is undefined, hence the second test.
    if (!lc || lc->m_nodesPosition.empty()) return std::nullopt;
    return lc->m_nodesPosition.front();
}

bool WorldPlayLink::HasPlayer() const { return FindPlayer() != nullptr; }

std::optional<int> WorldPlayLink::PlayerTargetNodeIndex() const {
    PlayerController* p = FindPlayer();
    NodeController* target = p ? p->GetTarget() : nullptr;
    if (!target) return std::nullopt;
    return target->GetNodeIndex();
}

std::optional<int> WorldPlayLink::PlayerPreviousTargetChunkIndex() const {
    PlayerController* p = FindPlayer();
    NodeController* previous = p ? p->GetPreviousTarget() : nullptr;
    if (!previous) return std::nullopt;
    return previous->GetChunkIndex();
}

bool WorldPlayLink::IsPlayerTargetNodeInactive() const {
    PlayerController* p = FindPlayer();
    NodeController* target = p ? p->GetTarget() : nullptr;
    // False also when there is no gecko or no target, so false does not prove an active node.
    return target && !target->gameObject().ActiveInHierarchy();
}

bool WorldPlayLink::HasPlayerTransitionNode() const {
    LevelController* lc = LevelController::Instance();
    return lc && lc->HasPlayerTransitionNode();
}

void WorldPlayLink::SetPlayerTransitionNode(bool value) {
    if (LevelController* lc = LevelController::Instance()) lc->SetPlayerTransitionNode(value);
}

void WorldPlayLink::EnableCloseNodes() {
    if (LevelController* lc = LevelController::Instance()) lc->EnableCloseNodes();
}

}  // namespace gecko
