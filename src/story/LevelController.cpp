#include "story/LevelController.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "foundation/GameStateManager.h"
#include "hazards/EffectsController.h"
#include "hazards/EnemiesManager.h"
#include "platform/core/Log.h"
#include "platform/render/scene/Camera.h"
#include "platform/storage/PreferenceStore.h"
#include "foundation/SoundRequests.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"
#include "story/PlayerController.h"
#include "story/PlayerManager.h"
#include "story/StageController.h"
#include "story/StoryLink.h"

namespace gecko {

LevelController* LevelController::Instance() { return s_instance.Get(); }

void LevelController::Awake() {
    if (LevelController* other = s_instance.Get(); other && other != this) {
        Engine::Current().Destroy(&gameObject());
        return;
    }
    s_instance = this;
}

void LevelController::OnDestroy() {
    if (s_instance.Raw() == this) s_instance.Reset();
}

bool LevelController::IsEndless() const { return StoryLink::Current().IsEndlessMode(); }

PlayerController* LevelController::GetPlayerController() const { return m_playerController.Get(); }

void LevelController::SetActiveNode(NodeController* n, bool active) {
    if (n) n->gameObject().SetActive(active);
}

int LevelController::PersistedLevel() const {
    if (StageController* s = m_stageController.Get()) return s->GetPersistentLevelIndex();
    return PreferenceStore::Instance().GetInt(StageController::LEVEL_INDEX, 1);
}

// ------------------------------------------------------------------ linking

void LevelController::LinkNodes(bool _initCameraPos, bool _clearFirstNode) {
    std::vector<NodeController*> children;
    if (GameObject* c = m_nodesContainer.Get())
        for (Transform* ch : c->transform().Children())
            if (ch->gameObject().ActiveInHierarchy())
                if (NodeController* n = ch->gameObject().GetComponent<NodeController>()) children.push_back(n);
    std::stable_sort(children.begin(), children.end(), [](NodeController* a, NodeController* b) {
        return a->transform().Position().z < b->transform().Position().z;
    });
    if (IsManuallyLinkedNode(m_nodesContainer ? &m_nodesContainer->transform() : nullptr))
        LinkNodeManually(children, _initCameraPos, _clearFirstNode);
    else
        LinkNodeAutomatically(children);
    EnableCloseNodes();
}

bool LevelController::IsManuallyLinkedNode(Transform*) const {
    GameObject* c = m_nodesContainer.Get();
    if (!c) return false;
    int count = 0;
    for (Transform* ch : c->transform().Children())
        if (NodeController* n = ch->gameObject().GetComponent<NodeController>())
            if (n->GetNextNodeIndexes().empty()) ++count;
    return count == 1;
}

void LevelController::LinkChild(NodeController* node, int levelNumber, NodeController*& startNode) {
    EnemiesManager* em = GameStateManager::EnemiesManager();
    node->SetEnemiesSpeed(em ? em->m_futureEnemiesSpeed : 1.f);
    m_nodesPosition.push_back(node->transform().Position());
    if (node->IsLevelStart()) {
        node->SetNumberText(std::to_string(levelNumber));
        if (m_stageController && levelNumber == PersistedLevel()) startNode = node;
    }
    node->gameObject().SetActive(false);
}

NodeGraph LevelController::GraphOf(const std::vector<NodeController*>& _nodes) {
    std::vector<GraphNode> plain;
    plain.reserve(_nodes.size());
    for (NodeController* n : _nodes) plain.push_back({n->GetNodeIndex(), n->GetNextNodeIndexes(), n->IsLevelStart()});
    return NodeGraph(std::move(plain));
}

std::vector<NodeController*> LevelController::TargetsOf(const NodeGraph& _graph, size_t _position,
                                                        const std::vector<NodeController*>& _nodes) {
    std::vector<NodeController*> out;
    for (size_t t : _graph.Targets(_position)) out.push_back(_nodes[t]);
    return out;
}

std::string LevelController::StageSource() const {
    if (StageController* s = m_stageController.Get()) return s->StageSourceAt(m_currentStage);
    return "stage " + std::to_string(m_currentStage);
}

void LevelController::ReportLinkProblems(const NodeGraph& _graph, size_t _linkedCount) const {
    if (_graph.Problems().empty()) return;
    std::string source = StageSource();
    for (const GraphLinkProblem& p : _graph.Problems()) {
        if (p.m_position >= _linkedCount) continue;  // the last node's links are never used
        std::string node = std::to_string(p.m_nodeIndex);
        if (p.m_kind == GraphLinkProblem::Kind::SelfLink)
            Log::Error("LevelController: " + source + ": node " + node +
                       " names itself as its next node; that link is left out");
        else
            Log::Error("LevelController: " + source + ": node " + node + " names a next node (" +
                       std::to_string(p.m_target) + ") that is not in the stage; that link is left out");
    }
}

void LevelController::LinkNodeManually(const std::vector<NodeController*>& _children, bool _initCameraPos,
                                       bool _clearFirstNode) {
    int chunk = StoryLink::Current().CurrentChunkIndex();
    std::vector<NodeController*> chunkNodes;
    for (NodeController* n : _children)
        if (n->m_chunkIndex == chunk) chunkNodes.push_back(n);
    if (chunkNodes.empty()) {
        Log::Error("LevelController: no node to link");
        return;
    }
    NodeGraph graph = GraphOf(chunkNodes);
    graph.LinkByNumbers();
    ReportLinkProblems(graph, chunkNodes.size() - 1);
    NodeController* startNode = chunkNodes.front();
    for (size_t i = 0; i + 1 < chunkNodes.size(); ++i) {
        NodeController* node = chunkNodes[i];
        node->SetTargetRing(TargetsOf(graph, i, chunkNodes));
        LinkChild(node, graph.LevelNumber(i), startNode);
    }
    if (_clearFirstNode) startNode->ClearEnemies();
    InitNodesEnemiesSpeed(startNode->GetTargets());
    if (_initCameraPos) {
        Vector3 p = startNode->transform().Position();
        if (Camera* cam = Camera::Main()) cam->transform().SetPosition(p);
        if (PlayerController* player = m_playerController.Get()) {
            player->transform().SetPosition(p);
            player->SetTargets(startNode->GetTargets());
            player->SetPreviousTarget(startNode);
            PlayerManager* pm = GameStateManager::PlayerManager();
            player->RedirectPlayer(pm ? pm->m_redirectionSpeed : 0.3f);
        }
    }
    m_nodesList = chunkNodes;
    LevelsManager* lm = GameStateManager::LevelsManager();
    if (!lm) return;
    if (IsEndless()) {
        if (!lm->m_spawnedNodes.empty()) {
            // The previous chunk's last node leads into this chunk.
            NodeController* last = lm->m_spawnedNodes.back();
            last->SetTargetRing(GetTargetsList(last->GetNextNodeIndexes(), chunkNodes));
        }
        lm->m_spawnedNodes.insert(lm->m_spawnedNodes.end(), chunkNodes.begin(), chunkNodes.end());
    } else {
        lm->m_spawnedNodes = chunkNodes;
    }
}

void LevelController::LinkNodeAutomatically(const std::vector<NodeController*>& _children) {
    if (_children.size() < 2) {
        Log::Error("LevelController: a stage without links needs at least two nodes; nothing linked");
        return;
    }
    NodeGraph graph = GraphOf(_children);
    graph.LinkInOrder();
    NodeController* startNode = _children[1];
    for (size_t i = 0; i + 1 < _children.size(); ++i) {
        _children[i]->SetTargetRing(TargetsOf(graph, i, _children));
        LinkChild(_children[i], graph.LevelNumber(i), startNode);
    }
    startNode->ClearEnemies();
    std::vector<NodeController*> targets{_children[1]};
    InitNodesEnemiesSpeed(&targets);
    Vector3 p = startNode->transform().Position();
    if (Camera* cam = Camera::Main()) cam->transform().SetPosition(p);
    if (PlayerController* player = m_playerController.Get()) {
        player->transform().SetPosition(p);
        player->SetTargets(&targets);
        player->SetPreviousTarget(startNode);
        PlayerManager* pm = GameStateManager::PlayerManager();
        player->RedirectPlayer(pm ? pm->m_redirectionSpeed : 0.3f);
    }
    m_nodesList = _children;
    if (LevelsManager* lm = GameStateManager::LevelsManager()) lm->m_spawnedNodes = _children;
}

std::vector<NodeController*> LevelController::GetTargetsList(const std::vector<int>& _targetsIndex,
                                                             const std::vector<NodeController*>& _nodes) const {
    std::unordered_map<int, NodeController*> byNumber;
    byNumber.reserve(_nodes.size());
    for (NodeController* n : _nodes) byNumber.emplace(n->GetNodeIndex(), n);
    std::vector<NodeController*> out;
    for (int index : _targetsIndex)
        if (auto it = byNumber.find(index); it != byNumber.end()) out.push_back(it->second);
    return out;
}

int LevelController::GetLevelIndex(Transform* _child, const std::vector<NodeController*>& _children) const {
    // Rank in a stable z order: nodes ahead in z, and equal-z nodes listed before it.
    auto at = std::find_if(_children.begin(), _children.end(), [&](NodeController* n) { return &n->transform() == _child; });
    if (at == _children.end()) return 0;
    float z = _child->Position().z;
    int rank = 1;
    for (auto it = _children.begin(); it != _children.end(); ++it) {
        float zi = (*it)->transform().Position().z;
        if (zi < z || (zi == z && it < at)) ++rank;
    }
    return rank;
}

void LevelController::EnableCloseNodes() {
    LevelsManager* lm = GameStateManager::LevelsManager();
    Camera* cam = Camera::Main();
    PlayerController* player = m_playerController.Get();
    if (!lm || !cam) return;
    float distance = IsEndless() ? lm->m_endlessModeMinVisibleNodes : lm->m_minDistBetweenCamAndVisibleNodes;
    float camZ = cam->transform().Position().z;
    float playerZ = player ? player->transform().Position().z : -INFINITY;
    const auto& spawned = lm->m_spawnedNodes;
    for (size_t i = 0; i < m_nodesPosition.size(); ++i) {
        const Vector3& p = m_nodesPosition[i];
        if (std::fabs(p.z - camZ) > distance || p.z < playerZ) continue;
        size_t first = static_cast<size_t>(std::find(m_nodesPosition.begin(), m_nodesPosition.end(), p) - m_nodesPosition.begin());
        if (first >= spawned.size()) continue;
        NodeController* node = spawned[first];
        if (!node || node->IsNodeDisabled() || node->gameObject().ActiveInHierarchy()) continue;
        node->gameObject().SetActive(true);
        node->InitEnemiesPulseSpeed();
    }
}

void LevelController::UpdateSpawnedNode(Transform* _player) {
    LevelsManager* lm = GameStateManager::LevelsManager();
    GameObject* pool = m_nodesPoolContainer.Get();
    if (!lm || !_player) return;
    float playerZ = _player->Position().z;
    std::vector<NodeController*> passed;
    for (NodeController* n : lm->m_spawnedNodes)
        if (n && !n->IsNodeVisible() && n->transform().Position().z < playerZ) passed.push_back(n);
    for (NodeController* n : passed) {
        if (pool && n->transform().Parent() != &pool->transform()) n->transform().SetParent(&pool->transform(), true);
        if (!n->gameObject().ActiveInHierarchy()) continue;
        if (IsEndless()) {
            auto& spawned = lm->m_spawnedNodes;
            auto it = std::find(spawned.begin(), spawned.end(), n);
            if (it != spawned.end()) spawned.erase(it);
            auto pit = std::find(m_nodesPosition.begin(), m_nodesPosition.end(), n->transform().Position());
            if (pit != m_nodesPosition.end()) m_nodesPosition.erase(pit);
        }
        n->PlayDisableNodeFeedback();
    }
}

void LevelController::DisableNode(Transform* _node) {
    if (!_node) return;
    if (GameObject* pool = m_nodesPoolContainer.Get()) _node->SetParent(&pool->transform(), true);
    _node->gameObject().SetActive(false);
}

void LevelController::InitNodesEnemiesSpeed(const std::vector<NodeController*>* _nodes) {
    if (!_nodes) return;
    for (NodeController* n : *_nodes) n->InitEnemiesSpeed();
}

void LevelController::SetPlayerTarget(NodeController* _node) {
    if (!_node) return;
    if (PlayerController* p = m_playerController.Get()) p->SetTargets(_node->GetTargets());
    InitNodesEnemiesSpeed(_node->GetTargets());
}

void LevelController::DisableNodesOnUnchosenPath(NodeController* _chosenNode, const std::vector<NodeController*>& _nodes) {
    if (_nodes.size() <= 1) return;
    DisableNodes(_chosenNode, GetUnchosenNode(_chosenNode, _nodes));
}

NodeController* LevelController::GetUnchosenNode(NodeController* _chosenNode, const std::vector<NodeController*>& _nodes) const {
    for (NodeController* n : _nodes)
        if (n != _chosenNode) return n;
    return nullptr;
}

namespace {
const std::vector<NodeController*>* RingOf(NodeController* n) { return n->GetTargets(); }
const std::vector<int>& NextOf(NodeController* n) { return n->GetNextNodeIndexes(); }
}  // namespace

void LevelController::DisableNodes(NodeController* _chosenNode, NodeController* _unchosenNode) {
    for (NodeController* n : NodePruning::NodesToDisable(_chosenNode, _unchosenNode, RingOf, NextOf)) {
        n->DisableNode();
        n->gameObject().SetActive(false);
    }
}

std::vector<int> LevelController::GetPathIndexes(std::vector<int> _indexes, NodeController* _nodeController) const {
    return NodePruning::PathIndexes(std::move(_indexes), _nodeController, RingOf, NextOf);
}

int LevelController::GetNumberOfNodesToDisable(const std::vector<int>& _chosen, const std::vector<int>& _unchosen) const {
    return NodePruning::NumberOfNodesToDisable(_chosen, _unchosen);
}

// -------------------------------------------------------------- progression

int LevelController::PreviousNodeNumber() const {
    PlayerController* p = m_playerController.Get();
    NodeController* prev = p ? p->GetPreviousTarget() : nullptr;
    return prev ? prev->GetNodeIndex() : 0;
}

void LevelController::Start() {
    if (!m_isLevelEditor) InitLevel();
}

void LevelController::InitLevel() {
    StoryLink& link = StoryLink::Current();
    if (IsEndless()) {
        m_currentStage = link.EndlessStage();
    } else {
        int persisted = PreferenceStore::Instance().GetInt(StageController::STAGE_INDEX, 1);
        if (!PreferenceStore::Instance().HasKey(StageController::STAGE_INDEX)) persisted = 1;
        StageController* sc = m_stageController.Get();
        m_currentStage = sc ? sc->PlayableStage(persisted) : persisted;
    }
    m_currentLevel = PersistedLevel();
    LevelsManager* lm = GameStateManager::LevelsManager();
    if (lm && lm->m_onGameplayUIUpdated) lm->m_onGameplayUIUpdated->Raise();
    if (m_currentStage != 1) {
        if (GameObject* p = m_GameplayParticle.Get()) p->SetActive(true);
    } else if (!IsEndless()) {
        link.DisplayTutoByLevel(m_currentLevel);
    }
    if (IsEndless()) {
        BeginEndlessModeCountdown();
        link.StartEndlessRun();
    }
}

void LevelController::IncreaseNode(NodeController* _node) {
    if (!_node) return;
    if (m_isLevelEditor) {
        SetPlayerTarget(_node);
        return;
    }
    PlayerController* player = m_playerController.Get();
    bool returning = player && player->HasReturnedToPreviousNode();
    bool endless = IsEndless();
    StoryLink& link = StoryLink::Current();
    if (endless) link.CheckEndlessSkinUnlocks(m_currentStage);
    link.LogMatchEvent("win", m_currentStage, m_currentLevel, PreviousNodeNumber());

    if (_node->IsLevelStart() && !returning && !endless) {
        PlaySfx("SFX_PLAYER_MAKES_IT_TO_THE_NEXT_LEVEL");
        IncreaseLevel(_node);
        SetPlayerTarget(_node);
        _node->FadeNode();
    } else if (_node->GetTargets() || returning || endless) {
        if (!returning) {
            if (m_currentStage == 1 && m_currentLevel == 4)
                link.HideChooseDirectionTuto();
            if (endless) {
                link.AddEndlessScore(m_countdown);
                BeginEndlessModeCountdown();
            }
            if (EffectsController* fx = EffectsController::Instance()) fx->PlayHapticEffect(EFFECT_INTENSITY::VERY_SOFT);
            PlaySfx("SFX_PLAYER_MAKES_IT_TO_THE_NEXT_NODE");
            _node->FadeNode();
        }
        SetPlayerTarget(_node);
        if (m_currentStage == 1 && player) {
            NodeController* target = player->GetTarget();
            if (target && (target->IsLevelStart() || !target->GetTargets()))
                link.HideTutoByLevel(m_currentLevel);
        }
        // Extending the endless course belongs to the chunk generator, which is not part of this build.
    } else if (m_lastNode.Get() == &_node->gameObject()) {
        // Landing again on the last node of a stage already completed (a tap on the node the
        // gecko stands on): the stage is not completed a second time.
    } else {
        link.TriggerMatchEvent("win", m_currentStage, m_currentLevel, PreviousNodeNumber());
        PlaySfx("SFX_STAGE_COMPLETE");
        m_currentLevel = 1;
        if (StageController* s = m_stageController.Get())
            s->SetPersistentLevelIndex(1);
        else
            PreferenceStore::Instance().SetInt(StageController::LEVEL_INDEX, 1);
        if (m_currentStage == 1) m_isFirstCutscenePlayed.Set(true);
        IncreaseStage(&_node->transform());
    }
    if (player) player->SetReturnedToPreviousNodeBool(false);
}

void LevelController::IncreaseLevel(NodeController* _node) {
    LevelsManager* lm = GameStateManager::LevelsManager();
    int levels = lm ? lm->m_numberOfLevels : 0;
    if (m_currentLevel >= levels) return;
    StoryLink& link = StoryLink::Current();
    link.TriggerMatchEvent("win", m_currentStage, m_currentLevel, PreviousNodeNumber());
    m_currentLevel += 1;
    if (m_currentStage != 1) {
        if (StageController* s = m_stageController.Get())
            s->SetPersistentLevelIndex(m_currentLevel);
        else
            PreferenceStore::Instance().SetInt(StageController::LEVEL_INDEX, m_currentLevel);
    }
    _node->PlayRippleEffect();
    if (EffectsController* fx = EffectsController::Instance()) fx->PlayHapticEffect(EFFECT_INTENSITY::HARD);
    if (lm && lm->m_onGameplayUIUpdated) lm->m_onGameplayUIUpdated->Raise();
    if (lm && lm->m_onNewLevelReached) lm->m_onNewLevelReached->Raise();
    if (m_currentStage == 1) link.DisplayTutoByLevel(m_currentLevel);
}

void LevelController::IncreaseStage(Transform* _node) {
    LevelsManager* lm = GameStateManager::LevelsManager();
    int stages = lm ? lm->m_numberOfStages : 0;
    StoryLink& link = StoryLink::Current();
    link.CheckStorySkinUnlock(m_currentStage);
    StageController* sc = m_stageController.Get();
    auto persistStage = [&](int v) {
        if (sc)
            sc->SetPersistentStageIndex(v);
        else
            PreferenceStore::Instance().SetInt(StageController::STAGE_INDEX, v);
    };
    m_lastNode = _node ? &_node->gameObject() : nullptr;
    if (m_currentStage < stages) {
        link.UnlockEndlessStage(m_currentStage);
        m_currentStage += 1;
        // Persisted before the channel is raised: its listener may load the next stage at once.
        persistStage(m_currentStage);
        if (m_currentStage == 2)
            if (GameObject* p = m_GameplayParticle.Get()) p->SetActive(true);
        if (lm && lm->m_onStageCompleted) lm->m_onStageCompleted->Raise();
    } else {
        m_currentStage += 1;
        persistStage(0);
        if (sc)
            sc->SetGameComplete(true);
        else
            PreferenceStore::Instance().SetInt(StageController::GAME_COMPLETE, 1);
        if (lm && lm->m_onStageCompleted) lm->m_onStageCompleted->Raise();
    }
    link.OnStageCompleted();
}

void LevelController::LoadNextStage() {
    LevelsManager* lm = GameStateManager::LevelsManager();
    int stages = lm ? lm->m_numberOfStages : 0;
    if (m_currentStage > stages) return;
    if (StageController* s = m_stageController.Get()) {
        GameObject* last = m_lastNode.Get();
        s->LoadNextStage(last ? &last->transform() : nullptr);
    }
}

void LevelController::UpdateRemainingShields(int _value) {
    StoryLink::Current().UpdateRemainingShields(_value);
}

int LevelController::GetRemainingShields() const {
    return StoryLink::Current().RemainingShields();
}

bool LevelController::UsedShield() {
    if (m_isLevelEditor || !HasRemainingShields()) return false;
    UpdateRemainingShields(-1);
    return true;
}

void LevelController::BeginEndlessModeCountdown() {
    TimerScheduler& timers = Engine::Current().Timers();
    if (m_countdownTimer) timers.Cancel(m_countdownTimer);
    m_countdownTimer = 0;
    StoryLink& link = StoryLink::Current();
    m_countdown = link.EndlessMaxScore(m_currentStage) + 1;
    CountDown();
    if (m_countdown <= 0) return;
    TimerScheduler::Options o;
    o.looped = true;
    o.owner = LifeToken();
    o.hasOwner = true;
    float rate = link.EndlessScoreReductionRate();
    if (rate <= 0.f) rate = 1.f;
    m_countdownTimer = timers.Register(rate, [this] { CountDown(); }, o);
}

void LevelController::CountDown() {
    if (m_countdown <= 0) {
        if (m_countdownTimer) Engine::Current().Timers().Cancel(m_countdownTimer);
        m_countdownTimer = 0;
        return;
    }
    m_countdown -= 1;
    StoryLink::Current().RaiseEndlessCountdown(m_countdown);
}

void LevelController::OnApplicationQuit() {
    if (IsEndless()) return;
    StoryLink::Current().TriggerMatchEvent("disconnect", m_currentStage, m_currentLevel, PreviousNodeNumber());
}

}  // namespace gecko
