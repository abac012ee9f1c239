#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Template.h"
#include "platform/math/Vector.h"
#include "platform/resources/Resources.h"
#include "story/LevelData.h"

namespace gecko {

class GameObject;

enum class EM_COLLECTIBLE_TYPE { SPEED = 0, POWER_CHARGE = 1, LIFE = 2 };

// One endless pickup kind (speed, power charge, life).
struct CollectibleInfo {
    std::string m_label;
    EM_COLLECTIBLE_TYPE m_type = EM_COLLECTIBLE_TYPE::SPEED;
    std::string m_sprite;  // icon sprite name
    int m_value = 0;       // amount the pickup gives

    template <class V>
    void Reflect(V& v) {
        v.Field("m_label", m_label);
        v.Field("m_type", m_type);
        v.Field("m_sprite", m_sprite);
        v.Field("m_value", m_value);
    }
};

// One difficulty band of an endless stage.
struct EndlessStageDifficulty {
    std::string m_difficulty;
    Vector2 m_minMaxScore;            // node count range, both ends inclusive
    float m_speedMultiplier = 1.f;    // carried; speeds come from the node list
    std::vector<std::string> m_nodes; // node files of the band (resource paths)
    std::vector<EnemyType> m_enemyTypes;  // carried, not read
    float m_collectibleProbability = 0.f;  // percent, for node and between-nodes pickups
    float m_maxCollectibles = 0.f;         // between-nodes pickups per chunk
    float m_collectibleSpeed = 0.f;        // glide speed of a between-nodes pickup

    template <class V>
    void Reflect(V& v) {
        v.Field("m_difficulty", m_difficulty);
        v.Field("m_minMaxScore", m_minMaxScore);
        v.Field("m_speedMultiplier", m_speedMultiplier);
        v.Field("m_nodes", m_nodes);
        v.Field("m_enemyTypes", m_enemyTypes);
        v.Field("m_collectibleProbability", m_collectibleProbability);
        v.Field("m_maxCollectibles", m_maxCollectibles);
        v.Field("m_collectibleSpeed", m_collectibleSpeed);
    }
};

// Reference to a resource folder: a project path containing "Resources/" and a guid.
struct FolderInfo {
    std::string guid;
    std::string path;

    template <class V>
    void Reflect(V& v) {
        v.Field("guid", guid);
        v.Field("path", path);
    }
    std::string ToString() const { return guid + " " + path; }
};

// Folder utilities of the endless configuration.
namespace Folder {
// Text assets of the referenced folder; empty (logged) when the path is outside "Resources/".
std::vector<TextAsset> LoadFolder(const FolderInfo& _folder);
// Folder registry used when the path yields nothing: guid -> current project path.
void RegisterFolder(const std::string& _guid, const std::string& _path);
void ClearFolderRegistry();
std::string WithoutLastFolder(const std::string& _s);
std::string WithoutFileName(const std::string& _s);
}  // namespace Folder

// The configuration of one endless stage.
struct EndlessStageSO {
    int m_stageType = 0;  // STAGES value; also the complexity table row
    FolderInfo m_stageArtFolder;
    std::vector<EndlessStageDifficulty> m_difficulties;
    std::string m_availableShapes = "all";  // "all" or "1,2"
    float m_foodProbability = 0.f;          // carried, not read
    std::vector<std::string> m_enemyTypes;  // ENEMY_TYPE member names for node paths
    std::string m_sourceFile;               // not part of the format, for messages

    // Replaces values that would break a run by safe ones; each replacement as "<pointer>: <why>".
    std::vector<std::string> KeepSafeValues();

    template <class V>
    void Reflect(V& v) {
        v.Field("m_stageType", m_stageType);
        v.Field("m_stageArtFolder", m_stageArtFolder);
        v.Field("m_difficulties", m_difficulties);
        v.Field("m_availableShapes", m_availableShapes);
        v.Field("m_foodProbability", m_foodProbability);
        v.Field("m_enemyTypes", m_enemyTypes);
    }
};

// One node template usable in endless mode (one row of the design sheet).
struct NodeSelection {
    std::string m_nodeID;
    int m_pathShape = 1;
    int m_complexity = 0;
    int m_family = 0;
    float m_min = 0.f;  // speed multiplier at node count 0
    float m_max = 0.f;  // speed multiplier at m_maxNodeCount
    int m_size = 1;     // 2: the node takes two consecutive slots

    template <class V>
    void Reflect(V& v) {
        v.Field("m_nodeID", m_nodeID);
        v.Field("m_pathShape", m_pathShape);
        v.Field("m_complexity", m_complexity);
        v.Field("m_family", m_family);
        v.Field("m_min", m_min);
        v.Field("m_max", m_max);
        v.Field("m_size", m_size);
    }
};

struct NodeSelectionList {
    std::vector<NodeSelection> m_nodes;

    // Speed ranges that fall with progress are turned round; each as "<pointer>: <why>".
    std::vector<std::string> KeepSafeValues();

    template <class V>
    void Reflect(V& v) {
        v.Field("m_nodes", m_nodes);
    }
};

struct Complexity {
    int m_stageIndex = 0;
    std::vector<int> m_sets;  // sets per complexity; -1: final

    template <class V>
    void Reflect(V& v) {
        v.Field("m_stageIndex", m_stageIndex);
        v.Field("m_sets", m_sets);
    }
};

struct EndlessModeComplexity {
    std::vector<Complexity> complexities;  // the row of stage type t is the one whose m_stageIndex is t + 1

    // The row serving stage type _stageType: the one numbered _stageType + 1, else the one at that
    // position (tables written before the numbers were checked); null when neither exists.
    const Complexity* RowFor(int _stageType) const;
    // Rows whose numbers do not say which stage they serve; each as "<pointer>: <why>".
    std::vector<std::string> Problems() const;

    template <class V>
    void Reflect(V& v) {
        v.Field("complexities", complexities);
    }
};

// Endless configuration: stages, pickup kinds, pacing, the node list and the
// complexity table, and the endless switch.
class EndlessModeStageManager : public Asset {
public:
    static constexpr const char* kTypeName = "EndlessModeStageManager";
    static constexpr const char* GAMEPLAY_SCENE = "GameplayScene";
    static constexpr int NUMBER_OF_SHAPES = 3;
    static constexpr const char* NODE_ID_COL = "Node ID";
    static constexpr const char* PATH_SHAPE = "Path shape";
    static constexpr const char* COMPLEXITY = "Complelexity";
    static constexpr const char* FAMILY = "Family";
    static constexpr const char* MIN_COL = "Min - 0%";
    static constexpr const char* MAX_COL = "Max - 100%";
    static constexpr const char* STAGE_COL = "Stage";
    static constexpr const char* SIZE_COL = "Size";
    static constexpr int MAX_COLLECTIBLE_PROBABILITY = 100;
    static constexpr int COMPLEXITY_MATRIX_COLUMN = 5;
    static constexpr float MIN_NEXT_ART_MARGIN = 10.0f;
    static constexpr const char* NODE_LIST_PATH = "/Resources/EndlessMode/";
    // Stage configurations: "EndlessMode/Stages/<file>" in file-name order.
    static constexpr const char* STAGES_PATH = "EndlessMode/Stages/";

    std::vector<EndlessStageSO> m_endlessStages;
    Template m_collectibleTemplate;  // between-nodes pickup; set by the scene builder
    std::vector<CollectibleInfo> m_collectibles;
    int m_maxNodeCount = 300;
    int m_setSize = 3;
    int m_shapeThreshold = 2;
    std::optional<EndlessStageSO> m_currentEndlessStage;
    int m_currentStageIndex = 0;          // 0-based endless stage
    bool m_isEndlessModeEnabled = false;  // the play scene runs endless mode when set
    std::string m_sheetID;
    std::string m_nodeListSheet;
    std::string m_typeMatrixSheet;
    int m_nextArtChunkNodeRef = 0;
    std::optional<NodeSelectionList> m_nodeSelectionList;    // unset until loaded
    std::optional<EndlessModeComplexity> m_nodeComplexity;   // unset until loaded

    // Designer values (Config/EndlessModeStageManager.json).
    template <class V>
    void Reflect(V& v) {
        v.Field("m_collectibles", m_collectibles);
        v.Field("m_maxNodeCount", m_maxNodeCount);
        v.Field("m_setSize", m_setSize);
        v.Field("m_shapeThreshold", m_shapeThreshold);
        v.Field("m_sheetID", m_sheetID);
        v.Field("m_nodeListSheet", m_nodeListSheet);
        v.Field("m_typeMatrixSheet", m_typeMatrixSheet);
        v.Field("m_nextArtChunkNodeRef", m_nextArtChunkNodeRef);
    }

    // Limits of the pacing numbers; outside them a run never speeds up or never changes complexity.
    static constexpr int MAX_NODE_COUNT_LIMIT = 100000;
    static constexpr int MAX_SET_LIMIT = 1000;
    // Replaces pacing values that would break a run by the built-in ones; each as "<pointer>: <why>".
    std::vector<std::string> KeepSafeValues();

    // Start-up: the tables and the stage configurations; safe to repeat.
    void Init();
    void LoadNodeSelectionList(const std::string& _fileName);
    void LoadNodeComplexityList(const std::string& _fileName);
    // Reads every stage configuration of STAGES_PATH (replaces m_endlessStages).
    void LoadEndlessStages();

    bool IsEndlessModeEnabled() const { return m_isEndlessModeEnabled; }
    void EnableEndlessMode() { m_isEndlessModeEnabled = true; }
    void DisableEndlessMode() { m_isEndlessModeEnabled = false; }
    // Chooses the stage (steps 1-3 of starting a run) and asks the scene loader to start the play scene.
    void LoadEndlessMode(int _stageIndex);
    // Only the stage choice of LoadEndlessMode, without a scene load (headless starts, tests).
    void SelectEndlessStage(int _stageIndex);
    void ReplayEndlessMode();
    int GetCurrentStage() const { return m_currentStageIndex + 1; }
    const EndlessStageSO* GetCurrentStageSO() const;
    std::vector<TextAsset> GetStageArtFiles() const;
    std::vector<std::string> GetStageNodes() const;
    float GetNextArtMargin() const { return MIN_NEXT_ART_MARGIN; }
    NodeSelection GetRandomNode() const;
    // Writes the chosen family into _currentFamily (the generator's m_currentFamily).
    std::vector<NodeSelection> GetFamily(int _complexity, int _shape, int& _currentFamily) const;
    NodeSelection GetRandomNodeByFamily(const std::vector<NodeSelection>& _list) const;
    float GetNodeSpeedMultiplier(const NodeSelection& _node, int _currentScore, float _initialSpeedMultiplier) const;
    int GetMaxComplexity(int _currentComplexity) const;
    int GetRandomShape(int _currentShape, int _currentComplexity) const;
    int GetCollectibleProbability() const;
    CollectibleInfo GetRandomCollectible() const;
    int GetMaxNodeCount() const { return m_maxNodeCount; }
    int GetMaxSetSize() const { return m_setSize; }
    int GetShapeThreshold() const { return m_shapeThreshold; }
    // Outside development builds the cheat button object is switched off.
    void IsEndlessModeCheatBtnActivated(GameObject* _button) const;

    // Hooks the scene builders install (the managers above this one): the wallet record for
    // the post-match analytics, and the endless scene loader. Unset: nothing is recorded and
    // the scene is loaded directly.
    std::function<void()> m_initWalletPostMatch;
    std::function<void(const std::string& _scene)> m_startScene;
};

}  // namespace gecko
