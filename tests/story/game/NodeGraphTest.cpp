/*
 * Checks how the level controller treats a graph of real node objects: pruning, linking, labels,
 * the start position, switching near nodes on and parking passed ones. GraphWorld builds the
 * camera, gecko and containers by hand, and Add puts nodes under the container. A test then either
 * calls LinkAll, which sets targets and nothing more, or LinkNodes, which also orders and labels
 * the nodes and places the gecko. The last test instead boots the whole app and lets the bot play
 * a stage with a self link.
 */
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
#include "story/game/StoryTestScene.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// Nodes built straight from the template under a level controller, without a stage file.
struct GraphWorld {
    // Holds the engine in which the objects below are created, so the raw pointers are good only
    // as long as this member lives.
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
    // The number is also the map key: adding a number twice would leave the first node in the
    // scene but out of LinkAll and Disabled. Nodes can be added in any order, since LinkNodes
    // sorts them by z.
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
        // All nodes are collected before any is linked, because a node may name one with a higher
        // number, as 1 does with 2.
        for (auto& [i, n] : nodes) all.push_back(n);
        for (auto& [i, n] : nodes) n->SetTargetRing(level->GetTargetsList(n->GetNextNodeIndexes(), all));
    }
    // Reports pruned nodes, not merely inactive ones. The map runs in number order, so the result
    // compares directly with an ascending list.
    std::vector<int> Disabled() const {
        std::vector<int> out;
        for (auto& [i, n] : nodes)
            if (n->IsNodeDisabled()) out.push_back(i);
        return out;
    }
};

}  // namespace

TEST(NodeGraph, TheSceneGraphPrunesTheUnchosenBranch) {
    GraphWorld w;
    w.Add(1, 0, 0, {2, 3});
    w.Add(2, -2, 5, {5});
    w.Add(3, 2, 5, {4});
    w.Add(4, 2, 10, {5});
    w.Add(5, 0, 15, {});
    w.LinkAll();
    // The second argument is everything node 1 offered, 2 and 3. Landing on 2 switches off 3 and
    // 4, and pruning stops at 5 because 2 leads there as well.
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
    // Node 1 offers 2 alone, so there is no unchosen branch to switch off, whatever the circle
    // behind it looks like.
    w.level->DisableNodesOnUnchosenPath(w.nodes[2], *w.nodes[1]->GetTargets());
    EXPECT_TRUE(w.Disabled().empty());
    std::vector<int> walk = w.level->GetPathIndexes({}, w.nodes[2]);
    EXPECT_FALSE(walk.empty());
    // The circle has two nodes, so 10 leaves room for a few repeats and still fails a walk that
    // runs on.
    EXPECT_LE(walk.size(), 10u) << "the walk along a circle stops";
}

TEST(NodeGraph, LevelLabelsFollowZOrderAndThePersistedLevelPicksTheStart) {
    GraphWorld w;
    PreferenceStore::Current().SetInt("LEVEL_INDEX", 2);
    // Number order and z order differ here: by z the nodes come as 1, 3, 2, 4 at 5, 20, 40 and 60.
    // The labels therefore run 1, 3, 2, and the stored level 2 picks node 3, at z 20.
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
    // The gecko can hop at once: its targets are already those of its start node, here node 2
    // alone.
    ASSERT_EQ(w.player->GetTargets().size(), 1u);
    EXPECT_EQ(w.player->GetTargets()[0], w.nodes[2]);
    EXPECT_EQ(w.nodes[4]->GetNumberText(), "") << "the end node gets no label";
    EXPECT_TRUE(w.nodes[4]->gameObject().ActiveSelf()) << "the end node is left as it was";
}

TEST(NodeGraph, StageWithoutLinksIsLinkedInZOrder) {
    GraphWorld w;
    // No node names a next one or starts a level, so z alone decides both the links and the start.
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
    // The controller's own list begins with the lowest z as well, although node 2 was added
    // second.
    EXPECT_EQ(spawned[0], w.nodes[2]);
}

TEST(NodeGraph, CloseNodesSwitchOnByDistanceAndNeverBehindTheGecko) {
    GraphWorld w;
    LevelsManager* lm = GameStateManager::LevelsManager();
    // Has to be set before LinkNodes, which already does a first distance check. With the camera
    // at z 0, a limit of 12 falls exactly on node 3 and leaves out node 4 at 13.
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
    // From z 5 the limit reaches to 17, which takes in node 4 at 13. Node 1 is only 5 away, so it
    // is its place behind the gecko that keeps it off, not the distance.
    w.camera->transform().SetPosition({0, 0, 5});
    w.player->transform().SetPosition({0, 0, 5});
    w.level->EnableCloseNodes();
    EXPECT_TRUE(w.nodes[4]->gameObject().ActiveSelf());
    EXPECT_FALSE(w.nodes[1]->gameObject().ActiveSelf());
    // A pruned node stays off.
    w.nodes[4]->gameObject().SetActive(false);
    w.nodes[4]->DisableNode();
    // Node 4 is still within the limit, so being pruned is the one thing that keeps it off.
    w.level->EnableCloseNodes();
    EXPECT_FALSE(w.nodes[4]->gameObject().ActiveSelf());
}

TEST(NodeGraph, NextNodeNumberWithoutNodeIsLoggedAndLeftOut) {
    GraphWorld w;
    // Has to exist before LinkNodes runs, since the missing node is reported while linking.
    LogCapture cap;
    w.Add(1, 0, 0, {2, 99}, true);
    w.Add(2, 0, 5, {});
    w.level->LinkNodes(true, true);
    ASSERT_NE(w.nodes[1]->GetTargets(), nullptr);
    // Only 99 is dropped; the link to node 2 survives, so the gecko can still go on from node 1.
    EXPECT_EQ(w.nodes[1]->GetTargets()->size(), 1u);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "node 1 names a next node (99) that is not in the stage"));
}

TEST(NodeGraph, PassedInvisibleNodesAreParked) {
    GraphWorld w;
    w.Add(1, 0, 0, {2}, true);
    w.Add(2, 0, 5, {3});
    w.Add(3, 0, 10, {});
    w.level->LinkNodes(true, true);
    // Nodes 1 and 2 both lie behind the gecko at z 7. This flag is set by hand so that node 2
    // counts as still on screen.
    w.nodes[2]->m_isNodeVisible = true;
    w.player->transform().SetPosition({0, 0, 7});
    w.level->UpdateSpawnedNode(&w.player->transform());
    // A parked node is moved under the pool container, not destroyed, so the pointers to it stay
    // usable.
    EXPECT_EQ(w.nodes[1]->transform().Parent(), &w.pool->transform());
    EXPECT_EQ(w.nodes[2]->transform().Parent(), &w.container->transform()) << "still visible";
    EXPECT_EQ(w.nodes[3]->transform().Parent(), &w.container->transform()) << "ahead";
}

TEST(NodeGraph, ANodeOfferedToItselfIsLoggedAndTheBotPlaysOn) {
    // Node 2 offers itself first (the bot's favourite green node) and node 3.
    TempDir root;
    namespace fs = std::filesystem;
    fs::path fixtures(GECKO_TEST_FIXTURES);
    // The resource folder combines the ordinary story enemies and config with a separate set of
    // stages, the one that holds the self link.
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
        // The inner scope destroys the app before the captured log is read and before the
        // temporary folders are removed.
        GameApp app(o);
        ASSERT_TRUE(app.Boot());
        PreferenceStore& prefs = app.GetEngine().Preferences();
        // Stops as soon as the game is complete and after 3600 frames at the latest, so a bot
        // stuck on node 2 fails the check below instead of hanging the test.
        for (int f = 0; f < 60 * 60 && prefs.GetInt("GAME_COMPLETE") != 1; ++f) app.RunFrames(1);
        EXPECT_EQ(prefs.GetInt("GAME_COMPLETE"), 1) << "no soft lock on node 2";
        app.Shutdown();
    }
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Stage1.json: node 2 names itself as its next node"));
}
