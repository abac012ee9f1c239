/*
 * Feeds stage and enemy JSON to the stage loader and checks what comes out: the list of stages,
 * the placed nodes and enemies, the start node and the logged messages. Tests with their own data
 * write it to a temp folder through Content, which has to exist before the StoryScene that is
 * given its path; the others use the fixtures. A LogCapture is set up before Load, so that it
 * catches what loading logs. Two tests add a StageController by hand and call its steps directly
 * instead of loading a scene.
 */
#include <gtest/gtest.h>

#include "foundation/GameStateManager.h"
#include "hazards/EnemyController.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/storage/PreferenceStore.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"
#include "story/PlayerController.h"
#include "story/StageController.h"
#include "story/game/StoryTestScene.h"
#include "world/EnvironmentArtManager.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// Gives a stage of two nodes: 1 is the level start and leads to 2, where the stage ends. The
// height goes into both nodes but the template name into the first only, so a bad name still
// leaves node 2 to load. std::to_string writes 50 as 50.000000, which is a valid JSON number.
std::string StageText(int index, float y = 0.f, const std::string& templ = "Empty") {
    return R"({"m_stageIndex": )" + std::to_string(index) + R"(, "m_nodes": [
      {"m_index": 1, "m_isLevelStart": true, "m_nodeName": ")" + templ + R"(", "m_position": {"x": 0, "y": )" +
           std::to_string(y) + R"(, "z": 0}, "m_scale": {"x":1,"y":1,"z":1}, "m_nextNodes": [2]},
      {"m_index": 2, "m_nodeName": "Orbit", "m_position": {"x": 1, "y": )" + std::to_string(y) +
           R"(, "z": 5}, "m_scale": {"x":1,"y":1,"z":1}, "m_nextNodes": []}]})";
}

// Content in a temp folder: the fixture templates plus the given stage files.
struct Content {
    TempDir dir;
    explicit Content(const std::vector<std::pair<std::string, std::string>>& stages) {
        // Without a recursive option, copy takes the files directly inside the folder and leaves
        // out subfolders.
        std::filesystem::copy(StoryFixtures() / "Enemies", dir.Path() / "Enemies");
        std::filesystem::copy(StoryFixtures() / "Config", dir.Path() / "Config");
        // The fixtures' own stages are not copied, so the given files are the only ones the loader
        // finds.
        for (auto& [name, text] : stages) WriteFile(dir.Path() / "Stages" / name, text);
    }
};

int StageCount(const StageController& s) { return static_cast<int>(s.Catalogue().Stages().size()); }

}  // namespace

TEST(StageLoader, StageLimitKeepsTheFirstDistinctStagesThenSorts) {
    Content c({{"a.json", StageText(3)}, {"b.json", StageText(3)}, {"c.json", StageText(1)}, {"d.json", StageText(2)}});
    StoryScene scene(c.dir.Path());
    // The limit is applied before the sort. From 3, 3, 1, 2 the loader keeps 3, drops its
    // duplicate, keeps 1 and stops, then sorts to 1, 3. Sorting first would have given 1, 2.
    GameStateManager::LevelsManager()->m_numberOfStagesConstraint = 2;
    StageController& s = scene.env.engine.CreateObject("Stage").AddComponent<StageController>();
    s.InitListOfStages();
    ASSERT_EQ(StageCount(s), 2);
    EXPECT_EQ(s.Catalogue().Stages()[0].m_stageIndex, 1);
    EXPECT_EQ(s.Catalogue().Stages()[1].m_stageIndex, 3);
    // A limit of 0 means no limit. The second call has to rebuild the list and not add to it, so 3
    // stages are expected and not 5.
    GameStateManager::LevelsManager()->m_numberOfStagesConstraint = 0;
    s.InitListOfStages();
    EXPECT_EQ(StageCount(s), 3) << "duplicates are dropped";
}

TEST(StageLoader, NodesStandOnTheGameplayPlaneWhateverTheirDataHeight) {
    Content c({{"Stage1.json", StageText(1, 50.f)}});
    StoryScene scene(c.dir.Path());
    scene.Load();
    float plane = GameStateManager::EnvironmentArtManager()->GetPlayerPositionOnLayer().y;
    ASSERT_NE(scene.Node(2), nullptr);
    // The height of 50 in the data gives way to the plane's height, while z keeps its 5.
    EXPECT_EQ(scene.Node(2)->transform().Position().y, plane);
    EXPECT_EQ(scene.Node(2)->transform().Position().z, 5.f);
    EXPECT_EQ(scene.Player()->transform().Position().y, plane);
}

TEST(StageLoader, AddingAnEnemyResetsEveryEnemyOfTheNode) {
    StoryScene scene;
    StageController& s = scene.env.engine.CreateObject("Stage").AddComponent<StageController>();
    GameObject& container = scene.env.engine.CreateObject("Nodes");
    s.m_nodesContainer = &container;
    // Loads the node templates, so it has to come before the lookup of "Trio".
    s.InitNodesList();
    const NodeInfo* trio = s.FindNodeTemplate("Trio");
    ASSERT_NE(trio, nullptr);
    ASSERT_EQ(trio->m_nodesStruct.m_enemies.size(), 3u);
    GameObject* node = scene.env.engine.Instantiate(GameStateManager::LevelsManager()->m_emptyNodeTemplate,
                                                    &container.transform());
    // The paths go in first, since the enemies added next are set to travel along them.
    s.LoadPaths(*node, trio->m_nodesStruct.m_paths);
    s.AddEnemy(*node, trio->m_nodesStruct.m_enemies[0], nullptr);
    s.AddEnemy(*node, trio->m_nodesStruct.m_enemies[1], nullptr);
    auto early = node->GetComponent<NodeController>()->GetEnemies();
    // Puts the first two enemies out of step, as if they had been running for a while: one has
    // moved to 9, the other to 4 with its pulse stopped. Adding the third must undo all of this.
    early[0]->m_distanceTravelled = 9.f;
    early[1]->StopPulseRoutines();
    early[1]->m_distanceTravelled = 4.f;
    s.AddEnemy(*node, trio->m_nodesStruct.m_enemies[2], nullptr);
    // The list is fetched again because the earlier copy was taken before the third enemy was
    // added.
    auto enemies = node->GetComponent<NodeController>()->GetEnemies();
    ASSERT_EQ(enemies.size(), 3u);
    // Every enemy goes back to its own start distance. Were only the new one to start there, the
    // spacing set by the template would be lost.
    for (EnemyController* e : enemies) EXPECT_EQ(e->m_distanceTravelled, e->m_startDistance);
    EXPECT_TRUE(enemies[1]->m_pulseDelayRoutine.IsRunning()) << "the pulse restarted";
    EXPECT_FALSE(enemies[0]->m_pulseDelayRoutine) << "no pulse configured";
}

TEST(StageLoader, CollidersOfParkedNodesAreLeftAlone) {
    StoryScene scene;
    scene.Load();
    StageController* s = scene.Stage();
    LevelController* lc = scene.Level();
    NodeController* parked = scene.Node(1002);
    // Parking 1002 before the toggle takes it out of the toggle's reach, so its colliders stay on
    // while those of 1004, still in play, go off.
    lc->DisableNode(&parked->transform());
    s->ToggleEnemiesCollider(false);
    for (EnemyController* e : parked->GetEnemies()) EXPECT_TRUE(e->m_sphereCollider->enabled);
    for (EnemyController* e : scene.Node(1004)->GetEnemies()) EXPECT_FALSE(e->m_sphereCollider->enabled);
}

TEST(StageLoader, UnknownTemplateIsLoggedAndSkipped) {
    Content c({{"Stage1.json", StageText(1, 0.f, "NoSuchTemplate")}});
    StoryScene scene(c.dir.Path());
    LogCapture cap;
    scene.Load();
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "NoSuchTemplate"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "which " + (c.dir.Path() / "Enemies").generic_string() + " does not hold"))
        << "the folder looked in, as resolved, with forward slashes";
    // The skipped node is also the level start, so loading and the frames run below have to cope
    // without one. Node 2 uses a known template and is still built.
    EXPECT_EQ(scene.Node(1), nullptr);
    EXPECT_NE(scene.Node(2), nullptr);
    scene.env.Frames(10);  // keeps running
}

TEST(StageLoader, BadEnemyFieldsAreNamedWithFileFieldAndValue) {
    Content c({{std::string("Stage1.json"), std::string(R"({"m_stageIndex": 1, "m_nodes": [
      {"m_index": 1, "m_isLevelStart": true, "m_nodeName": "Bad", "m_position": {"x": 0, "y": 0, "z": 0},
       "m_enemyTypes": [{"m_pathIndex": 2147483647, "m_enemyType": "DRAGON"}], "m_nextNodes": [2]},
      {"m_index": 2, "m_nodeName": "Empty", "m_position": {"x": 0, "y": 0, "z": 5}, "m_nextNodes": []}]})")}});
    // Each enemy carries one bad field: an unknown kind, an unknown end rule, and a path number
    // far beyond the single path given here.
    WriteFile(c.dir.Path() / "Enemies" / "Bad.json", R"({"m_paths": [{"m_pathIndex": 0, "m_path": [
        {"x": -1, "y": 0, "z": 0}, {"x": 0, "y": 0, "z": 0}, {"x": 0, "y": 0, "z": 1}, {"x": 1, "y": 0, "z": 1}]}],
      "m_enemies": [{"m_enemyIndex": 0, "m_enemyType": "DRAGON"},
                    {"m_enemyIndex": 1, "m_enemyType": "FIRE", "m_endPathInstruction": "Bounce"},
                    {"m_enemyIndex": 2, "m_enemyType": "FIRE", "m_selectedPath": 2147483647}]})");
    StoryScene scene(c.dir.Path());
    LogCapture cap;
    scene.Load();
    // A message gives the file, then the place in it as a JSON pointer counted from 0, then the
    // value as it was read.
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Bad.json: /m_enemies/0/m_enemyType: unknown enemy kind 'DRAGON'"));
    EXPECT_FALSE(cap.Contains(LogLevel::Error, "kind 'NONE'")) << "the message names the value read";
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Bad.json: /m_enemies/1/m_endPathInstruction: unknown end-of-path rule 'Bounce'"));
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "Bad.json: /m_enemies/2/m_selectedPath: path 2147483647"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Stage1.json: /m_nodes/0/m_enemyTypes/0/m_enemyType: unknown enemy kind 'DRAGON'"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Stage1.json: /m_nodes/0/m_enemyTypes/0/m_pathIndex: path 2147483647"));
    // As before the messages: the unknown kind is skipped, the others are placed (looping, or standing still).
    ASSERT_NE(scene.Node(1), nullptr);
    auto enemies = scene.Node(1)->GetEnemies();
    ASSERT_EQ(enemies.size(), 2u);
    // The unknown kind was dropped, so the first enemy left is the template's second, whose
    // unknown rule "Bounce" has fallen back to looping.
    EXPECT_EQ(enemies[0]->m_endOfPathInstruction, EndOfPath::Loop);
    scene.env.Frames(10);  // keeps running
}

TEST(StageLoader, PersistedStageOutsideTheStagesStartsTheFirstStage) {
    // The fixtures hold stages 1 and 2, so 3 lies just past the end and 0 and -1 lie below the
    // start.
    for (int stored : {0, 3, -1}) {
        SCOPED_TRACE(stored);
        StoryScene scene;
        PreferenceStore::Current().SetInt("STAGE_INDEX", stored);
        LogCapture cap;
        scene.Load();
        EXPECT_TRUE(cap.Contains(LogLevel::Warning, "starting stage 1"));
        EXPECT_EQ(scene.Level()->GetCurrentStage(), 1);
        ASSERT_NE(scene.Player()->GetPreviousTarget(), nullptr);
        // The fallback has to reach the player as well as the stage number: the gecko stands on
        // the first node of stage 1.
        EXPECT_EQ(scene.Player()->GetPreviousTarget()->GetNodeIndex(), 1001);
    }
}

TEST(StageLoader, StartsOnThePersistedStageAndLevel) {
    StoryScene scene;
    PreferenceStore::Current().SetInt("STAGE_INDEX", 2);
    // Both values have to be stored before Load, which picks the start node from them. Level 2
    // puts the gecko on 2003, past 2001 where the stage begins.
    PreferenceStore::Current().SetInt("LEVEL_INDEX", 2);
    scene.Load();
    EXPECT_EQ(scene.Level()->GetCurrentStage(), 2);
    EXPECT_EQ(scene.Player()->GetPreviousTarget()->GetNodeIndex(), 2003);
    EXPECT_EQ(GameStateManager::LevelsManager()->m_numberOfStages, 2);
    EXPECT_EQ(GameStateManager::LevelsManager()->m_numberOfLevels, 3);
}
