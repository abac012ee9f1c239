#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "endless/EndlessModeStageManager.h"
#include "foundation/Singleton.h"
#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/resources/Resources.h"
#include "story/LevelData.h"
#include "world/ArtStruct.h"
#include "world/EnvironmentArtManager.h"
#include "world/ParalaxEffect.h"

namespace gecko {

class GameObject;
class NodeController;
class StageController;
class Transform;

// One loaded chunk: an art layout placed (and moved) along the course.
struct EndlessModeChunk {
    int m_chunkIndex = 0;     // 1, 2, 3 ... in loading order
    std::string m_chunkName;  // layout file name
    float m_endPosX = 0.f;
    float m_endPosZ = 0.f;        // the chunk's length along the course
    float m_currentZEndPos = 0.f; // course end when it last stopped being current; 0: never used
    float m_startPosZ = 0.f;
    std::vector<Ref<ParalaxEffect>> m_arts;
    std::vector<Ref<NodeController>> m_nodes;  // nodes of the latest placement
    std::vector<Ref<GameObject>> m_pickups;    // between-nodes pickups of the latest placement
    std::string m_artStructJSON;
};

struct LayerPositionTracker {
    ENVIRONMENT_LAYER m_layer = ENVIRONMENT_LAYER::NONE;
    float m_endPosZ = 0.f;
    bool m_checkParalaxChunk = false;
};

struct PooledObjectInfo {
    std::string m_lookupString;  // template name
    std::vector<Ref<GameObject>> m_inactiveObjects;
};

// The endless course builder: a stock of art chunks moved to the course end
// one after the other, filled with nodes picked from the endless tables.
class EndlessModeController : public Singleton<EndlessModeController> {
public:
    static constexpr const char* kTypeName = "EndlessModeController";
    static constexpr int MIN_ENEMY_PATH = 4;
    static constexpr int MIN_ART_CHUNKS = 5;
    static constexpr float MIN_CAMERA_DISTANCE = 100.f;
    static constexpr float INITIAL_SPEED_MULTIPLIER = 60.f;
    static constexpr float INITIAL_SPEED_MULTIPLIER_DECREASE_RATE = 10.f;
    static constexpr int INITIAL_SPEED_MULTIPLIER_LIMIT = 5;

    std::vector<TextAsset> m_stageArtChunks;
    Ref<StageController> m_stageController;
    std::vector<EndlessModeChunk> m_chunks;
    std::string m_currentChunk;
    int m_currentChunkIndex = 0;
    int m_previousChunkIndex = 0;
    int m_chunkCounter = 0;
    std::string m_previousChunk;
    float m_endZPosition = 0.f;
    int m_currentScore = 0;  // nodes placed in this run
    std::vector<PooledObjectInfo> m_collectiblesPool;
    Ref<GameObject> m_collectibleContainer;  // parent of new pooled objects
    int m_currentComplextity = 0;
    int m_currentShape = 1;
    int m_currentFamily = 0;
    int m_complextityCounter = 0;
    int m_shapeCounter = 0;
    int m_setCounter = 0;
    std::string m_logicSelectionLog;
    float m_initialSpeedMultiplier = INITIAL_SPEED_MULTIPLIER;
    std::vector<EnemyType> m_enemyTypes;
    std::vector<LayerPositionTracker> m_layersPosTracker;

    // Set by the scene builder: readies a spawned between-nodes pickup (the
    // collectible behaviour on the object's second child): its glide speed,
    // its rotation along the link, and its kind.
    std::function<void(GameObject& _object, float _speed, const Quaternion& _rotation, const CollectibleInfo& _info)>
        m_setupCollectible;

    // The chunk index of the scene's generator; 0 without one (story mode).
    static int CurrentChunkIndex();

    // Start-up (first frame): selection logic, stock, first chunk's nodes.
    void Start() override;
    void InitNodeSelectionLogic();
    void InitArtChunks();
    void LoadRandomChunk();
    void LoadChunkNodes(const std::vector<EndlessModeNode>& _nodes, EndlessModeChunk& _endlessModeChunk, float _endPosX,
                        float _endPosZ);
    EndlessModeChunk& GetNextArtChunk();
    EndlessModeChunk& GenerateNewChunk();
    void InitNextArtChunkPos(EndlessModeChunk& _next);
    // The course extension of a landing on the newest chunk's end (the whole chunk advance).
    void ExtendCourse();
    EndlessModeChunk* GetCurrentChunk();
    EndlessModeChunk* GetPreviousChunk();
    void SetCurrentChunkName(const std::string& _name) { m_currentChunk = _name; }
    void SetPreviousChunkName(const std::string& _name) { m_previousChunk = _name; }
    void IncreaseCurrentChunkIndex(const EndlessModeChunk& _chunk);
    void InitArtChunkParalaxPos(EndlessModeChunk& _chunk);
    bool IsLastArtChunk() const;
    bool IsArtChunkVisibleInCamera(const EndlessModeChunk& _chunk) const;
    float GetMinEndPos() const;
    float GetMaxLayerZPos(const std::string& _layer, const EndlessModeChunk* _chunk) const;
    float GetMaxLayerZPosByLayer(const std::string& _layer, ParalaxEffect& _art);
    static float GetMaxZPosByLayer(const std::vector<ParalaxEffect*>& _arts);
    void InitLayerPosTracker(const EndlessModeChunk& _next);
    void InitEnemyPaths();
    void UpdateEnemyPaths();
    GameObject* SpawnObject(const Template& _template, Vector3 _position);
    void ReturnObjectToPool(GameObject& _object);
    static Vector3 GetCenterPoint(const Transform* _a, const Transform* _b);
    static std::vector<TextAsset> ShuffleArray(const std::vector<TextAsset>& _array);
    static float Vector2DDistance(Vector3 _a, Vector3 _b) { return _a.z > _b.z ? _a.z - _b.z : _b.z - _a.z; }

    // Run figures for the state dump and the benches.
    int ChunksLoaded() const { return static_cast<int>(m_chunks.size()); }
    int ChunksReused() const { return m_chunksReused; }
    int ChunkAdvances() const { return m_chunkAdvances; }
    int PooledObjectsInUse() const { return m_pooledInUse; }
    int PooledObjectsCreated() const { return m_pooledCreated; }
    int PooledObjectsIdle() const;

    const char* TypeName() const override { return "EndlessModeController"; }

private:
    int m_chunksReused = 0;
    int m_chunkAdvances = 0;
    int m_pooledCreated = 0;
    int m_pooledInUse = 0;
    std::set<std::string> m_reportedTemplates;  // node list names without a template, logged once

    void ReleaseChunkNodes(EndlessModeChunk& _chunk);
    NodeSelection FallbackSelection() const;
    void CompleteSet(EndlessModeStageManager& _esm, std::vector<NodeSelection>& _family);
    GameObject* PlaceBetweenNodesCollectible(NodeController& _last, NodeController& _new, const EndlessStageDifficulty& _band);

    // The steps of filling a chunk's slots with nodes (LoadChunkNodes).
    struct ChunkFill {
        int n = 0;                 // the score counted node by node
        bool pendingPair = false;  // the second node of a pair is due
        bool deferred = false;     // a two-slot node waits for its second slot
        NodeSelection selection;
        Node record;
        int collectibles = 0;      // pickups placed on the chunk's links
    };
    struct ChunkPlacement {
        const EndlessStageDifficulty* band = nullptr;
        float height = 0.f;
        int maxNodeCount = 1;
        float ease = 0.f;  // this node's share of the run's slow start
    };
    const EndlessStageDifficulty& DifficultyBand(const EndlessStageSO* _stageSO) const;
    std::vector<NodeSelection> LogAndGetFamily(EndlessModeStageManager* _esm);
    float NextInitialSpeedEase(int _n);
    void ChooseSlotRecord(ChunkFill& _fill, EndlessModeStageManager* _esm, const std::vector<NodeSelection>& _family, float _ease);
    NodeController* SpawnChunkNode(Node& _record);
    void PlaceChunkNode(NodeController& _node, const EndlessModeNode& _slot, ChunkFill& _fill, const ChunkPlacement& _at,
                        EndlessModeChunk& _chunk);
    void PlaceLinkCollectible(NodeController& _node, ChunkFill& _fill, const EndlessStageDifficulty& _band, EndlessModeChunk& _chunk);
};

}  // namespace gecko
