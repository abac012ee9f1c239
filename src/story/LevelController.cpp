/*
 * Links a stage's nodes into paths, places the player and camera at the start node, then switches
 * nodes on ahead of the player and off behind. LinkNodes collects the nodes in z order and passes
 * them to the manual or the automatic linker. Both record positions in m_nodesPosition and nodes
 * in the levels manager's m_spawnedNodes, and EnableCloseNodes uses an index from the first to
 * pick from the second, so order matters in both. The listener added in Start moves the
 * progression on at each landing.
 */
#include "story/LevelController.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "foundation/GameStateManager.h"
#include "hazards/EnemiesManager.h"
#include "platform/core/Log.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/Renderer.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"
#include "story/PlayerController.h"
#include "story/PlayerManager.h"
#include "story/StageController.h"
#include "world/WorldPlayLink.h"
#include "world/ParalaxEffect.h"

namespace gecko {

LevelController* LevelController::Instance() { return s_instance.Get(); }

void LevelController::Awake() {
    // A second controller removes its own game object and returns before it can replace the first.
    if (LevelController* other = s_instance.Get(); other && other != this) {
        Engine::Current().Destroy(&gameObject());
        return;
    }
    s_instance = this;
}

void LevelController::OnDestroy() {
    // A duplicate being destroyed is not the held instance, so the first one stays registered.
    if (s_instance.Raw() == this) s_instance.Reset();
}

bool LevelController::IsEndless() const { return WorldEndlessLink::Current().IsEndlessMode(); }

PlayerController* LevelController::GetPlayerController() const { return m_playerController.Get(); }

void LevelController::SetActiveNode(NodeController* n, bool active) {
    if (n) n->gameObject().SetActive(active);
}

// ------------------------------------------------------------------ linking

void LevelController::LinkNodes(bool _initCameraPos, bool _clearFirstNode) {
    // Takes direct children that are active and carry a NodeController; the others are left out of
    // the linking.
    std::vector<NodeController*> children;
    if (GameObject* c = m_nodesContainer.Get())
        for (Transform* ch : c->transform().Children())
            if (ch->gameObject().ActiveInHierarchy())
                if (NodeController* n = ch->gameObject().GetComponent<NodeController>()) children.push_back(n);
    // The linkers read this order as the order of travel. The sort is stable, so nodes with equal
    // z keep their order in the container.
    std::stable_sort(children.begin(), children.end(), [](NodeController* a, NodeController* b) {
        return a->transform().Position().z < b->transform().Position().z;
    });
    if (IsManuallyLinkedNode(m_nodesContainer ? &m_nodesContainer->transform() : nullptr))
        LinkNodeManually(children, _initCameraPos, _clearFirstNode);
    else
        LinkNodeAutomatically(children);
    // Has to follow the linking, which switches nodes off and records the positions this call
    // reads.
    EnableCloseNodes();
}

// Exactly one node without next numbers, the end of the path, marks links set by hand. Five nodes
// with no links count 5 and are linked automatically; if just the last has none, the count is 1
// and the numbers are used. Inactive children count here too.
bool LevelController::IsManuallyLinkedNode(Transform*) const {
    GameObject* c = m_nodesContainer.Get();
    if (!c) return false;
    int count = 0;
    for (Transform* ch : c->transform().Children())
        if (NodeController* n = ch->gameObject().GetComponent<NodeController>())
            if (n->GetNextNodeIndexes().empty()) ++count;
    return count == 1;
}

// Finishes a node whose targets are already set. It stays switched off until EnableCloseNodes
// finds it near enough.
void LevelController::LinkChild(NodeController* _node, int _levelNumber, NodeController*& _startNode) {
    EnemiesManager* em = GameStateManager::EnemiesManager();
    _node->SetEnemiesSpeed(em ? em->m_futureEnemiesSpeed : 1.f);
    m_nodesPosition.push_back(_node->transform().Position());
    if (_node->IsLevelStart()) {
        _node->SetNumberText(std::to_string(_levelNumber));
        // _startNode is the caller's own pointer: it changes when this level's number equals the
        // persisted level, and otherwise keeps the caller's default.
        if (m_stageController && _levelNumber == m_progression.PersistedLevel()) _startNode = _node;
    }
    _node->gameObject().SetActive(false);
}

// Position i in the graph is index i in _nodes, and TargetsOf depends on that to get back from
// positions to nodes.
NodeGraph LevelController::GraphOf(const std::vector<NodeController*>& _nodes) {
    std::vector<GraphNode> plain;
    plain.reserve(_nodes.size());
    for (NodeController* n : _nodes) plain.push_back({n->GetNodeIndex(), n->GetNextNodeIndexes(), n->IsLevelStart()});
    return NodeGraph(std::move(plain));
}

// _nodes must be the same list, in the same order, that GraphOf received, or the positions would
// pick other nodes.
std::vector<NodeController*> LevelController::TargetsOf(const NodeGraph& _graph, size_t _position,
                                                        const std::vector<NodeController*>& _nodes) {
    std::vector<NodeController*> out;
    for (size_t t : _graph.Targets(_position)) out.push_back(_nodes[t]);
    return out;
}

std::string LevelController::StageSource() const {
    if (StageController* s = m_stageController.Get()) return s->StageSourceAt(GetCurrentStage());
    return "stage " + std::to_string(GetCurrentStage());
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
    int chunk = WorldEndlessLink::Current().CurrentChunkIndex();
    std::vector<NodeController*> chunkNodes;
    // Nodes of other chunks may still be in the container, so only the current chunk's are linked.
    for (NodeController* n : _children)
        if (n->m_chunkIndex == chunk) chunkNodes.push_back(n);
    if (chunkNodes.empty()) {
        Log::Error("LevelController: no node to link");
        return;
    }
    NodeGraph graph = GraphOf(chunkNodes);
    graph.LinkByNumbers();
    // The bound matches the loop below, which gives the last node no targets.
    ReportLinkProblems(graph, chunkNodes.size() - 1);
    NodeController* startNode = chunkNodes.front();
    // With five nodes, positions 0 to 3 are linked and switched off. Position 4 skips LinkChild,
    // and in endless mode it gets its targets when the next chunk is linked.
    for (size_t i = 0; i + 1 < chunkNodes.size(); ++i) {
        NodeController* node = chunkNodes[i];
        node->SetTargetRing(TargetsOf(graph, i, chunkNodes));
        LinkChild(node, graph.LevelNumber(i), startNode);
    }
    if (_clearFirstNode) startNode->ClearEnemies();
    // Read after the loop, which may have moved the start node and has set its targets.
    InitNodesEnemiesSpeed(startNode->GetTargets());
    // When false, the player and camera stay where they are while further nodes are linked.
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
        // Must come before the insert below, after which back() would be the last node of the new
        // chunk.
        if (!lm->m_spawnedNodes.empty()) {
            // The previous chunk's last node leads into this chunk.
            NodeController* last = lm->m_spawnedNodes.back();
            last->SetTargetRing(GetTargetsList(last->GetNextNodeIndexes(), chunkNodes));
        }
        lm->m_spawnedNodes.insert(lm->m_spawnedNodes.end(), chunkNodes.begin(), chunkNodes.end());
    } else {
        // A story stage replaces the list, where endless mode appends to it.
        lm->m_spawnedNodes = chunkNodes;
    }
}

void LevelController::LinkNodeAutomatically(const std::vector<NodeController*>& _children) {
    // The start node is the second in the list, so fewer than two nodes leave nothing to start
    // from.
    if (_children.size() < 2) {
        Log::Error("LevelController: a stage without links needs at least two nodes; nothing linked");
        return;
    }
    NodeGraph graph = GraphOf(_children);
    graph.LinkInOrder();
    // The default start; LinkChild replaces it when a later or earlier level start matches the
    // persisted level.
    NodeController* startNode = _children[1];
    for (size_t i = 0; i + 1 < _children.size(); ++i) {
        _children[i]->SetTargetRing(TargetsOf(graph, i, _children));
        LinkChild(_children[i], graph.LevelNumber(i), startNode);
    }
    // The manual path makes clearing the start and placing the player optional; here both are done
    // on each call.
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

// Turns node numbers into nodes, in the order of _targetsIndex. Numbers not found in _nodes are
// dropped, and if two nodes share a number the first one is used.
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
    // Ranks begin at 1, so 0 tells the caller that the node is not in the list.
    if (at == _children.end()) return 0;
    float z = _child->Position().z;
    // For z values 0, 5, 5, 10 the first node at 5 gets rank 2 and the second gets 3, because its
    // equal is listed before it.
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
    // Without a player the bound is minus infinity, so no node is dropped for being behind.
    float playerZ = player ? player->transform().Position().z : -INFINITY;
    const auto& spawned = lm->m_spawnedNodes;
    for (size_t i = 0; i < m_nodesPosition.size(); ++i) {
        const Vector3& p = m_nodesPosition[i];
        // With the camera and player both at z 10 and a distance of 20, nodes from z 10 to 30
        // pass.
        if (std::fabs(p.z - camZ) > distance || p.z < playerZ) continue;
        size_t first = static_cast<size_t>(std::find(m_nodesPosition.begin(), m_nodesPosition.end(), p) - m_nodesPosition.begin());
        // The two lists can differ in length, so the index is checked before it is used on the
        // other one.
        if (first >= spawned.size()) continue;
        NodeController* node = spawned[first];
        // Disabled nodes stay off, and nodes already active are left alone so that their pulse
        // speed is not set again on each call.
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
    // Passed nodes are gathered first because the second loop erases from m_spawnedNodes, which
    // would break an iteration over it.
    std::vector<NodeController*> passed;
    for (NodeController* n : lm->m_spawnedNodes)
        if (n && !n->IsNodeVisible() && n->transform().Position().z < playerZ) passed.push_back(n);
    for (NodeController* n : passed) {
        if (pool && n->transform().Parent() != &pool->transform()) n->transform().SetParent(&pool->transform(), true);
        // A story stage keeps passed nodes in its list, so they turn up on later calls; once
        // inactive they are skipped and do not repeat the feedback.
        if (!n->gameObject().ActiveInHierarchy()) continue;
        // Endless mode drops the node and its position together, so neither list grows with the
        // length of the run.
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

// Removes the nodes from both node lists and their positions from the third. The nodes must still
// be alive, as their positions are read here.
void LevelController::ForgetNodes(const std::vector<NodeController*>& _nodes) {
    LevelsManager* lm = GameStateManager::LevelsManager();
    for (NodeController* n : _nodes) {
        if (lm) std::erase(lm->m_spawnedNodes, n);
        std::erase(m_nodesList, n);
        // One entry is erased per node, so another node at the same position keeps its own.
        auto pit = std::find(m_nodesPosition.begin(), m_nodesPosition.end(), n->transform().Position());
        if (pit != m_nodesPosition.end()) m_nodesPosition.erase(pit);
    }
}

bool LevelController::IsArtVisible(const ParalaxEffect& _art) {
    const Renderer* r = _art.gameObject().GetComponent<Renderer>();
    // Art without a Renderer counts as not visible.
    return r && r->IsVisible();
}

void LevelController::DisableNode(Transform* _node) {
    if (!_node) return;
    // Without a pool the node keeps its parent and is just switched off.
    if (GameObject* pool = m_nodesPoolContainer.Get()) _node->SetParent(&pool->transform(), true);
    _node->gameObject().SetActive(false);
}

void LevelController::InitNodesEnemiesSpeed(const std::vector<NodeController*>* _nodes) {
    // A null list is accepted, so callers can pass the result of GetTargets straight in.
    if (!_nodes) return;
    for (NodeController* n : *_nodes) n->InitEnemiesSpeed();
}

void LevelController::SetPlayerTarget(NodeController* _node) {
    if (!_node) return;
    if (PlayerController* p = m_playerController.Get()) p->SetTargets(_node->GetTargets());
    // Speeds are set for the nodes the player can reach next, not for the whole stage.
    InitNodesEnemiesSpeed(_node->GetTargets());
}

void LevelController::DisableNodesOnUnchosenPath(NodeController* _chosenNode, const std::vector<NodeController*>& _nodes) {
    // With one target or none there is no fork, so nothing has to be disabled.
    if (_nodes.size() <= 1) return;
    DisableNodes(_chosenNode, GetUnchosenNode(_chosenNode, _nodes));
}

// Returns the first node that is not the chosen one, or null when there is no other.
NodeController* LevelController::GetUnchosenNode(NodeController* _chosenNode, const std::vector<NodeController*>& _nodes) const {
    for (NodeController* n : _nodes)
        if (n != _chosenNode) return n;
    return nullptr;
}

namespace {
// These two accessors are how NodePruning walks from node to node, by target pointers and by next
// numbers.
const std::vector<NodeController*>* RingOf(NodeController* n) { return n->GetTargets(); }
const std::vector<int>& NextOf(NodeController* n) { return n->GetNextNodeIndexes(); }
}  // namespace

void LevelController::DisableNodes(NodeController* _chosenNode, NodeController* _unchosenNode) {
    for (NodeController* n : NodePruning::NodesToDisable(_chosenNode, _unchosenNode, RingOf, NextOf)) {
        n->DisableNode();
        // EnableCloseNodes switches near inactive nodes on again unless IsNodeDisabled holds, so
        // this step alone would not keep the node off.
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

void LevelController::Start() {
    PlayerController* player = m_playerController.Get();
    // The scene search is for a controller with no player assigned to it.
    if (!player) player = PlayerController::FindInScene();
    // Each landing moves the progression on.
    if (player)
        player->m_onLanded.AddListener(*this, [this](NodeController* const& _node) {
            m_hasPlayerTransitionNode = true;
            IncreaseNode(_node);
        });
    // In the level editor the listener is still added, but no level is started here.
    if (!m_isLevelEditor) InitLevel();
}

void LevelController::OnApplicationQuit() { m_progression.OnApplicationQuit(); }

}  // namespace gecko
