/*
 * Builds the endless course from a stock of art chunks and fills each placed chunk with nodes,
 * enemies and pickups. Start loads the stock and furnishes its first chunk; each ExtendCourse then
 * takes the least recently used chunk, or makes a new one, moves its art to the course end and
 * fills its slots. m_endZPosition is where the next chunk begins and m_currentScore counts the
 * nodes laid out so far; both carry over from chunk to chunk. Art must be placed before nodes,
 * because LoadChunkNodes moves m_endZPosition on when it finishes, and nodes must exist before
 * LinkNodes joins them.
 */
#include "endless/EndlessModeController.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "endless/EndlessChunkContent.h"
#include "foundation/GameStateManager.h"
#include "hazards/CollectiblesManager.h"
#include "platform/core/EngineFinders.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/Renderer.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"
#include "story/PlayerController.h"
#include "story/StageController.h"

namespace gecko {

namespace {

const std::string kDashLine = std::string(42, '-') + "\n";

// A stream drops trailing zeros, so the log shows 1.5 where std::to_string would give 1.500000.
std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

float GameplayHeight() {
    EnvironmentArtManager* a = GameStateManager::EnvironmentArtManager();
    return a ? a->GetPlayerPositionOnLayer().y : 0.f;
}

EndlessModeStageManager* Config() { return GameStateManager::EndlessModeStageManager(); }

// A two-slot node takes the next slot's place and links: only where that leaves every
// other slot's links intact, i.e. a plain run s -> next -> ... with no fork at s, no other
// slot leading into next, and next processed right after s. (At a fork the skipped slot's
// number would vanish and the branches meeting there would lead nowhere.)
bool CanSpanTwoSlots(const std::vector<EndlessModeNode>& slots, size_t at) {
    const EndlessModeNode& s = slots[at];
    // A fork at s, or s being the last slot, rules the merge out. The bound also means that a
    // deferred node has a following slot to be placed on.
    if (s.m_nextNodes.size() != 1 || at + 1 >= slots.size()) return false;
    // The deferred node spawns at the next slot processed: it must be the one s leads to.
    const EndlessModeNode* next = &slots[at + 1];
    // A next slot without links is the chunk's end slot; refusing it keeps that slot a node of its
    // own.
    if (next->m_index != s.m_nextNodes.front() || next->m_nextNodes.empty()) return false;
    for (const EndlessModeNode& other : slots)
        if (&other != &s && std::find(other.m_nextNodes.begin(), other.m_nextNodes.end(), next->m_index) != other.m_nextNodes.end())
            return false;
    return true;
}

}  // namespace

int EndlessModeController::CurrentChunkIndex() {
    if (!Engine::HasCurrent()) return 0;
    auto* c = Engine::Current().FindObjectOfType<EndlessModeController>();
    return c ? c->m_currentChunkIndex : 0;
}

// ------------------------------------------------------------------ start-up

void EndlessModeController::Start() {
    // The order matters: LoadRandomChunk fills the first chunk at once, so the complexity and
    // shape must be set and the layouts chosen before it runs.
    if (!m_stageController) m_stageController = StageController::Instance();
    InitNodeSelectionLogic();
    InitArtChunks();
    LoadRandomChunk();
}

void EndlessModeController::InitNodeSelectionLogic() {
    m_currentComplextity = 0;
    m_currentShape = 1;
    m_complextityCounter = 0;
    EndlessModeStageManager* esm = Config();
    if (!esm) return;
    int max0 = esm->GetMaxComplexity(0);
    // The counter is 0 here, so this skips complexity 0 when its limit is 0. A limit of -1 means
    // the complexity has no end, as in CompleteSet.
    if (m_complextityCounter >= max0 && max0 != -1) m_currentComplextity = 1;
}

void EndlessModeController::InitArtChunks() {
    EndlessModeStageManager* esm = Config();
    m_stageArtChunks = UsableChunkLayouts(esm);
}

// Adds whole passes over the shuffled layouts until the stock holds more than MIN_ART_CHUNKS
// chunks, so one layout can be there several times under different chunk indices. Were the minimum
// 5, three layouts would take two passes and give 6 chunks. Only the first chunk gets nodes here;
// the others have just their art until ExtendCourse picks them.
void EndlessModeController::LoadRandomChunk() {
    if (m_stageArtChunks.empty()) return;
    std::vector<TextAsset> shuffled = ShuffleArray(m_stageArtChunks);
    StageController* stage = m_stageController.Get();
    int p = 0;
    while (m_chunks.size() <= static_cast<size_t>(MIN_ART_CHUNKS)) {
        for (const TextAsset& asset : shuffled) {
            EndlessModeChunk chunk;
            chunk.m_chunkIndex = p + 1;
            chunk.m_chunkName = asset.name;
            chunk.m_artStructJSON = asset.text;
            ArtStruct layout = ParseArtStruct(asset.text, ChunkFile(asset));
            if (p == 0) {
                m_currentChunk = chunk.m_chunkName;
                if (stage) stage->Arts().LoadLevelArts(layout, 0, 0, &chunk, false);
                chunk.m_endPosX = layout.m_endLimit.x;
                chunk.m_endPosZ = layout.m_endLimit.y;
                chunk.m_startPosZ = layout.m_startLimit.y;
                m_chunks.push_back(std::move(chunk));
                // This reference holds only until the next push_back, which may move the vector's
                // elements, so it is used within this pass of the loop alone.
                EndlessModeChunk& first = m_chunks.back();
                // The node graph reads the current chunk index while linking.
                m_previousChunkIndex = m_currentChunkIndex;
                m_currentChunkIndex = first.m_chunkIndex;
                // The 0 keeps LoadChunkNodes from moving m_endZPosition; the first chunk's length
                // is added on the next line instead. Later chunks pass their length in the call.
                LoadChunkNodes(layout.m_nodes, first, first.m_endPosX, 0);
                m_endZPosition += first.m_endPosZ;
                // Marks the chunk as used up to the course end, which puts it behind the unplaced
                // chunks when GetNextArtChunk looks for the smallest end.
                first.m_currentZEndPos = m_endZPosition;
                if (LevelController* lc = LevelController::Instance()) lc->LinkNodes(true, true);
                m_chunkCounter += 1;
            } else {
                if (stage) stage->Arts().LoadLevelArts(layout, 0, 0, &chunk, false);
                chunk.m_endPosZ = layout.m_endLimit.y;
                chunk.m_startPosZ = layout.m_startLimit.y;
                m_chunks.push_back(std::move(chunk));
            }
            ++p;
        }
    }
    if (stage) {
        stage->Arts().DisableEndlessFarArts();
        stage->Arts().EnableEndlessCloseArts();
    }
}

// ------------------------------------------------------------ node generation

void EndlessModeController::ReleaseChunkNodes(EndlessModeChunk& _chunk) {
    // The live nodes are copied out first because the chunk's own list is cleared before the graph
    // and the engine are told about them. Nodes already gone are skipped.
    std::vector<NodeController*> old;
    for (const Ref<NodeController>& r : _chunk.m_nodes)
        if (NodeController* n = r.Get()) old.push_back(n);
    _chunk.m_nodes.clear();
    // Pickups left behind on the chunk's last placement go back to the pool, whatever
    // became of them (the pickup returns itself when collected or out of view).
    for (const Ref<GameObject>& r : _chunk.m_pickups)
        if (GameObject* p = r.Get(); p && p->ActiveSelf()) ReturnObjectToPool(*p);
    _chunk.m_pickups.clear();
    if (old.empty()) return;
    // Passed long ago: forget them in the graph and free them, so a long run holds
    // only the nodes of the chunks in the stock.
    if (LevelController* lc = LevelController::Instance()) lc->ForgetNodes(old);
    Engine& e = Engine::Current();
    for (NodeController* n : old) {
        n->gameObject().SetActive(false);
        n->transform().SetParent(nullptr, true);
        e.Destroy(&n->gameObject());
    }
}

NodeSelection EndlessModeController::FallbackSelection() const {
    // Nearest valid choice when the list offers nothing: the first node template
    // the stage loader knows, at the plain speed.
    NodeSelection s;
    if (StageController* stage = m_stageController.Get())
        if (!stage->Catalogue().NodeTemplates().empty()) s.m_nodeID = stage->Catalogue().NodeTemplates().front().m_nodeName;
    return s;
}

// Both bounds count as inside, so with bands 0 to 10 and 10 to 20 a score of 10 takes the first. A
// score that falls in a gap between bands also ends at the last one. The reference points into the
// stage's data or at the static empty band, so it outlives the call and LoadChunkNodes can keep
// its address.
const EndlessStageDifficulty& EndlessModeController::DifficultyBand(const EndlessStageSO* _stageSO) const {
    // The first band holding the score; past every band, the last one.
    static const EndlessStageDifficulty kNoBand;
    if (!_stageSO || _stageSO->m_difficulties.empty()) return kNoBand;
    for (const EndlessStageDifficulty& d : _stageSO->m_difficulties)
        if (d.m_minMaxScore.x <= static_cast<float>(m_currentScore) && static_cast<float>(m_currentScore) <= d.m_minMaxScore.y)
            return d;
    return _stageSO->m_difficulties.back();
}

// Without a config the family comes back empty, which makes ChooseSlotRecord use
// FallbackSelection.
std::vector<NodeSelection> EndlessModeController::LogAndGetFamily(EndlessModeStageManager* _esm) {
    m_logicSelectionLog += kDashLine;
    m_logicSelectionLog += "Complexity: " + std::to_string(m_currentComplextity) + "\n";
    m_logicSelectionLog += "Shape: " + std::to_string(m_currentShape) + "\n";
    std::vector<NodeSelection> family;
    if (_esm) family = _esm->GetFamily(m_currentComplextity, m_currentShape, m_currentFamily);
    m_logicSelectionLog += "Family: " + std::to_string(m_currentFamily) + "\n";
    m_logicSelectionLog += kDashLine;
    return family;
}

// Each call takes one more step off the multiplier, so it must run once a slot. Were the
// multiplier 50 and the rate 10, the first calls would return 0.4 and 0.3. _n counts nodes while
// the steps count slots: a two-slot node uses up two steps but raises _n by one.
float EndlessModeController::NextInitialSpeedEase(int _n) {
    // The first nodes of a run start slower, easing toward the plain speed.
    if (_n <= INITIAL_SPEED_MULTIPLIER_LIMIT - 1) {
        m_initialSpeedMultiplier -= INITIAL_SPEED_MULTIPLIER_DECREASE_RATE;
        return m_initialSpeedMultiplier / 100.f;
    }
    // Past the limit the stored value is cleared, so nothing of the easing remains.
    m_initialSpeedMultiplier = 0.f;
    return 0.f;
}

void EndlessModeController::ChooseSlotRecord(ChunkFill& _fill, EndlessModeStageManager* _esm,
                                             const std::vector<NodeSelection>& _family, float _ease) {
    // Nodes come in pairs of one selection: the second runs its enemies the other way.
    if (_fill.pendingPair) {
        // The record keeps its template name from the first of the pair; only the sign and the
        // size of the multiplier change. The size is worked out again because _n and the ease have
        // moved on since the first node.
        _fill.record.m_speedMultiplier = _esm ? -_esm->GetNodeSpeedMultiplier(_fill.selection, _fill.n, _ease) : -1.f;
        _fill.pendingPair = false;
        return;
    }
    _fill.record = Node{};
    // A family that is not empty can only have come from a config, so _esm is set whenever it is
    // used here.
    _fill.selection = _family.empty() ? FallbackSelection() : _esm->GetRandomNodeByFamily(_family);
    _fill.record.m_nodeName = _fill.selection.m_nodeID;
    _fill.record.m_speedMultiplier = _esm ? _esm->GetNodeSpeedMultiplier(_fill.selection, _fill.n, _ease) : 1.f;
    _fill.pendingPair = true;
}

// Tries the record's own template, then the fallback, and returns null when neither spawns or the
// object has no NodeController. The caller then leaves the slot without a node.
NodeController* EndlessModeController::SpawnChunkNode(Node& _record) {
    StageController* stage = m_stageController.Get();
    if (!stage) return nullptr;
    GameObject* obj = stage->SpawnNode(_record.m_nodeName, &_record);
    if (!obj) {
        NodeSelection fb = FallbackSelection();
        // insert reports whether the name is new, so a bad template name is logged once and not
        // for each node that uses it.
        if (m_reportedTemplates.insert(_record.m_nodeName).second)
            Log::Error("EndlessMode/NodeList.json: node \"" + _record.m_nodeName + "\" names no node template in " +
                       StageController::NodesFolder() + "; spawning \"" + fb.m_nodeID + "\" instead");
        // This changes the caller's record, so the second node of the pair asks for the fallback
        // directly.
        _record.m_nodeName = fb.m_nodeID;
        obj = stage->SpawnNode(_record.m_nodeName, &_record);
    }
    return obj ? obj->GetComponent<NodeController>() : nullptr;
}

void EndlessModeController::PlaceChunkNode(NodeController& _node, const EndlessModeNode& _slot, ChunkFill& _fill,
                                           const ChunkPlacement& _at, EndlessModeChunk& _chunk) {
    int r = Random::Range(0, EndlessModeStageManager::MAX_COLLECTIBLE_PROBABILITY);
    if (_at.band->m_collectibleProbability >= static_cast<float>(r) && _slot.m_index != 1)
        if (CollectiblesManager* cm = GameStateManager::CollectiblesManager()) _node.SetCollectible(cm->GetRandomCollectible());

    _node.m_chunkIndex = m_currentChunkIndex;
    // A deferred node carries the earlier slot's number but the links and position of this one. In
    // a run 1->2->3 a node spanning slots 1 and 2 has index 1, stands at slot 2 and leads to 3, so
    // links into slot 1 still find it.
    _node.SetNodeIndex(_fill.deferred ? _fill.record.m_index : _slot.m_index);
    _node.SetNextNodeIndexes(_slot.m_nextNodes);

    // Only the log uses this: the share of the maximum node count reached, in percent. With a
    // maximum of 200 and n at 50 the rate is 25, and an ease of 0.4 makes the logged value 25 - 10
    // = 15. The test on maxNodeCount avoids a division by zero.
    float rate = 100.f / static_cast<float>(_at.maxNodeCount > 0 ? _at.maxNodeCount : 1) * static_cast<float>(_fill.n);
    m_logicSelectionLog += _fill.record.m_nodeName + " - Speed Multiplier: " + Num(_node.m_speedMultiplier) +
                           " Increase Rate: " + Num(rate - _at.ease * rate) + "\n";

    // Slot positions count from the chunk's start. m_endZPosition is still that start here, since
    // LoadChunkNodes adds the length only after the last slot.
    _node.transform().SetPosition(Vector3(_slot.m_position.x, _at.height, _slot.m_position.z + m_endZPosition));
    // Must come before the node joins m_nodes, because the last entry of that list is taken as the
    // previous node.
    PlaceLinkCollectible(_node, _fill, *_at.band, _chunk);
    _chunk.m_nodes.push_back(&_node);
}

void EndlessModeController::PlaceLinkCollectible(NodeController& _node, ChunkFill& _fill, const EndlessStageDifficulty& _band,
                                                 EndlessModeChunk& _chunk) {
    // On the straight link from the chunk's previous node, up to the band's count a chunk.
    int r = Random::Range(0, EndlessModeStageManager::MAX_COLLECTIBLE_PROBABILITY);
    NodeController* last = _chunk.m_nodes.empty() ? nullptr : _chunk.m_nodes.back().Get();
    // The previous node must lead to this one and nowhere else, so no pickup is laid on a branch
    // of a fork. Needing two nodes already in the chunk keeps its first link free: the earliest
    // pickup lies between the second and third nodes.
    if (_band.m_collectibleProbability >= static_cast<float>(r) && _band.m_maxCollectibles > static_cast<float>(_fill.collectibles) &&
        _chunk.m_nodes.size() >= 2 && last && last->GetNextNodeIndexes().size() == 1 &&
        last->GetNextNodeIndexes().front() == _node.GetNodeIndex()) {
        // Nothing is counted when no pickup could be spawned, so a later link of the chunk may
        // still get one.
        if (GameObject* pickup = PlaceBetweenNodesCollectible(*last, _node, _band)) {
            _chunk.m_pickups.push_back(pickup);
            _fill.collectibles += 1;
        }
    }
}

// Turns the chunk's slots, in index order, into spawned nodes. For each slot it picks a record,
// gives it enemy kinds, and either defers it to the next slot or spawns and places it. The state
// in ChunkFill lasts for this chunk only, so a pair cut off by the chunk's end is not finished in
// the next one.
void EndlessModeController::LoadChunkNodes(const std::vector<EndlessModeNode>& _nodes,
                                           EndlessModeChunk& _endlessModeChunk, float, float _endPosZ) {
    EndlessModeStageManager* esm = Config();
    std::vector<EndlessModeNode> slots = _nodes;
    // CanSpanTwoSlots compares a slot with its neighbour in the list, so the slots have to be in
    // processing order.
    std::stable_sort(slots.begin(), slots.end(),
                     [](const EndlessModeNode& a, const EndlessModeNode& b) { return a.m_index < b.m_index; });

    ChunkFill fill;
    fill.n = m_currentScore;
    const EndlessStageSO* stageSO = esm ? esm->GetCurrentStageSO() : nullptr;
    ChunkPlacement at;
    // The band is chosen once, from the score at the chunk's start, and holds for all its slots
    // even if the score passes a bound on the way.
    at.band = &DifficultyBand(stageSO);

    // Has to come before the loop: the new nodes and pickups go into the same two lists that this
    // call empties.
    ReleaseChunkNodes(_endlessModeChunk);
    std::vector<NodeSelection> family = LogAndGetFamily(esm);

    at.height = GameplayHeight();
    at.maxNodeCount = esm ? esm->GetMaxNodeCount() : 1;
    const bool hasKinds = stageSO && !stageSO->m_enemyTypes.empty();

    for (size_t si = 0; si < slots.size(); ++si) {
        const EndlessModeNode& s = slots[si];
        at.ease = NextInitialSpeedEase(fill.n);
        // For a deferred slot the record chosen at the slot before is kept; choosing again would
        // lose its index and use up the other half of the pair.
        if (!fill.deferred) ChooseSlotRecord(fill, esm, family, at.ease);

        // The kinds are drawn anew for each slot, a deferred one included, so a two-slot node
        // spawns with the second draw.
        if (hasKinds) {
            if (!m_enemyTypes.empty())
                UpdateEnemyPaths();
            else
                InitEnemyPaths();
            fill.record.m_enemyTypes = m_enemyTypes;
        }

        // A two-slot node takes this slot's number and is placed on the next slot.
        if (!fill.deferred && fill.selection.m_size == 2 && CanSpanTwoSlots(slots, si)) {
            fill.record.m_index = s.m_index;
            fill.deferred = true;
            continue;
        }

        // A two-slot node counts once, as its first slot left the loop above. A slot whose spawn
        // failed counts too, so sets and score keep step with the layout.
        m_setCounter += 1;
        if (NodeController* node = SpawnChunkNode(fill.record)) PlaceChunkNode(*node, s, fill, at, _endlessModeChunk);

        if (esm && m_setCounter == esm->GetMaxSetSize()) {
            CompleteSet(*esm, family);
            fill.pendingPair = false;  // the next node starts a pair from the new family
        }
        fill.n += 1;
        fill.deferred = false;
    }

    // Stored only now, since every slot of this chunk was placed from the old end position.
    m_currentScore = fill.n;
    m_endZPosition += _endPosZ;
    if (!m_logicSelectionLog.empty()) Log::Info(m_logicSelectionLog);
    // Written once per chunk: a run-long log would grow with every node placed.
    m_logicSelectionLog.clear();
}

// Moves complexity and shape on after a full set of nodes and replaces the caller's family, so the
// very next slot draws from the new one. With a limit of 3, the third set finished at a complexity
// resets the counter and raises the complexity by 1; a limit of -1 never raises it.
void EndlessModeController::CompleteSet(EndlessModeStageManager& _esm, std::vector<NodeSelection>& _family) {
    m_complextityCounter += 1;
    m_shapeCounter += 1;
    int max = _esm.GetMaxComplexity(m_currentComplextity);
    if (m_complextityCounter >= max && max != -1) {
        m_complextityCounter = 0;
        m_currentComplextity += 1;
        m_logicSelectionLog += kDashLine + "New Complexity: " + std::to_string(m_currentComplextity) + "\n";
    } else {
        m_logicSelectionLog += kDashLine + "Complexity: " + std::to_string(m_currentComplextity) + "\n";
    }
    if (m_shapeCounter == _esm.GetShapeThreshold()) {
        // The shape is drawn after the complexity may have risen, so it is drawn for the new
        // complexity.
        m_currentShape = _esm.GetRandomShape(m_currentShape, m_currentComplextity);
        m_shapeCounter = 0;
    }
    m_logicSelectionLog += "Shape: " + std::to_string(m_currentShape) + "\n";
    _family = _esm.GetFamily(m_currentComplextity, m_currentShape, m_currentFamily);
    m_setCounter = 0;
    m_logicSelectionLog += "New Family: " + std::to_string(m_currentFamily) + "\n" + kDashLine;
}

GameObject* EndlessModeController::PlaceBetweenNodesCollectible(NodeController& _last, NodeController& _new,
                                                                const EndlessStageDifficulty& _band) {
    EndlessModeStageManager* esm = Config();
    if (!esm || !esm->m_collectibleTemplate) return nullptr;
    Vector3 a = _last.transform().Position();
    Vector3 b = _new.transform().Position();
    Vector3 dir = b - a;
    float len = dir.Magnitude();
    // Two nodes at the same spot have no direction; the zero vector avoids dividing by a length of
    // 0.
    dir = len <= 1e-5f ? Vector3::Zero() : dir / len;
    Vector3 center = GetCenterPoint(&_last.transform(), &_new.transform());
    // For nodes at positive z this is the midpoint: from 10 to 15 it gives 15 - 0.5 * 5 = 12.5.
    Vector3 pos(center.x, GameplayHeight(), b.z - 0.5f * (std::fabs(b.z) - std::fabs(a.z)));
    GameObject* obj = SpawnObject(esm->m_collectibleTemplate, pos);
    if (!obj) return nullptr;
    Vector3 side = Vector3::Cross(dir, Vector3(0, 0, 1));
    Quaternion rot = Quaternion::FromToRotation(dir, side);
    // Speed, rotation and kind reach the pickup through this callback alone; with none set, the
    // object is just placed.
    if (m_setupCollectible) m_setupCollectible(*obj, _band.m_collectibleSpeed, rot, esm->GetRandomCollectible());
    return obj;
}

// ------------------------------------------------------------------ enemy kinds

namespace {
// The enemy kinds the current stage puts on node paths; empty without a stage.
const std::vector<std::string>& StageKinds() {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::vector<std::string> kNone;
    EndlessModeStageManager* esm = Config();
    const EndlessStageSO* s = esm ? esm->GetCurrentStageSO() : nullptr;
    return s ? s->m_enemyTypes : kNone;
}
}  // namespace

void EndlessModeController::InitEnemyPaths() {
    const auto& kinds = StageKinds();
    if (kinds.empty()) return;
    const int k = static_cast<int>(kinds.size());
    m_enemyTypes.assign(MIN_ENEMY_PATH, EnemyType{});
    for (int i = 0; i < MIN_ENEMY_PATH; ++i) {
        m_enemyTypes[i].m_pathIndex = i;
        std::string kind = kinds[static_cast<size_t>(Random::Range(0, k))];
        // Draws again until the kind differs from the path before. The k >= 2 test is what ends
        // the loop when the stage has a single kind.
        while (i >= 1 && kind == m_enemyTypes[i - 1].m_enemyType && k >= 2)
            kind = kinds[static_cast<size_t>(Random::Range(0, k))];
        m_enemyTypes[i].m_enemyType = kind;
    }
}

// Path 0 avoids the kind it had, and each later path avoids the new kind of the path before it.
// With kinds A and B, paths A, B, A become B, A, B. The number of paths and their indices stay as
// InitEnemyPaths set them.
void EndlessModeController::UpdateEnemyPaths() {
    const auto& kinds = StageKinds();
    if (kinds.empty()) return;
    const int k = static_cast<int>(kinds.size());
    for (size_t i = 0; i < m_enemyTypes.size(); ++i) {
        const std::string avoid = i == 0 ? m_enemyTypes[0].m_enemyType : m_enemyTypes[i - 1].m_enemyType;
        std::string kind = kinds[static_cast<size_t>(Random::Range(0, k))];
        while (kind == avoid && k >= 2) kind = kinds[static_cast<size_t>(Random::Range(0, k))];
        m_enemyTypes[i].m_enemyType = kind;
    }
}

// ------------------------------------------------------------------ chunks

float EndlessModeController::GetMinEndPos() const {
    // ExtendCourse stamps a chunk with the course end when it leaves it, and that end grows, so
    // the smallest value belongs to the chunk unused for longest.
    if (m_chunks.empty()) return 0.f;
    float m = m_chunks.front().m_currentZEndPos;
    for (const EndlessModeChunk& c : m_chunks) m = std::min(m, c.m_currentZEndPos);
    return m;
}

EndlessModeChunk& EndlessModeController::GetNextArtChunk() {
    // Draw among the least recently used: the draw the design asks for, without
    // the retry loop that a large stock would make slow.
    const float m = GetMinEndPos();
    std::vector<size_t> lru;
    // Comparing floats for equality works here because m is a copy of one of these very values;
    // for the same reason the list has an entry whenever m_chunks has. Callers must not come with
    // an empty stock.
    for (size_t i = 0; i < m_chunks.size(); ++i)
        if (m_chunks[i].m_currentZEndPos == m) lru.push_back(i);
    return m_chunks[lru[static_cast<size_t>(Random::Range(0, static_cast<int>(lru.size())))]];
}

// Adds a chunk to the stock from a randomly drawn layout. The index stays unique because chunks
// are only ever added here and in LoadRandomChunk, each numbered one above the count before it.
// push_back may move the stock, so references to chunks taken earlier are no longer valid
// afterwards.
EndlessModeChunk& EndlessModeController::GenerateNewChunk() {
    std::vector<TextAsset> shuffled = ShuffleArray(m_stageArtChunks);
    const TextAsset& asset = shuffled[static_cast<size_t>(Random::Range(0, static_cast<int>(shuffled.size())))];
    EndlessModeChunk chunk;
    chunk.m_chunkIndex = static_cast<int>(m_chunks.size()) + 1;
    chunk.m_chunkName = asset.name;
    chunk.m_artStructJSON = asset.text;
    ArtStruct layout = ParseArtStruct(asset.text, ChunkFile(asset));
    if (StageController* stage = m_stageController.Get()) stage->Arts().LoadLevelArts(layout, 0, 0, &chunk, true);
    chunk.m_endPosZ = layout.m_endLimit.y;
    chunk.m_startPosZ = layout.m_startLimit.y;
    m_chunks.push_back(std::move(chunk));
    return m_chunks.back();
}

// Finds the far edge of the art: its centre plus half its depth, so art at z 20 with depth 12
// reaches 26. Art without a Renderer counts by its centre. Starting from minus infinity lets edges
// at negative z win too.
float EndlessModeController::GetMaxZPosByLayer(const std::vector<ParalaxEffect*>& _arts) {
    if (_arts.empty()) return 0.f;
    float best = -INFINITY;
    for (ParalaxEffect* p : _arts) {
        float half = 0.f;
        if (Renderer* r = p->gameObject().GetComponent<Renderer>()) half = r->GetBounds().Size().z * 0.5f;
        best = std::max(best, p->transform().Position().z + half);
    }
    return best;
}

float EndlessModeController::GetMaxLayerZPos(const std::string& _layer, const EndlessModeChunk* _chunk) const {
    std::vector<ParalaxEffect*> arts;
    if (_chunk)
        for (const Ref<ParalaxEffect>& r : _chunk->m_arts)
            if (ParalaxEffect* p = r.Get(); p && p->m_artInfo.m_layer == _layer) arts.push_back(p);
    return std::max(m_endZPosition, arts.empty() ? m_endZPosition : GetMaxZPosByLayer(arts));
}

// Measures how far each layer of the chunk now being left reaches; that chunk is found by
// m_currentChunkIndex and not by the parameter. It must therefore run before InitNextArtChunkPos
// changes the index.
void EndlessModeController::InitLayerPosTracker(const EndlessModeChunk&) {
    const EndlessModeChunk* current = nullptr;
    for (const EndlessModeChunk& c : m_chunks)
        if (c.m_chunkIndex == m_currentChunkIndex) {
            current = &c;
            break;
        }
    for (int l = 0; l < kEnvironmentLayerCount; ++l) {
        ENVIRONMENT_LAYER layer = static_cast<ENVIRONMENT_LAYER>(l);
        LayerPositionTracker* t = nullptr;
        for (LayerPositionTracker& e : m_layersPosTracker)
            if (e.m_layer == layer) t = &e;
        if (!t) {
            m_layersPosTracker.push_back(LayerPositionTracker{layer, 0.f, false});
            t = &m_layersPosTracker.back();
        }
        t->m_endPosZ = GetMaxLayerZPos(EnvironmentLayerName(layer), current);
        // GetMaxLayerZPos returns no less than the course end, so the flag is true just when the
        // layer does not reach past it. With the end at 25, a layer reaching 31 stores 31 and
        // false; one ending at 20 stores 25 and true.
        t->m_checkParalaxChunk = !(t->m_endPosZ > m_endZPosition);
    }
}

// Besides returning the layer's end it copies the tracker's flag to the art. A layer with no
// tracker leaves the flag alone and starts at the course end.
float EndlessModeController::GetMaxLayerZPosByLayer(const std::string& _layer, ParalaxEffect& _art) {
    for (LayerPositionTracker& t : m_layersPosTracker)
        if (_layer == EnvironmentLayerName(t.m_layer)) {
            _art.m_checkParalaxChunk = t.m_checkParalaxChunk;
            return t.m_endPosZ;
        }
    return m_endZPosition;
}

void EndlessModeController::InitNextArtChunkPos(EndlessModeChunk& _next) {
    InitLayerPosTracker(_next);
    for (const Ref<ParalaxEffect>& r : _next.m_arts) {
        ParalaxEffect* art = r.Get();
        if (!art) continue;
        art->gameObject().SetActive(true);
        art->m_chunkIndex = _next.m_chunkIndex;
        art->SetValue(false);
        const ArtInfo& info = art->m_artInfo;
        float z;
        if (info.m_layer == "MIDDLEGROUND_LAYER_1") {
            art->m_checkParalaxChunk = false;
            // This layer follows the course end and not the art before it, and adds the start
            // offset once for each chunk placed so far. With y 4, the end at 50, a start of -2 and
            // a counter of 3, z is 4 + 50 + 6 = 60.
            z = info.m_position.y + m_endZPosition + std::fabs(_next.m_startPosZ) * static_cast<float>(m_chunkCounter);
        } else {
            z = info.m_position.y + GetMaxLayerZPosByLayer(info.m_layer, *art);
        }
        art->transform().SetPosition(Vector3(info.m_position.x, art->m_startPosition.y, z));
        art->Init(false, false);
    }
    // The indices change only after the art is placed, because the layer tracker above still
    // needed the chunk being left.
    m_previousChunkIndex = m_currentChunkIndex;
    m_chunkCounter += 1;
    m_currentChunkIndex = _next.m_chunkIndex;
}

// Adds one chunk at the course end: stamps the chunk being left, picks or makes the next, moves
// its art, fills its slots and links the new nodes.
void EndlessModeController::ExtendCourse() {
    if (m_chunks.empty()) return;
    EndlessModeChunk* current = GetCurrentChunk();
    // The stamp is the largest end in the stock, so the chunk just left goes to the back of the
    // queue for reuse.
    if (current) current->m_currentZEndPos = m_endZPosition;
    const std::string formerName = m_currentChunk;
    // An index is kept and not a reference, because GenerateNewChunk may move the vector's
    // elements.
    size_t nextAt = static_cast<size_t>(&GetNextArtChunk() - m_chunks.data());
    // Art still in view, or belonging to the current chunk, cannot be moved without the player
    // losing it, so the stock grows by one chunk instead.
    if (LevelController::IsArtChunkVisible(m_chunks[nextAt]) || m_chunks[nextAt].m_chunkIndex == m_currentChunkIndex) {
        nextAt = static_cast<size_t>(&GenerateNewChunk() - m_chunks.data());
    } else if (m_chunks[nextAt].m_currentZEndPos != 0.f) {
        m_chunksReused += 1;
    }
    EndlessModeChunk& next = m_chunks[nextAt];
    InitNextArtChunkPos(next);
    m_currentChunk = next.m_chunkName;
    m_previousChunk = formerName;
    ArtStruct layout = ParseArtStruct(next.m_artStructJSON, next.m_chunkName);
    // The last node of the course has no next slot; it is pointed at 1, the entry slot of the
    // coming chunk. This has to happen before LoadChunkNodes spawns that chunk's nodes, while the
    // back of the list is still the old end.
    if (LevelsManager* lm = GameStateManager::LevelsManager(); lm && !lm->m_spawnedNodes.empty())
        lm->m_spawnedNodes.back()->SetNextNodeIndexes({1});
    LoadChunkNodes(layout.m_nodes, next, next.m_endPosX, next.m_endPosZ);
    m_chunkAdvances += 1;
    if (LevelController* lc = LevelController::Instance()) lc->LinkNodes(false, false);
}

EndlessModeChunk* EndlessModeController::GetCurrentChunk() {
    for (EndlessModeChunk& c : m_chunks)
        if (c.m_chunkIndex == m_currentChunkIndex) return &c;
    return nullptr;
}

EndlessModeChunk* EndlessModeController::GetPreviousChunk() {
    // Until the first ExtendCourse there is no previous name, so the current chunk stands in for
    // it.
    const std::string& name = m_previousChunk.empty() ? m_currentChunk : m_previousChunk;
    for (EndlessModeChunk& c : m_chunks)
        if (c.m_chunkName == name) return &c;
    return nullptr;
}

void EndlessModeController::IncreaseCurrentChunkIndex(const EndlessModeChunk& _chunk) {
    m_previousChunkIndex = m_currentChunkIndex;
    m_currentChunkIndex = _chunk.m_chunkIndex;
}

void EndlessModeController::InitArtChunkParalaxPos(EndlessModeChunk& _chunk) {
    for (const Ref<ParalaxEffect>& r : _chunk.m_arts)
        if (ParalaxEffect* p = r.Get()) p->InitPosition();
}

bool EndlessModeController::IsLastArtChunk() const {
    PlayerController* player = PlayerController::FindInScene();
    float playerZ = player ? player->transform().Position().z : 0.f;
    EndlessModeStageManager* esm = Config();
    float margin = esm ? esm->GetNextArtMargin() : EndlessModeStageManager::MIN_NEXT_ART_MARGIN;
    for (const EndlessModeChunk& c : m_chunks)
        if (c.m_endPosZ > playerZ + margin) return false;
    return true;
}

// One active art near enough to the camera's z is enough. Without a main camera nothing counts as
// visible.
bool EndlessModeController::IsArtChunkVisibleInCamera(const EndlessModeChunk& _chunk) const {
    Camera* cam = Camera::Main();
    if (!cam) return false;
    float camZ = cam->transform().Position().z;
    for (const Ref<ParalaxEffect>& r : _chunk.m_arts)
        if (ParalaxEffect* p = r.Get())
            if (p->gameObject().ActiveInHierarchy() && Vector2DDistance(p->transform().Position(), Vector3(0, 0, camZ)) <= MIN_CAMERA_DISTANCE)
                return true;
    return false;
}

// ------------------------------------------------------------------ pool

GameObject* EndlessModeController::SpawnObject(const Template& _template, Vector3 _position) {
    // Pools are kept by template name and made on first use. An idle object is reused before a new
    // one is created.
    PooledObjectInfo* entry = nullptr;
    for (PooledObjectInfo& p : m_collectiblesPool)
        if (p.m_lookupString == _template.name) entry = &p;
    if (!entry) {
        m_collectiblesPool.push_back(PooledObjectInfo{_template.name, {}});
        entry = &m_collectiblesPool.back();
    }
    // Objects destroyed behind the pool's back (a scene unload) are dropped.
    std::erase_if(entry->m_inactiveObjects, [](const Ref<GameObject>& r) { return !r; });
    if (!entry->m_inactiveObjects.empty()) {
        // The object idle for longest is taken first. It is moved before it is activated, so it
        // does not come alive at its old place.
        GameObject* obj = entry->m_inactiveObjects.front().Get();
        entry->m_inactiveObjects.erase(entry->m_inactiveObjects.begin());
        obj->transform().SetPosition(_position);
        obj->SetActive(true);
        m_pooledInUse += 1;
        return obj;
    }
    GameObject* parent = m_collectibleContainer.Get();
    GameObject* obj = Engine::Current().Instantiate(_template, parent ? &parent->transform() : nullptr);
    if (!obj) return nullptr;
    obj->transform().SetPosition(_position);
    obj->transform().SetRotation(Quaternion::Identity());
    m_pooledCreated += 1;
    m_pooledInUse += 1;
    return obj;
}

void EndlessModeController::ReturnObjectToPool(GameObject& _object) {
    std::string name = _object.Name();
    const std::string clone = "(Clone)";
    // Instances carry the template's name with "(Clone)" added, so "Pickup(Clone)" has to become
    // "Pickup" to find its pool.
    for (size_t at = name.find(clone); at != std::string::npos; at = name.find(clone)) name.erase(at, clone.size());
    for (PooledObjectInfo& p : m_collectiblesPool)
        if (p.m_lookupString == name) {
            // A pickup can come back twice, by itself and through ReleaseChunkNodes. A second
            // entry would let SpawnObject hand the same object out for two places.
            for (const Ref<GameObject>& r : p.m_inactiveObjects)
                if (r.Get() == &_object) return;  // already returned
            _object.SetActive(false);
            p.m_inactiveObjects.push_back(&_object);
            if (m_pooledInUse > 0) m_pooledInUse -= 1;
            return;
        }
    Log::Warning("Trying to release an object that is not pooled " + _object.Name());
}

int EndlessModeController::PooledObjectsIdle() const {
    int idle = 0;
    for (const PooledObjectInfo& p : m_collectiblesPool)
        for (const Ref<GameObject>& r : p.m_inactiveObjects)
            if (r) ++idle;
    return idle;
}

// The centre of the box around two points is their midpoint: x -0.8 and 0.8 give 0. With one
// transform missing the other's position is returned, with both missing zero.
Vector3 EndlessModeController::GetCenterPoint(const Transform* _a, const Transform* _b) {
    if (!_a && !_b) return Vector3::Zero();
    if (!_a) return _b->Position();
    if (!_b) return _a->Position();
    Vector3 a = _a->Position(), b = _b->Position();
    Vector3 mn(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    Vector3 mx(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    return (mn + mx) * 0.5f;
}

// Gives every element a random key and sorts by it, leaving the input as it was. Sorting small key
// and index pairs means each asset, with its whole text, is copied only once; equal keys keep
// their input order.
std::vector<TextAsset> EndlessModeController::ShuffleArray(const std::vector<TextAsset>& _array) {
    std::vector<std::pair<int, size_t>> keys;
    keys.reserve(_array.size());
    for (size_t i = 0; i < _array.size(); ++i) keys.push_back({Random::Range(0, 1 << 30), i});
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TextAsset> out;
    out.reserve(_array.size());
    for (const auto& k : keys) out.push_back(_array[k.second]);
    return out;
}

}  // namespace gecko
