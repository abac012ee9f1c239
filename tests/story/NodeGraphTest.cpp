#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include <filesystem>

#include "app/GameApp.h"
#include "platform/resources/Resources.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/render/scene/Camera.h"
#include "platform/storage/PreferenceStore.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "story/NodeGraph.h"
#include "story/NodeController.h"
#include "story/PlayerController.h"
#include "story/StageController.h"
#include "story/StoryTestScene.h"
#include "support/TestEnv.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// Nodes built straight from the template under a level controller, without a stage file.
struct GraphWorld {
    GameTestEnv env;
    GameObject* container = nullptr;
    GameObject* pool = nullptr;
    LevelController* level = nullptr;
    PlayerController* player = nullptr;
    Camera* camera = nullptr;
    std::map<int, NodeController*> nodes;

    explicit GraphWorld(bool withStageLoader = true) {
        Engine& e = env.engine;
        GameObject& cam = e.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<Camera>();
        container = &e.CreateObject("Nodes");
        pool = &e.CreateObject("Pool");
        GameObject& gecko = e.CreateObject("Gecko");
        player = &gecko.AddComponent<PlayerController>();
        GameObject& lc = e.CreateObject("Level");
        level = &lc.AddComponent<LevelController>();
        level->m_nodesContainer = container;
        level->m_nodesPoolContainer = pool;
        level->m_playerController = player;
        if (withStageLoader) level->m_stageController = &e.CreateObject("Stage").AddComponent<StageController>();
    }
    NodeController* Add(int index, float x, float z, std::vector<int> next, bool levelStart = false) {
        LevelsManager* lm = GameStateManager::LevelsManager();
        GameObject* o = env.engine.Instantiate(lm->m_emptyNodeTemplate, &container->transform());
        NodeController* n = o->GetComponent<NodeController>();
        n->SetLevelStart(levelStart);
        n->SetNodeIndex(index);
        n->SetNextNodeIndexes(std::move(next));
        o->transform().SetPosition({x, 0.f, z});
        nodes[index] = n;
        return n;
    }
    // Links each node to its next-node numbers (as linking does) without touching activity.
    void LinkAll() {
        std::vector<NodeController*> all;
        for (auto& [i, n] : nodes) all.push_back(n);
        for (auto& [i, n] : nodes) n->SetTargetRing(level->GetTargetsList(n->GetNextNodeIndexes(), all));
    }
    std::vector<int> Disabled() const {
        std::vector<int> out;
        for (auto& [i, n] : nodes)
            if (n->IsNodeDisabled()) out.push_back(i);
        return out;
    }
};

}  // namespace

// Plain graphs: node numbers 1..n in course order, linked by their numbers.
NodeGraph Plain(const std::map<int, std::vector<int>>& links, const std::set<int>& levelStarts = {}) {
    std::vector<GraphNode> nodes;
    for (auto& [i, next] : links) nodes.push_back({i, next, levelStarts.count(i) > 0});
    NodeGraph g(std::move(nodes));
    g.LinkByNumbers();
    return g;
}

std::vector<int> Numbers(const NodeGraph& g, const std::vector<size_t>& positions) {
    std::vector<int> out;
    for (size_t p : positions) out.push_back(g.At(p).m_index);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(NodeGraph, PruningSwitchesOffTheUnchosenBranchUpToWhereItRejoins) {
    struct Case {
        const char* name;
        std::map<int, std::vector<int>> links;  // 1 = A, 2 = B, 3 = C, 4 = D, 5 = E, 6 = F
        int chosen;
        std::vector<int> disabled;
    };
    const std::vector<Case> cases = {
        {"rejoin at D, land on B", {{1, {2, 3}}, {2, {4}}, {3, {4}}, {4, {}}}, 2, {3}},
        {"rejoin at D, land on C", {{1, {2, 3}}, {2, {4}}, {3, {4}}, {4, {}}}, 3, {2}},
        {"long unchosen branch", {{1, {2, 3}}, {2, {5}}, {3, {4}}, {4, {5}}, {5, {}}}, 2, {3, 4}},
        {"rejoin after two on each side", {{1, {2, 3}}, {2, {4}}, {3, {5}}, {4, {6}}, {5, {6}}, {6, {}}}, 2, {3, 5}},
        {"branches end apart", {{1, {2, 3}}, {2, {4}}, {3, {5}}, {4, {}}, {5, {}}}, 2, {}},
        // The walk's count alone would run on into nodes still in use: it stops at them.
        {"unchosen branch leads into the chosen node", {{1, {2, 3}}, {2, {4}}, {3, {2}}, {4, {}}}, 2, {3}},
        {"unchosen branch forks again before rejoining",
         {{1, {2, 3}}, {2, {6}}, {3, {4, 5}}, {4, {6}}, {5, {6}}, {6, {}}}, 2, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NodeGraph g = Plain(c.links);
        size_t chosen = g.Find(c.chosen);
        size_t unchosen = g.Find(c.chosen == 2 ? 3 : 2);
        EXPECT_EQ(Numbers(g, g.NodesToDisable(chosen, unchosen)), c.disabled);
    }
}

TEST(NodeGraph, LinkingLeavesOutSelfAndMissingLinksAndCountsLevelsOnce) {
    NodeGraph g = Plain({{1, {2, 99}}, {2, {2, 3}}, {3, {4}}, {4, {}}, {5, {}}}, {1, 3, 5});
    EXPECT_EQ(g.Targets(g.Find(1)), std::vector<size_t>{g.Find(2)});
    EXPECT_EQ(g.Targets(g.Find(2)), std::vector<size_t>{g.Find(3)}) << "the self link is absent, the other stays";
    ASSERT_EQ(g.Problems().size(), 2u);
    EXPECT_EQ(g.Problems()[0].m_kind, GraphLinkProblem::Kind::MissingTarget);
    EXPECT_EQ(g.Problems()[0].m_nodeIndex, 1);
    EXPECT_EQ(g.Problems()[0].m_target, 99);
    EXPECT_EQ(g.Problems()[1].m_kind, GraphLinkProblem::Kind::SelfLink);
    EXPECT_EQ(g.Problems()[1].m_nodeIndex, 2);
    std::vector<int> levels;
    for (size_t i = 0; i < g.Size(); ++i) levels.push_back(g.LevelNumber(i));
    EXPECT_EQ(levels, (std::vector<int>{1, 0, 2, 0, 3}));
    // Relinking starts over: no problem is reported twice.
    g.LinkByNumbers();
    EXPECT_EQ(g.Problems().size(), 2u);
}

TEST(NodeGraph, CircularLinksEndEveryWalk) {
    NodeGraph g = Plain({{1, {2}}, {2, {3}}, {3, {2}}});
    std::vector<int> walk = g.PathIndexes(g.Find(2));
    EXPECT_EQ(walk, (std::vector<int>{3, 2})) << "each node is walked once";
    EXPECT_TRUE(g.NodesToDisable(g.Find(2), g.Find(3)).empty()) << "3 is reachable from 2";
}

TEST(NodeGraph, TheSceneGraphPrunesTheUnchosenBranch) {
    GraphWorld w;
    w.Add(1, 0, 0, {2, 3});
    w.Add(2, -2, 5, {5});
    w.Add(3, 2, 5, {4});
    w.Add(4, 2, 10, {5});
    w.Add(5, 0, 15, {});
    w.LinkAll();
    w.level->DisableNodesOnUnchosenPath(w.nodes[2], *w.nodes[1]->GetTargets());
    EXPECT_EQ(w.Disabled(), (std::vector<int>{3, 4}));
    for (int i : {3, 4}) EXPECT_FALSE(w.nodes[i]->gameObject().ActiveSelf());
    EXPECT_TRUE(w.nodes[5]->gameObject().ActiveSelf());
}

TEST(NodeGraph, OneOfferedNodePrunesNothingAndCircularLinksEnd) {
    GraphWorld w;
    w.Add(1, 0, 0, {2});
    w.Add(2, 0, 5, {3});
    w.Add(3, 0, 10, {2});  // bad data: a circle
    w.LinkAll();
    w.level->DisableNodesOnUnchosenPath(w.nodes[2], *w.nodes[1]->GetTargets());
    EXPECT_TRUE(w.Disabled().empty());
    std::vector<int> walk = w.level->GetPathIndexes({}, w.nodes[2]);
    EXPECT_FALSE(walk.empty());
    EXPECT_LE(walk.size(), 10u) << "the walk along a circle stops";
}

TEST(NodeGraph, LevelLabelsFollowZOrderAndThePersistedLevelPicksTheStart) {
    GraphWorld w;
    PreferenceStore::Current().SetInt("LEVEL_INDEX", 2);
    w.Add(1, 0, 5, {2}, true);
    w.Add(2, 0, 40, {4}, true);
    w.Add(3, 0, 20, {2}, true);
    w.Add(4, 0, 60, {});
    w.level->LinkNodes(true, true);
    EXPECT_EQ(w.nodes[1]->GetNumberText(), "1");
    EXPECT_EQ(w.nodes[3]->GetNumberText(), "2");
    EXPECT_EQ(w.nodes[2]->GetNumberText(), "3");
    EXPECT_EQ(w.player->transform().Position(), w.nodes[3]->transform().Position());
    EXPECT_EQ(w.camera->transform().Position().z, 20.f);
    EXPECT_EQ(w.player->GetPreviousTarget(), w.nodes[3]);
    ASSERT_EQ(w.player->GetTargets().size(), 1u);
    EXPECT_EQ(w.player->GetTargets()[0], w.nodes[2]);
    EXPECT_EQ(w.nodes[4]->GetNumberText(), "") << "the end node gets no label";
    EXPECT_TRUE(w.nodes[4]->gameObject().ActiveSelf()) << "the end node is left as it was";
}

TEST(NodeGraph, StageWithoutLinksIsLinkedInZOrder) {
    GraphWorld w;
    w.Add(1, 0, 10, {});
    w.Add(2, 0, 0, {});
    w.Add(3, 0, 5, {});
    w.level->LinkNodes(true, true);
    // z order: 2, 3, 1; each leads to the next; the start is the second in z order.
    ASSERT_NE(w.nodes[2]->GetTargets(), nullptr);
    EXPECT_EQ(w.nodes[2]->GetTargets()->at(0), w.nodes[3]);
    EXPECT_EQ(w.nodes[3]->GetTargets()->at(0), w.nodes[1]);
    EXPECT_EQ(w.player->GetPreviousTarget(), w.nodes[3]);
    auto& spawned = GameStateManager::LevelsManager()->m_spawnedNodes;
    ASSERT_EQ(spawned.size(), 3u);
    EXPECT_EQ(spawned[0], w.nodes[2]);
}

TEST(NodeGraph, CloseNodesSwitchOnByDistanceAndNeverBehindTheGecko) {
    GraphWorld w;
    LevelsManager* lm = GameStateManager::LevelsManager();
    lm->m_minDistBetweenCamAndVisibleNodes = 12.f;
    w.Add(1, 0, 0, {2}, true);
    w.Add(2, 0, 5, {3});
    w.Add(3, 0, 12, {4});
    w.Add(4, 0, 13, {5});
    w.Add(5, 0, 30, {});
    w.level->LinkNodes(true, true);
    EXPECT_TRUE(w.nodes[1]->gameObject().ActiveSelf());
    EXPECT_TRUE(w.nodes[2]->gameObject().ActiveSelf());
    EXPECT_TRUE(w.nodes[3]->gameObject().ActiveSelf()) << "exactly at the distance";
    EXPECT_FALSE(w.nodes[4]->gameObject().ActiveSelf()) << "beyond the distance";
    // Camera and gecko move on: the far node comes on, the one behind does not.
    w.nodes[1]->gameObject().SetActive(false);
    w.camera->transform().SetPosition({0, 0, 5});
    w.player->transform().SetPosition({0, 0, 5});
    w.level->EnableCloseNodes();
    EXPECT_TRUE(w.nodes[4]->gameObject().ActiveSelf());
    EXPECT_FALSE(w.nodes[1]->gameObject().ActiveSelf());
    // A pruned node stays off.
    w.nodes[4]->gameObject().SetActive(false);
    w.nodes[4]->DisableNode();
    w.level->EnableCloseNodes();
    EXPECT_FALSE(w.nodes[4]->gameObject().ActiveSelf());
}

TEST(NodeGraph, NextNodeNumberWithoutNodeIsLoggedAndLeftOut) {
    GraphWorld w;
    LogCapture cap;
    w.Add(1, 0, 0, {2, 99}, true);
    w.Add(2, 0, 5, {});
    w.level->LinkNodes(true, true);
    ASSERT_NE(w.nodes[1]->GetTargets(), nullptr);
    EXPECT_EQ(w.nodes[1]->GetTargets()->size(), 1u);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "node 1 names a next node (99) that is not in the stage"));
}

TEST(NodeGraph, PassedInvisibleNodesAreParked) {
    GraphWorld w;
    w.Add(1, 0, 0, {2}, true);
    w.Add(2, 0, 5, {3});
    w.Add(3, 0, 10, {});
    w.level->LinkNodes(true, true);
    w.nodes[2]->m_isNodeVisible = true;
    w.player->transform().SetPosition({0, 0, 7});
    w.level->UpdateSpawnedNode(&w.player->transform());
    EXPECT_EQ(w.nodes[1]->transform().Parent(), &w.pool->transform());
    EXPECT_EQ(w.nodes[2]->transform().Parent(), &w.container->transform()) << "still visible";
    EXPECT_EQ(w.nodes[3]->transform().Parent(), &w.container->transform()) << "ahead";
}

TEST(NodeGraph, ANodeOfferedToItselfIsLoggedAndTheBotPlaysOn) {
    // Node 2 offers itself first (the bot's favourite green node) and node 3.
    TempDir root;
    namespace fs = std::filesystem;
    fs::path fixtures(GECKO_TEST_FIXTURES);
    fs::copy(fixtures / "story" / "Enemies", root.Path() / "Enemies");
    fs::copy(fixtures / "story" / "Config", root.Path() / "Config");
    fs::copy(fixtures / "selflink" / "Stages", root.Path() / "Stages");
    TempDir data;
    AppOptions o;
    o.headless = true;
    o.story = true;
    o.autoplay = true;
    o.resources = root.Path().string();
    o.dataDir = data.Path().string();
    LogCapture cap;
    {
        GameApp app(o);
        ASSERT_TRUE(app.Boot());
        PreferenceStore& prefs = app.GetEngine().Preferences();
        for (int f = 0; f < 60 * 60 && prefs.GetInt("GAME_COMPLETE") != 1; ++f) app.RunFrames(1);
        EXPECT_EQ(prefs.GetInt("GAME_COMPLETE"), 1) << "no soft lock on node 2";
        app.Shutdown();
    }
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Stage1.json: node 2 names itself as its next node"));
}
