/*
 * Checks the endless mode's tables as EndlessModeStageManager reads them: speed growth, complexity
 * rows, node families, path shapes, stages and chunk folders. Config fills a manager in memory, so
 * a test can change one table and ask one question. Broken or incomplete tables are expected to
 * give a usable answer and an error in the log. Several tests create an Engine first, since the
 * random generator and the record of what was already reported belong to it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "endless/EndlessModeStageManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

using namespace gecko;

namespace {

NodeSelection Sel(const std::string& id, int shape, int complexity, int family, float min = 1.f, float max = 2.f,
                  int size = 1) {
    NodeSelection s;
    s.m_nodeID = id;
    s.m_pathShape = shape;
    s.m_complexity = complexity;
    s.m_family = family;
    s.m_min = min;
    s.m_max = max;
    s.m_size = size;
    return s;
}

// A manager with a node list, a complexity table and one stage, without any files.
struct Config {
    EndlessModeStageManager m;
    // The defaults give one stage whose complexity level 0 lasts three sets and whose level 1 has
    // no end.
    explicit Config(std::vector<NodeSelection> nodes, std::vector<int> sets = {3, -1}, std::string shapes = "all") {
        m.m_nodeSelectionList = NodeSelectionList{std::move(nodes)};
        Complexity c;
        // Rows count stages from 1 while m_stageType counts from 0, so this row belongs to the
        // stage below.
        c.m_stageIndex = 1;
        c.m_sets = std::move(sets);
        m.m_nodeComplexity = EndlessModeComplexity{{c}};
        EndlessStageSO s;
        s.m_stageType = 0;
        s.m_availableShapes = std::move(shapes);
        s.m_sourceFile = "EndlessMode/Stages/Test.json";
        m.m_endlessStages = {s};
        m.m_maxNodeCount = 50;
        // Selecting comes last because it looks the stage up in the list filled above.
        m.SelectEndlessStage(0);
    }
};

}  // namespace

TEST(EndlessConfig, SpeedMultiplierRisesLinearlyFromMinToMaxAndBeyond) {
    Config c({});
    // The value is (min + (max - min) * score / 50) * (1 - damping): score 25 gives 1.5, and
    // damping 0.3 makes it 1.05. Score 100 gives 3, so max is no ceiling. With min or max at 0 the
    // result is 1, whatever the score and damping.
    struct Case {
        float min, max;
        int score;
        float damping;
        float expected;
    };
    for (Case k : {Case{1, 2, 0, 0, 1.0f}, Case{1, 2, 25, 0, 1.5f}, Case{1, 2, 50, 0, 2.0f}, Case{1, 2, 100, 0, 3.0f},
                   Case{1, 2, 25, 0.3f, 1.05f}, Case{0, 2, 40, 0, 1.0f}, Case{1.5f, 0, 40, 0.5f, 1.0f}}) {
        SCOPED_TRACE("min " + std::to_string(k.min) + " max " + std::to_string(k.max) + " score " +
                     std::to_string(k.score) + " damping " + std::to_string(k.damping));
        EXPECT_NEAR(c.m.GetNodeSpeedMultiplier(Sel("A", 1, 0, 1, k.min, k.max), k.score, k.damping), k.expected, 1e-5f);
    }
    c.m.m_maxNodeCount = 0;  // a broken pacing value must not divide by zero
    EXPECT_FLOAT_EQ(c.m.GetNodeSpeedMultiplier(Sel("A", 1, 0, 1, 1, 2), 30, 0), 1.f);
}

TEST(EndlessConfig, ComplexityTableSaysHowManySetsEachLevelLasts) {
    Engine engine;  // a run of its own: what earlier runs reported does not hide this one's errors
    Config c({}, {3, -1});
    EXPECT_EQ(c.m.GetMaxComplexity(0), 3);
    EXPECT_EQ(c.m.GetMaxComplexity(1), -1);
    LogCapture log;
    EXPECT_EQ(c.m.GetMaxComplexity(7), -1) << "a level past the table is final";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "EndlessMode/Complexity.json: entry 0 has no m_sets value for complexity 7"));
    c.m.m_nodeComplexity.reset();
    EXPECT_EQ(c.m.GetMaxComplexity(0), -1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "EndlessMode/Complexity.json: no complexity table"));
}

// A broken table is reported once in a run, however often it is read, and again in the next run.
TEST(EndlessConfig, AMissingComplexityTableIsReportedOncePerRun) {
    // A new Engine starts each pass with nothing reported yet, and a new capture counts that pass
    // alone.
    for (int run = 1; run <= 2; ++run) {
        Engine engine;
        Config c({});
        c.m.m_nodeComplexity.reset();
        LogCapture log;
        for (int level = 0; level < 3; ++level) EXPECT_EQ(c.m.GetMaxComplexity(level), -1);
        EXPECT_EQ(log.Count("no complexity table"), 1) << "run " << run;
    }
}

// Rows belong to the stage their number names, wherever they stand; only unnumbered rows go
// by position, and a stage with no row of its own plays the last row, logged once.
TEST(EndlessConfig, ComplexityRowsAreFoundByTheirStageNumber) {
    Config c({});
    auto row = [](int stage, std::vector<int> sets) {
        Complexity r;
        r.m_stageIndex = stage;
        r.m_sets = std::move(sets);
        return r;
    };
    // The rows stand in reverse, so going by position would give 4 here and not 1.
    c.m.m_nodeComplexity = EndlessModeComplexity{{row(4, {4, -1}), row(3, {3, -1}), row(2, {2, -1}), row(1, {1, -1})}};
    EXPECT_EQ(c.m.GetMaxComplexity(0), 1) << "stage type 0 plays the row numbered 1, the last one";
    c.m.m_nodeComplexity = EndlessModeComplexity{{row(0, {7, -1}), row(0, {8, -1})}};
    EXPECT_EQ(c.m.GetMaxComplexity(0), 7) << "unnumbered rows by position";
    // Neither row is numbered 1: going by position would give 2, the fallback to the last row
    // gives 3. The second read must add no second message.
    c.m.m_nodeComplexity = EndlessModeComplexity{{row(2, {2, -1}), row(3, {3, -1})}};
    LogCapture log;
    EXPECT_EQ(c.m.GetMaxComplexity(0), 3) << "a numbered row of another stage is not taken by its position";
    EXPECT_EQ(c.m.GetMaxComplexity(0), 3);
    EXPECT_EQ(log.Count("EndlessMode/Complexity.json: no row with m_stageIndex 1 for stage type 0; using the last row"), 1);
}

TEST(EndlessConfig, FamilyIsDrawnAmongNodesOfTheComplexityAndShape) {
    Engine engine;  // whose generator the draws come from
    Random::Seed(7);
    // Complexity 0 with shape 1 leaves A and B in family 1 and C in family 2; D fails on shape and
    // E on complexity.
    Config c({Sel("A", 1, 0, 1), Sel("B", 1, 0, 1), Sel("C", 1, 0, 2), Sel("D", 2, 0, 3), Sel("E", 1, 1, 4)});
    std::set<int> families;
    // 200 draws make it practically certain that both families turn up, which the set at the end
    // demands.
    for (int i = 0; i < 200; ++i) {
        int family = -1;
        std::vector<NodeSelection> list = c.m.GetFamily(0, 1, family);
        ASSERT_FALSE(list.empty());
        families.insert(family);
        for (const NodeSelection& n : list) {
            EXPECT_EQ(n.m_family, family);
            EXPECT_EQ(n.m_complexity, 0);
            EXPECT_EQ(n.m_pathShape, 1);
        }
        EXPECT_EQ(list.size(), family == 1 ? 2u : 1u);
    }
    EXPECT_EQ(families, (std::set<int>{1, 2}));
}

TEST(EndlessConfig, AComplexityWithoutNodesOfTheShapeFallsBackToTheNearestLevel) {
    Engine engine;  // whose generator the draws come from
    Config c({Sel("A", 1, 1, 1), Sel("B", 2, 1, 2), Sel("C", 1, 3, 3)});
    // Asked for level 2, shape 1 offers levels 1 and 3 at equal distance, and the lower one, A,
    // wins. Level 4 goes to C at 3, level 0 of shape 2 goes up to B, and shape 3 has no node, so C
    // of level 3 is taken from another shape.
    struct Case {
        int complexity, shape;
        std::string expected;
    };
    LogCapture log;
    // Same shape first, the closest level, the lower one on a tie; else any shape.
    for (Case k : {Case{2, 1, "A"}, Case{4, 1, "C"}, Case{0, 2, "B"}, Case{3, 3, "C"}}) {
        SCOPED_TRACE("complexity " + std::to_string(k.complexity) + " shape " + std::to_string(k.shape));
        int family = -1;
        std::vector<NodeSelection> list = c.m.GetFamily(k.complexity, k.shape, family);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list.front().m_nodeID, k.expected);
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "EndlessMode/NodeList.json: no node of complexity 2 and path shape 1; using complexity 1 with the same shape"));
    // With no nodes at all there is nothing to fall back to and the result is an empty list.
    Config empty({});
    int family = -1;
    EXPECT_TRUE(empty.m.GetFamily(0, 1, family).empty());
}

TEST(EndlessConfig, NextShapeFollowsTheStagesAvailableShapes) {
    Engine engine;  // whose generator the draws come from
    Random::Seed(11);
    std::vector<NodeSelection> all{Sel("A", 1, 0, 1), Sel("B", 2, 0, 1), Sel("C", 3, 0, 1), Sel("D", 3, 1, 1)};
    // The current shape is left out when another one fits: of 1 and 3, after 1 comes 3. It is
    // repeated when it is the only one left, as with "2", or with D alone at complexity 1. The
    // entry x is skipped.
    struct Case {
        std::string shapes;
        int current, complexity;
        std::set<int> allowed;
    };
    for (Case k : {Case{"1,3", 1, 0, {3}}, Case{"2", 2, 0, {2}}, Case{"all", 2, 0, {1, 3}}, Case{"all", 1, 1, {3}},
                   Case{"all", 3, 1, {3}}, Case{"2,2", 2, 0, {2}}, Case{"1,x,3", 1, 0, {3}}}) {
        SCOPED_TRACE("shapes \"" + k.shapes + "\" current " + std::to_string(k.current));
        Config c(all, {3, -1}, k.shapes);
        for (int i = 0; i < 50; ++i) EXPECT_TRUE(k.allowed.count(c.m.GetRandomShape(k.current, k.complexity)));
    }
}

TEST(EndlessConfig, StartingARunChoosesTheStage) {
    Config c({});
    EndlessStageSO second;
    second.m_stageType = 1;
    c.m.m_endlessStages.push_back(second);
    std::string started;
    // Replaces the scene start with a recorder, so the test needs no scene.
    c.m.m_startScene = [&](const std::string& s) { started = s; };
    c.m.LoadEndlessMode(1);
    // GetCurrentStage counts from 1: stage type 1 is stage 2.
    EXPECT_EQ(c.m.GetCurrentStage(), 2);
    EXPECT_TRUE(c.m.IsEndlessModeEnabled());
    ASSERT_NE(c.m.GetCurrentStageSO(), nullptr);
    EXPECT_EQ(c.m.GetCurrentStageSO()->m_stageType, 1);
    EXPECT_EQ(started, "GameplayScene");
    c.m.LoadEndlessMode(0);
    EXPECT_EQ(c.m.GetCurrentStage(), 1);
    LogCapture log;
    c.m.SelectEndlessStage(3);
    ASSERT_NE(c.m.GetCurrentStageSO(), nullptr) << "a stage without configuration plays the first one";
    EXPECT_EQ(c.m.GetCurrentStageSO()->m_stageType, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no endless stage of stage type 3"));
}

TEST(EndlessConfig, FolderReferenceMustPointIntoResources) {
    LogCapture log;
    EXPECT_TRUE(Folder::LoadFolder(FolderInfo{"g", "Assets/Art/Chunks"}).empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "The folder at path Assets/Art/Chunks must be located in Resources if you want to load it."));
    EXPECT_EQ(Folder::LoadFolder(FolderInfo{"g", "Assets/Resources/LevelArts/Endless/ForestFloor"}).size(), 7u);
    // A registered guid wins over the path, so a folder that moved is found although its stored
    // path is out of date.
    Folder::RegisterFolder("moved", "Assets/Resources/LevelArts/Endless/Riverbank");
    EXPECT_EQ(Folder::LoadFolder(FolderInfo{"moved", "Assets/Resources/Old/Place"}).size(), 7u) << "found by guid";
    // The registry is shared by the whole process, so the entry must not stay for later tests.
    Folder::ClearFolderRegistry();
}
