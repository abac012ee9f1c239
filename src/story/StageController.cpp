/*
 * Builds a stage's scene from the catalogue's records and keeps the persisted stage and level in
 * step with it. Start and LoadNextStage choose the stage and pass it to LoadStage, which spawns
 * the nodes, links them and loads the art. Within a node, paths come before enemies, because
 * AddEnemy asks the node's controller for its path. InitStageInfos must follow LoadStage, since it
 * counts level starts among the spawned nodes. Unknown names and indexes in the records are
 * logged, and loading carries on with the rest.
 */
#include "story/StageController.h"

#include <algorithm>
#include <numeric>

#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "hazards/EnemiesManager.h"
#include "hazards/EnemyController.h"
#include "platform/core/Log.h"
#include "platform/path/PathCreator.h"
#include "platform/render/scene/Camera.h"
#include "platform/resources/JsonRecord.h"
#include "platform/resources/Resources.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"
#include "story/PathController.h"
#include "story/PlayerController.h"
#include "story/StoryChannels.h"
#include "world/WorldPlayLink.h"
#include "world/CameraFollow.h"
#include "world/EnvironmentArtManager.h"

namespace gecko {
namespace {

bool IsEndless() { return WorldEndlessLink::Current().IsEndlessMode(); }

float GameplayHeight() {
    EnvironmentArtManager* a = GameStateManager::EnvironmentArtManager();
    return a ? a->GetPlayerPositionOnLayer().y : 0.f;
}

}  // namespace

// The steps depend on each other: Init fills the catalogue that PlayableStage and StageAt read,
// the level controller gets its stage and level before LoadStage links nodes through it, and
// InitStageInfos writes the level count that CheckPersistedLevel compares against.
void StageController::Start() {
    m_mainCamera = Camera::Main();
    if (Camera* cam = m_mainCamera.Get()) m_cameraFollow = cam->gameObject().GetComponent<CameraFollow>();
    if (EnvironmentArtManager* a = GameStateManager::EnvironmentArtManager())
        Arts().m_minDistBetweenCamAndVisibleArts = a->m_minDistBetweenCamAndVisibleArts;
    Init();
    // Endless mode leaves with the catalogue read but no story stage spawned and the persisted
    // level unchecked.
    if (IsEndless()) return;
    LevelController* lc = LevelController::Instance();
    int stage = PlayableStage(m_currentStage.Get());
    if (lc) {
        lc->SetCurrentStage(stage);
        lc->SetCurrentLevel(m_currentLevel.Get());
        lc->InitNodesPosList();
    }
    if (const Stage* s = StageAt(stage, "the persisted STAGE_INDEX")) LoadStage(*s);
    InitStageInfos();
    CheckPersistedLevel(stage, lc);
}

// A "LEVEL_INDEX" past the stage's levels (stages edited, a hand-set preference) has no
// start node: the gecko would wait on the first node forever. Replay the stage instead.
void StageController::CheckPersistedLevel(int _stage, LevelController* _lc) {
    LevelsManager* lm = GameStateManager::LevelsManager();
    const int levels = lm ? lm->m_numberOfLevels : 0;
    const int level = m_currentLevel.Get();
    // With a count of 0 there is nothing to compare with, so the value is left alone. With 5
    // levels, 1 to 5 pass and 0 or 6 is replaced by 1.
    if (levels <= 0 || (level >= 1 && level <= levels)) return;
    Log::Warning("StageController: persisted LEVEL_INDEX " + std::to_string(level) + " is not one of the " +
                 std::to_string(levels) + " levels of stage " + std::to_string(_stage) + "; starting level 1");
    m_currentLevel.Set(1);
    // Start has already handed the old value to the level controller, so both copies have to be
    // corrected.
    if (_lc) _lc->SetCurrentLevel(1);
}

int StageController::PlayableStage(int persisted) const {
    // "STAGE_INDEX" is 0 once the whole story is finished (until the game-complete
    // reset) and can be out of range after stages were removed: replay from the
    // first stage rather than load nothing.
    int count = m_catalogue.StageCount();
    // With 12 stages, 1 to 12 are returned as they are, while 0 and 13 give 1. The persisted value
    // itself is not changed here.
    if (persisted >= 1 && persisted <= count) return persisted;
    if (count > 0)
        Log::Warning("StageController: persisted STAGE_INDEX " + std::to_string(persisted) + " is not one of the " +
                     std::to_string(count) + " loaded stages; starting stage 1");
    return 1;
}

void StageController::Init() {
    InitListOfStages();
    InitNodesList();
    Arts().InitStageArts();
    m_stageStartZPos = 0.f;
    Arts().m_artStartZPos = 0.f;
}

void StageController::InitListOfStages() {
    LevelsManager* lm = GameStateManager::LevelsManager();
    m_catalogue.ReadStages(STAGE_PATH, lm ? lm->m_numberOfStagesConstraint : 0);
}

void StageController::InitNodesList() { m_catalogue.ReadNodeTemplates(NODES_PATH); }

// Finds the enemy's position by address, so _enemyInfo must be the element inside the template's
// own list, as LoadEnemies passes it; a copy would fall back to m_enemyIndex. The third enemy
// gives the file name followed by ": /m_enemies/2/". The template is looked up by the object's
// name, which SpawnNode sets.
std::string StageController::EnemyField(const GameObject& _node, const EnemyInfo& _enemyInfo) const {
    const NodeInfo* info = FindNodeTemplate(_node.Name());
    if (!info) return "template '" + _node.Name() + "': enemy " + std::to_string(_enemyInfo.m_enemyIndex) + ": ";
    const auto& enemies = info->m_nodesStruct.m_enemies;
    size_t at = 0;
    while (at < enemies.size() && &enemies[at] != &_enemyInfo) ++at;
    std::string pos = at < enemies.size() ? std::to_string(at) : std::to_string(_enemyInfo.m_enemyIndex);
    return info->m_file + ": /m_enemies/" + pos + "/";
}

// Only reports; the overrides are applied in SpawnNode and AddEnemy. With two template paths,
// m_pathIndex may be 0 or 1. An unknown template counts as having no paths, so each entry's index
// is then reported.
void StageController::CheckEnemyOverrides(const Node& _node, const std::string& _source, size_t _position) const {
    const NodeInfo* info = FindNodeTemplate(_node.m_nodeName);
    size_t paths = info ? info->m_nodesStruct.m_paths.size() : 0;
    for (size_t j = 0; j < _node.m_enemyTypes.size(); ++j) {
        const EnemyType& e = _node.m_enemyTypes[j];
        std::string field = _source + ": /m_nodes/" + std::to_string(_position) + "/m_enemyTypes/" + std::to_string(j) + "/";
        if (!IsEnemyTypeName(e.m_enemyType))
            Log::Error("StageController: " + field + "m_enemyType: unknown enemy kind '" + e.m_enemyType +
                       "'; the template's kind is used");
        if (e.m_pathIndex < 0 || static_cast<size_t>(e.m_pathIndex) >= paths)
            Log::Error("StageController: " + field + "m_pathIndex: path " + std::to_string(e.m_pathIndex) +
                       " is not one of the template's paths; the entry changes nothing");
    }
}

std::string StageController::StageSource(const Stage& s) const { return m_catalogue.StageSource(s); }

std::string StageController::NodesFolder() { return Resources::LogPath(NODES_PATH); }

StageArts& StageController::Arts() {
    if (!m_stageArtsComponent) m_stageArtsComponent = gameObject().GetComponent<StageArts>();
    if (!m_stageArtsComponent) m_stageArtsComponent = &gameObject().AddComponent<StageArts>();
    return *m_stageArtsComponent;
}

// Unlike StageAt, logs nothing when the number is out of range.
std::string StageController::StageSourceAt(int _stageNumber) const {
    const Stage* s = m_catalogue.StageAt(_stageNumber);
    return s ? m_catalogue.StageSource(*s) : "stage " + std::to_string(_stageNumber);
}

const Stage* StageController::StageAt(int stageNumber, const char* context) const {
    if (const Stage* s = m_catalogue.StageAt(stageNumber)) return s;
    Log::Error("StageController: no stage " + std::to_string(stageNumber) + " among the " +
               std::to_string(m_catalogue.StageCount()) + " stages of " + Resources::LogPath(STAGE_PATH) + " (" + context + "); nothing loaded");
    return nullptr;
}

const NodeInfo* StageController::FindNodeTemplate(const std::string& name) const {
    return m_catalogue.FindNodeTemplate(name);
}

void StageController::InitStageInfos() {
    LevelsManager* lm = GameStateManager::LevelsManager();
    if (!lm) return;
    lm->m_numberOfStages = m_catalogue.StageCount();
    lm->m_numberOfLevels = GetNumberOfLevels();
    // Raised after both counts are written, so listeners that read them get the new stage's
    // numbers.
    if (lm->m_onGameplayUIUpdated) lm->m_onGameplayUIUpdated->Raise();
}

int StageController::GetNumberOfLevels() const {
    LevelsManager* lm = GameStateManager::LevelsManager();
    if (!lm) return 0;
    int n = 0;
    for (NodeController* node : lm->m_spawnedNodes)
        if (node && node->IsLevelStart()) ++n;
    return n;
}

void StageController::LoadStage(const Stage& _stage) {
    StageArts& arts = Arts();
    arts.InitListOfArts();
    const ArtStruct* layout = arts.GetStageArt(_stage.m_stageArtName);
    // An empty art name means a stage without art and is not reported; a name that matches no
    // layout is logged and the nodes are still loaded.
    if (!layout && !_stage.m_stageArtName.empty())
        Log::Error("StageController: " + StageSource(_stage) + ": no art layout named '" + _stage.m_stageArtName +
                   "' in " + Resources::LogPath(arts.ART_PATH) + "; the stage has no art");
    // Has to run before LoadNodes, which takes the height of its nodes from the player's position
    // on the layer.
    if (EnvironmentArtManager* a = GameStateManager::EnvironmentArtManager()) a->SetPlayerPositionOnLayer();
    LoadNodes(_stage);
    LevelController* lc = LevelController::Instance();
    // Linking needs the nodes in place, and the gecko is switched on only after it, so it starts
    // on a linked graph.
    if (lc) lc->LinkNodes(true, true);
    if (PlayerController* p = m_playerController.Get()) p->gameObject().SetActive(true);
    if (layout) arts.LoadLevelArts(*layout, 0.f, 0.f, nullptr, false);
    arts.DisableFarArts();
    arts.EnableCloseArts();
}

void StageController::LoadNodes(const Stage& _stage) {
    float height = GameplayHeight();
    std::string source = StageSource(_stage);
    for (size_t position = 0; position < _stage.m_nodes.size(); ++position) {
        const Node& node = _stage.m_nodes[position];
        GameObject* obj = SpawnNode(node.m_nodeName, &node);
        if (!obj) {
            Log::Error("StageController: " + source + ": node " + std::to_string(node.m_index) +
                       " names the template '" + node.m_nodeName + "' which " + NodesFolder() +
                       " does not hold; node skipped");
            continue;
        }
        // Reached only once the template was found, so the path indexes are checked against its
        // real path count.
        CheckEnemyOverrides(node, source, position);
        NodeController* nc = obj->GetComponent<NodeController>();
        nc->SetLevelStart(node.m_isLevelStart);
        nc->SetNodeIndex(node.m_index);
        nc->SetNextNodeIndexes(node.m_nextNodes);
        nc->SetCollectible(CollectibleFromInt(node.m_collectible));
        // The record's y is dropped in favour of the gameplay height: a node at (2, 5, 30) with a
        // height of 1 stands at (2, 1, 30).
        obj->transform().SetPosition({node.m_position.x, height, node.m_position.z});
        obj->transform().SetEulerAngles(node.m_rotation);
        obj->transform().SetLocalScale(node.m_scale);
    }
}

// Builds one node from a template. _node carries the stage's speed multiplier and enemy overrides;
// with null the template is used as it is. The final position, rotation and scale are left to the
// caller. Returns null when the template, the levels manager or the new object is not there.
GameObject* StageController::SpawnNode(const std::string& _nodeName, const Node* _node) {
    const NodeInfo* info = FindNodeTemplate(_nodeName);
    LevelsManager* lm = GameStateManager::LevelsManager();
    if (!info || !lm) return nullptr;
    GameObject* container = m_nodesContainer.Get();
    GameObject* obj = Engine::Current().Instantiate(lm->m_emptyNodeTemplate, container ? &container->transform() : nullptr);
    if (!obj) return nullptr;
    // AddPath, AddEnemy and EnemyField read the template name back from the object, so it has to
    // be set before paths and enemies are loaded.
    obj->SetName(_nodeName);
    Vector3 p = obj->transform().Position();
    if (Camera* cam = m_mainCamera.Get()) p.z = cam->transform().Position().z;
    obj->transform().SetPosition(p);
    NodeController* nc = obj->GetComponent<NodeController>();
    if (!nc) {
        Log::Error("StageController: the empty node template has no NodeController");
        return obj;
    }
    if (_node) {
        nc->m_speedMultiplier = _node->m_speedMultiplier;
        // Data without overrides gives a per-path list of "NONE" once the paths exist.
        if (!_node->m_enemyTypes.empty()) nc->SetEnemyType(_node->m_enemyTypes);
    }
    LoadPaths(*obj, info->m_nodesStruct.m_paths);
    if (_node && _node->m_enemyTypes.empty()) nc->SetEnemyType(std::nullopt);
    // Comes last, because each enemy looks up its path and its override on the controller, and
    // both are set up above.
    LoadEnemies(*obj, info->m_nodesStruct.m_enemies, _node);
    return obj;
}

void StageController::LoadPaths(GameObject& _node, const std::vector<PathInfo>& _paths) {
    for (const PathInfo& p : _paths) AddPath(_node, p);
}

void StageController::AddPath(GameObject& _node, const PathInfo& _pathInfo) {
    LevelsManager* lm = GameStateManager::LevelsManager();
    NodeController* nc = _node.GetComponent<NodeController>();
    GameObject* paths = nc ? nc->GetPathsContainer() : nullptr;
    if (!lm || !paths) return;
    GameObject* obj = Engine::Current().Instantiate(lm->m_pathTemplate, &paths->transform());
    if (!obj) return;
    if (PathCreator* pc = obj->GetComponent<PathCreator>()) {
        pc->Path().SetName(_node.Name() + " path " + std::to_string(_pathInfo.m_pathIndex));
        pc->SetPoints(_pathInfo.m_path);
        pc->Path().SetAnchorNormalAngles(_pathInfo.m_perAnchorNormalsAngle);
    }
    obj->transform().SetEulerAngles(_pathInfo.m_pathRotation);
    obj->transform().SetLocalScale(_pathInfo.m_pathSize);
    if (PathController* c = obj->GetComponent<PathController>()) {
        c->m_initialScale = _pathInfo.m_initialScale;
        c->m_targetScale = _pathInfo.m_targetScale;
        c->m_scalingSpeed = _pathInfo.m_scaleSpeed;
    }
}

void StageController::LoadEnemies(GameObject& _node, const std::vector<EnemyInfo>& _enemies, const Node* _nodeInfo) {
    for (const EnemyInfo& e : _enemies) AddEnemy(_node, e, _nodeInfo);
}

// Settles the enemy's kind, finds its row in the enemy table, then spawns it on its path. An
// unknown kind or a kind without a usable row skips the enemy; a bad end rule or path index is
// only logged and the enemy is still spawned.
void StageController::AddEnemy(GameObject& _node, const EnemyInfo& _enemyInfo, const Node* _nodeInfo) {
    NodeController* nc = _node.GetComponent<NodeController>();
    EnemiesManager* em = GameStateManager::EnemiesManager();
    if (!nc || !em) return;
    ENEMY_TYPE type = ENEMY_TYPE::NONE;
    // An override applies only if the stage node lists some and the one for this enemy's path is
    // not NONE. With an override for path 1 alone, an enemy on path 0 whose lookup gives NONE
    // keeps the template's kind.
    bool overridden = _nodeInfo && !_nodeInfo->m_enemyTypes.empty() &&
                      nc->GetEnemyType(_enemyInfo.m_selectedPath) != ENEMY_TYPE::NONE;
    if (overridden)
        type = nc->GetEnemyType(_enemyInfo.m_selectedPath);
    else
        type = em->GetEnemyType(_enemyInfo.m_enemyType);
    std::string where = EnemyField(_node, _enemyInfo);
    // The template's kind name matters only when it is used, so an unknown name behind an override
    // is not reported.
    if (!overridden && !IsEnemyTypeName(_enemyInfo.m_enemyType)) {
        Log::Error("StageController: " + where + "m_enemyType: unknown enemy kind '" + _enemyInfo.m_enemyType +
                   "'; enemy skipped");
        return;
    }
    const Enemy* row = em->GetEnemy(type);
    if (!row || !row->m_enemyTemplate) {
        Log::Error("StageController: template '" + _node.Name() + "': enemy " + std::to_string(_enemyInfo.m_enemyIndex) +
                   " of kind '" + EnemyTypeName(type) + "' has no row in the enemy table; enemy skipped");
        return;
    }
    if (!IsEndOfPathInstructionName(_enemyInfo.m_endPathInstruction))
        Log::Error("StageController: " + where + "m_endPathInstruction: unknown end-of-path rule '" +
                   _enemyInfo.m_endPathInstruction + "'; the enemy loops");
    PathCreator* path = nc->GetPath(_enemyInfo.m_selectedPath);
    if (!path)
        Log::Warning("StageController: " + where + "m_selectedPath: path " + std::to_string(_enemyInfo.m_selectedPath) +
                     " is not one of the template's paths; the enemy stays still");
    GameObject* obj = Engine::Current().Instantiate(row->m_enemyTemplate, &nc->GetEnemiesContainer()->transform());
    if (!obj) return;
    if (EnemyController* ec = obj->GetComponent<EnemyController>()) {
        ec->SetNodeController(nc);
        ec->SetEnemy(*row);
        // Has to come before the placement below, which reads the distance and the end rule from
        // the controller. The path may be null here.
        ec->SetEnemyInfo(_enemyInfo, path, _enemyInfo.m_selectedPath);
        // Stand at the start distance from the first frame on.
        if (path) obj->transform().SetPosition(path->GetPointAtDistance(ec->m_distanceTravelled, ec->m_endOfPathInstruction));
    }
    nc->InitEnemiesPulseSpeed();
}

// Expects the level controller to have moved on to the new stage already, since the number to load
// is read from it. If no such stage exists it returns before anything is announced, switched off
// or persisted, and the finished stage stays as it is.
void StageController::LoadNextStage(Transform* _lastNode) {
    LevelController* lc = LevelController::Instance();
    if (!lc) return;
    const Stage* next = StageAt(lc->GetCurrentStage(), "the next stage");
    if (!next) return;
    StoryChannels::Current().m_onStageLoading.Raise();
    InitCameraPosition();
    SetStageStartZPos();
    Arts().SetArtStartZPos();
    if (_lastNode) lc->DisableNode(_lastNode);
    // Linking takes every active node under the container: nodes of the finished
    // stage that are still switched on (the ones just behind the gecko) are
    // switched off first, so they cannot join the new stage's graph.
    if (GameObject* c = m_nodesContainer.Get())
        for (Transform* ch : c->transform().Children())
            if (ch->gameObject().ActiveSelf() && ch->gameObject().GetComponent<NodeController>()) ch->gameObject().SetActive(false);
    lc->InitNodesPosList();
    // Stored only after the lookup above succeeded, so the number of a stage that is not loaded is
    // not persisted here.
    m_currentStage.Set(lc->GetCurrentStage());
    Arts().ResetArts();
    LoadStage(*next);
    InitStageInfos();
}

void StageController::SetStageStartZPos() {
    if (Camera* cam = m_mainCamera.Get()) m_stageStartZPos = cam->transform().Position().z;
}

// Centres the camera sideways only; y and z are kept, so the view carries on from where the last
// stage ended.
void StageController::InitCameraPosition() {
    Camera* cam = m_mainCamera.Get();
    if (!cam) return;
    Vector3 p = cam->transform().Position();
    p.x = 0.f;
    cam->transform().SetPosition(p);
}

// Reaches switched-off nodes too, as it does not test ActiveSelf; children without a
// NodeController are passed over.
void StageController::ToggleEnemiesCollider(bool _value) {
    GameObject* c = m_nodesContainer.Get();
    if (!c) return;
    for (Transform* ch : c->transform().Children())
        if (NodeController* n = ch->gameObject().GetComponent<NodeController>()) n->ToggleNodeCollider(_value);
}

// Null until Start has found the main camera and its follow component.
CameraFollow* StageController::GetCamera() const { return m_cameraFollow.Get(); }

}  // namespace gecko
