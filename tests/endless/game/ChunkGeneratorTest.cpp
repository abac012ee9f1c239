/*
 * Runs the endless mode in the game and checks how the generator fills slots, moves chunks along
 * the course and copes with broken content. Tests lay replacement files over the shipped content
 * through a ContentRoot, start an EndlessRun on it, let frames pass and read the chunks, nodes,
 * pickups and counters. Data goes from a layout's slots through the node list and the stage's band
 * to spawned nodes and pooled pickups; several tests look at the first chunk, which is filled at
 * start-up. The longer ones let the bot play and watch that loads and objects stay bounded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "endless/EndlessChunkContent.h"
#include "endless/EndlessModeController.h"
#include "endless/EndlessModeStageManager.h"
#include "endless/game/EndlessTestRun.h"
#include "foundation/ApplicationManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/scene/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/resources/Resources.h"
#include "platform/storage/PreferenceStore.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"
#include "story/PlayerController.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// A chunk layout with a straight line of slots 1 -> 2 -> ... -> n, 5 apart.
std::string LineChunk(int _slots, const std::string& _extraArt = "") {
    // The JSON is put together slot by slot. LineChunk(3) yields slots at z 0, 5 and 10 with the
    // next lists [2], [3] and []; the empty list marks the end slot.
    std::string nodes;
    for (int i = 1; i <= _slots; ++i) {
        if (i > 1) nodes += ",";
        nodes += "{\"m_index\":" + std::to_string(i) + ",\"m_position\":{\"x\":0,\"y\":0,\"z\":" + std::to_string(5 * (i - 1)) +
                 "},\"m_nextNodes\":[" + (i < _slots ? std::to_string(i + 1) : "") + "]}";
    }
    // The end limit is one step past the last slot and stands in y: five slots end at z 20 and
    // give a limit of 25. _extraArt goes in unchanged, so it has to be the inside of a valid JSON
    // array or empty.
    return "{\"m_artInfos\":[" + _extraArt + "],\"m_nodes\":[" + nodes +
           "],\"m_startLimit\":{\"x\":0,\"y\":0,\"z\":0},\"m_endLimit\":{\"x\":0,\"y\":" + std::to_string(5 * _slots) +
           ",\"z\":0}}";
}

// Relative to the content root. It serves both as a prefix for file names, hence the trailing
// slash, and as the folder entry in a ContentRoot's drop list.
const std::string kFolder = "LevelArts/Endless/ForestFloor/";

// The stage 1 chunk folder replaced by _count line layouts.
std::map<std::string, std::string> LineFolder(int _count, int _slots = 4) {
    std::map<std::string, std::string> files;
    // The file names Line0, Line1 and so on are the only difference between the layouts, which
    // lets a test recognise a layout by its chunk name.
    for (int i = 0; i < _count; ++i) files[kFolder + "Line" + std::to_string(i) + ".json"] = LineChunk(_slots);
    return files;
}

std::vector<std::string> ChunkNames(const EndlessModeController& g) {
    std::vector<std::string> out;
    for (const EndlessModeChunk& c : g.m_chunks) out.push_back(c.m_chunkName);
    return out;
}

// The generator's chunks and their nodes ("number->next numbers", T: linked, A: active), for failures.
std::string Describe(const EndlessModeController& g) {
    std::string s = "nodes placed " + std::to_string(g.m_currentScore) + ", current chunk " + g.m_currentChunk + "\n";
    // This part is left out when the scene has no player. It collects what can explain a stalled
    // run: no targets on offer, a game over, a time scale of zero, an open panel or a pointer over
    // the UI.
    if (PlayerController* p = PlayerController::FindInScene()) {
        s += "gecko z " + std::to_string(p->transform().Position().z);
        if (NodeController* t = p->GetTarget()) s += " target " + std::to_string(t->GetNodeIndex()) + " z " + std::to_string(t->transform().Position().z);
        if (NodeController* t = p->GetPreviousTarget()) s += " previous " + std::to_string(t->GetNodeIndex());
        s += " offered " + std::to_string(p->GetTargets().size()) + (p->IsGeckoMoving() ? " moving" : " still");
        if (LevelController* lc = LevelController::Instance()) s += lc->IsGameOver() ? " game over" : "";
        s += " time scale " + std::to_string(Time::TimeScale());
        if (ApplicationManager* app = GameStateManager::ApplicationManager(); app && app->IsUIPanelOpened()) s += " panel open";
        if (p->IsPointerOverUIElement()) s += " pointer over UI";
        s += "\n";
    }
    for (const EndlessModeChunk& c : g.m_chunks) {
        s += c.m_chunkName + " #" + std::to_string(c.m_chunkIndex) + ":";
        for (const auto& n : c.m_nodes)
            if (n) {
                s += " " + std::to_string(n->GetNodeIndex()) + "->";
                for (int k : n->GetNextNodeIndexes()) s += std::to_string(k) + ",";
                s += n->GetTargets() ? "T" : "-";
                s += n->gameObject().ActiveInHierarchy() ? "A" : "i";
                s += "@" + std::to_string(static_cast<int>(n->transform().Position().z));
            }
        s += "\n";
    }
    return s;
}

}  // namespace

// The start-up stock: every layout at least once, more than MIN_ART_CHUNKS chunks, indices 1..n,
// and a second pass repeats the first pass's order.
TEST(ChunkGenerator, StartUpStockHoldsEveryLayoutAndMoreThanFiveChunks) {
    struct Case {
        int layouts;
        int expectedChunks;
    };
    // More than five chunks are wanted and whole passes are added: four layouts give 4, then 8;
    // six are enough after one pass; a single layout needs six passes.
    for (Case c : {Case{1, 6}, Case{4, 8}, Case{6, 6}, Case{7, 7}}) {
        SCOPED_TRACE("layouts " + std::to_string(c.layouts));
        ContentRoot root(LineFolder(c.layouts), {kFolder});
        EndlessRun run(root, 0, false);
        run.Frames(2);
        EndlessModeController* g = run.Generator();
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(static_cast<int>(g->m_chunks.size()), c.expectedChunks);
        for (int i = 0; i < c.expectedChunks; ++i) EXPECT_EQ(g->m_chunks[i].m_chunkIndex, i + 1);
        std::vector<std::string> names = ChunkNames(*g);
        std::set<std::string> distinct(names.begin(), names.end());
        EXPECT_EQ(static_cast<int>(distinct.size()), c.layouts);
        // The loop starts at the second pass: with four layouts, names[4] has to equal names[0].
        // With six or seven layouts it has nothing to compare.
        for (size_t i = static_cast<size_t>(c.layouts); i < names.size(); ++i)
            EXPECT_EQ(names[i], names[i - static_cast<size_t>(c.layouts)]) << "passes keep the shuffled order";
        EXPECT_EQ(g->m_currentChunkIndex, 1);
        EXPECT_EQ(g->m_currentScore, 4) << "the first chunk's four slots are filled";
    }
}

TEST(ChunkGenerator, ShippedStagesStartWithAStockOfSevenChunksAndLinkedNodes) {
    ContentRoot root;
    for (int stage = 0; stage < 4; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage + 1));
        // The capture stands before the run, so messages from loading the stage are included, and
        // it is renewed for each stage.
        LogCapture log;
        EndlessRun run(root, stage, false);
        run.Frames(2);
        EndlessModeController* g = run.Generator();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->m_chunks.size(), 7u);
        ASSERT_FALSE(g->m_chunks.front().m_nodes.empty());
        EXPECT_FALSE(g->m_chunks.front().m_arts.empty());
        LevelsManager* lm = GameStateManager::LevelsManager();
        ASSERT_NE(lm, nullptr);
        EXPECT_FALSE(lm->m_spawnedNodes.empty());
        // The shipped endless content and its linking say nothing wrong (other subsystems may).
        for (const LogEntry& e : log.Entries())
            for (const char* about : {"Endless", "chunk", "LevelController", "StageController", "StageArts"})
                EXPECT_FALSE(e.level == LogLevel::Error && e.message.find(about) != std::string::npos) << e.message;
    }
}

TEST(ChunkGenerator, TheBotRunsThroughChunksThatAreReusedLeastRecentlyUsedFirst) {
    ContentRoot root;
    EndlessRun run(root, 0);
    // The cap of 108000 frames is half an hour of play at 60 a second; the call returns false when
    // the course has not reached 100 nodes by then.
    bool grew = run.PlayUntilNodes(100, 60 * 60 * 30);
    EndlessModeController* g = run.Generator();
    if (!grew) ADD_FAILURE() << Describe(*g);
    ASSERT_TRUE(grew) << "the course keeps growing under the bot";
    EXPECT_GE(g->ChunkAdvances(), 10);
    EXPECT_GT(g->ChunksReused(), 0);
    // The counter still stands at the start-up stock, so the chunks used after it were moved ones.
    EXPECT_EQ(g->ChunksLoaded(), 7) << "no chunk was still on screen when it came round again";
}

// Flat cost: once the stock has been round once, nothing grows with the nodes placed.
TEST(ChunkGenerator, ALongRunKeepsTheObjectsAliveBounded) {
    ContentRoot root;
    EndlessRun run(root, 0);
    // The baseline is taken after 120 nodes, when the stock has been round and the pools have
    // filled; taken at the start, ordinary warm-up would look like growth.
    ASSERT_TRUE(run.PlayUntilNodes(120, 60 * 60 * 20));
    Engine& e = run.App().GetEngine();
    const int objectsAtStart = e.ObjectCount();
    LevelsManager* lm = GameStateManager::LevelsManager();
    const size_t spawnedAtStart = lm->m_spawnedNodes.size();
    bool grew = run.PlayUntilNodes(400, 60 * 60 * 60);
    EndlessModeController* g = run.Generator();
    ASSERT_TRUE(grew) << Describe(*g) << "shields " << PreferenceStore::Current().GetInt("REMAINING_LIFE");
    // The stock of seven, and now and then one more when the reusable chunk was still on screen.
    EXPECT_LE(g->ChunksLoaded(), 9);
    // Integer division: 205 objects at the baseline allow 205 + 20 = 225 later.
    EXPECT_LE(e.ObjectCount(), objectsAtStart + objectsAtStart / 10) << "objects alive at 120 nodes: " << objectsAtStart;
    EXPECT_LE(lm->m_spawnedNodes.size(), spawnedAtStart + 20);
    // At most every chunk of the stock holding its band's most pickups (3) at once.
    EXPECT_LE(g->PooledObjectsCreated(), g->ChunksLoaded() * 3);
    // Shows that pickups were spawned, without which the bound above would hold trivially.
    EXPECT_GT(g->PooledObjectsCreated(), 0);
}

namespace {

std::string NodeList(const std::string& _rows) { return "{\"m_nodes\":[" + _rows + "]}"; }
// Shape 1, complexity 0 and the range 1 to 2 are fixed, so rows differ by template, slot count and
// family alone.
std::string Row(const std::string& id, int size = 1, int family = 1) {
    return "{\"m_nodeID\":\"" + id + "\",\"m_pathShape\":1,\"m_complexity\":0,\"m_family\":" + std::to_string(family) +
           ",\"m_min\":1.0,\"m_max\":2.0,\"m_size\":" + std::to_string(size) + "}";
}

// Stage 1 with one band whose collectible chance is the given one.
std::string StageWithChance(float chance) {
    // One band covers scores 0 to 100000, so the chance holds for the whole test. std::to_string
    // writes 100 as 100.000000, which is still a JSON number.
    return "{\"m_stageType\":0,\"m_stageArtFolder\":{\"guid\":\"t\",\"path\":\"Assets/Resources/LevelArts/Endless/ForestFloor\"},"
           "\"m_difficulties\":[{\"m_minMaxScore\":{\"x\":0,\"y\":100000},\"m_collectibleProbability\":" +
           std::to_string(chance) + ",\"m_maxCollectibles\":10,\"m_collectibleSpeed\":2}],\"m_availableShapes\":\"1\"," +
           "\"m_enemyTypes\":[\"FIRE\",\"AXE\"]}";
}

const char* kStage1 = "EndlessMode/Stages/EndlessStage1.json";
const char* kPacing = "Config/EndlessModeStageManager.json";

// Plain copies of a node's values, so a test can compare them without going through references to
// live nodes. The speed is signed: a negative value runs the enemies the other way.
struct SlotNode {
    int number;
    float z;
    std::vector<int> next;
    std::string name;
    float speed;
};

std::vector<SlotNode> FirstChunkNodes(const EndlessModeController& g) {
    std::vector<SlotNode> out;
    // A reference without a node is passed over, so the list is as long as the number of nodes
    // spawned, not of slots.
    for (const auto& r : g.m_chunks.front().m_nodes)
        if (NodeController* n = r.Get())
            out.push_back({n->GetNodeIndex(), n->transform().Position().z, n->GetNextNodeIndexes(), n->gameObject().Name(),
                           n->GetSpeedMultiplier()});
    return out;
}

}  // namespace

// Nodes come in pairs of one template, the second running its enemies the other way.
TEST(ChunkGenerator, SlotsAreFilledWithPairsOfOneTemplate) {
    auto files = LineFolder(1, 4);
    // A set of 2 makes the pairs, and 50 nodes is where the undamped multiplier reaches a row's
    // max.
    files[kPacing] = "{\"m_maxNodeCount\":50,\"m_setSize\":2,\"m_shapeThreshold\":100}";
    // Two templates of different families are on offer, so equal names within a pair are not a
    // given.
    files["EndlessMode/NodeList.json"] = NodeList(Row("Orbit_Single") + "," + Row("Sweep_Single", 1, 2));
    ContentRoot root(files, {kFolder});
    EndlessRun run(root, 0, false);
    run.Frames(2);
    std::vector<SlotNode> nodes = FirstChunkNodes(*run.Generator());
    ASSERT_EQ(nodes.size(), 4u);
    for (size_t pair = 0; pair < 4; pair += 2) {
        EXPECT_EQ(nodes[pair].name, nodes[pair + 1].name);
        EXPECT_GT(nodes[pair].speed, 0.f);
        EXPECT_LT(nodes[pair + 1].speed, 0.f);
    }
    // Damping 50 % at count 0, then 40 %, 30 %, 20 % (min 1, max 2, 100 % at 50 nodes).
    EXPECT_NEAR(nodes[0].speed, 1.0f * 0.5f, 1e-4f);
    // Count 1 gives 1 + 1/50 = 1.02, times 1 - 0.4 is 0.612, and the minus sign marks the second
    // of a pair. Count 3 gives 1.06 * 0.8 = 0.848 in the same way.
    EXPECT_NEAR(nodes[1].speed, -1.02f * 0.6f, 1e-4f);
    EXPECT_NEAR(nodes[3].speed, -1.06f * 0.8f, 1e-4f);
}

TEST(ChunkGenerator, ATwoSlotNodeTakesTheNextSlotOnlyOnAPlainRun) {
    auto files = LineFolder(1, 4);
    files["EndlessMode/NodeList.json"] = NodeList(Row("Storm_Eye", 2));
    ContentRoot root(files, {kFolder});
    EndlessRun run(root, 0, false);
    run.Frames(2);
    std::vector<SlotNode> nodes = FirstChunkNodes(*run.Generator());
    // Slot 1 is deferred to slot 2's place with number 1 and slot 2's links; its pair at slot 3
    // leads to the end slot and spawns at once; the end slot's node spawns at once.
    ASSERT_EQ(nodes.size(), 3u);
    // The slots stand at z 0, 5, 10 and 15. The first node keeps number 1 but stands at z 5 and
    // leads to 3, so nothing is left at z 0 and number 2 does not appear.
    EXPECT_EQ(nodes[0].number, 1);
    EXPECT_FLOAT_EQ(nodes[0].z, 5.f);
    EXPECT_EQ(nodes[0].next, std::vector<int>{3});
    EXPECT_EQ(nodes[1].number, 3);
    EXPECT_FLOAT_EQ(nodes[1].z, 10.f);
    EXPECT_EQ(nodes[2].number, 4);
}

// Between-nodes pickups sit halfway between two nodes linked one to one, from the chunk's
// third node on; a node's bug never sits on the chunk's entry slot.
TEST(ChunkGenerator, PickupsAreOnlyPlacedBetweenNodesLinkedOneToOne) {
    // Slot 1 forks to 2 and 3, which stand side by side at z 5 and join again at 4; 4 leads on to
    // 5.
    const std::string fork =
        "{\"m_artInfos\":[],\"m_nodes\":[{\"m_index\":1,\"m_position\":{\"x\":0,\"y\":0,\"z\":0},\"m_nextNodes\":[2,3]},"
        "{\"m_index\":2,\"m_position\":{\"x\":-2,\"y\":0,\"z\":5},\"m_nextNodes\":[4]},"
        "{\"m_index\":3,\"m_position\":{\"x\":2,\"y\":0,\"z\":5},\"m_nextNodes\":[4]},"
        "{\"m_index\":4,\"m_position\":{\"x\":0,\"y\":0,\"z\":10},\"m_nextNodes\":[5]},"
        "{\"m_index\":5,\"m_position\":{\"x\":0,\"y\":0,\"z\":15},\"m_nextNodes\":[]}],"
        "\"m_startLimit\":{\"x\":0,\"y\":0,\"z\":0},\"m_endLimit\":{\"x\":0,\"y\":20,\"z\":0}}";
    struct Case {
        std::string name, layout;
        std::vector<float> pickupZ;
    };
    // In the line the first gap stays empty and the next three get 7.5, 12.5 and 17.5. In the
    // fork, slot 1 has two next slots and gets no pickup after it; the two ways into slot 4 yield
    // a single one at 7.5, and the gap from 4 to 5 has 12.5.
    for (const Case& c : {Case{"line", LineChunk(5), {7.5f, 12.5f, 17.5f}}, Case{"fork", fork, {7.5f, 12.5f}}}) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> files{{kFolder + "Only.json", c.layout}, {kStage1, StageWithChance(100)}};
        ContentRoot root(files, {kFolder});
        EndlessRun run(root, 0, false);
        EndlessModeStageManager* esm = run.Config();
        esm->m_collectibleTemplate = Template{"Pickup", [](GameObject&) {}};
        // The stock was built with the scene; build it again now that the pickup exists.
        run.App().GetEngine().LoadScene(EndlessModeStageManager::GAMEPLAY_SCENE);
        run.Frames(2);
        EndlessModeController* g = run.Generator();
        std::vector<float> zs;
        GameObject* container = run.App().GetEngine().Find("Endless Pickups Container");
        ASSERT_NE(container, nullptr);
        for (Transform* t : container->transform().Children()) zs.push_back(t->Position().z);
        // Sorting makes the comparison independent of the order in which the container holds its
        // children. The positions are halves, which a float holds exactly, so plain equality
        // works.
        std::sort(zs.begin(), zs.end());
        EXPECT_EQ(zs, c.pickupZ);
        EXPECT_EQ(g->PooledObjectsInUse(), static_cast<int>(c.pickupZ.size()));
        int bugs = 0;
        for (const auto& r : g->m_chunks.front().m_nodes) {
            NodeController* n = r.Get();
            if (n->GetNodeIndex() == 1) EXPECT_EQ(n->GetCollectibleIndex(), COLLECTIBLE_TYPE::NONE);
            else if (n->GetCollectibleIndex() != COLLECTIBLE_TYPE::NONE) ++bugs;
        }
        EXPECT_GE(bugs, 2) << "at a 100 % chance most nodes carry a bug (the kind list includes none)";
    }
}

TEST(ChunkGenerator, PooledPickupsAreReusedByTemplateName) {
    ContentRoot root;
    EndlessRun run(root, 0, false);
    run.Frames(1);
    EndlessModeController* g = run.Generator();
    Template pickup{"Pickup", [](GameObject&) {}};
    // The pointer stays usable after the return below: the object is switched off and kept, not
    // destroyed, and the next spawn of this name switches it on at the new position.
    GameObject* a = g->SpawnObject(pickup, Vector3(0, 0, 3));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "Pickup(Clone)");
    g->ReturnObjectToPool(*a);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(g->PooledObjectsIdle(), 1);
    GameObject* b = g->SpawnObject(pickup, Vector3(1, 0, 9));
    EXPECT_EQ(b, a) << "the returned clone is taken again";
    EXPECT_TRUE(b->ActiveSelf());
    EXPECT_FLOAT_EQ(b->transform().Position().z, 9.f);
    LogCapture log;
    // An object that did not come from SpawnObject is refused with a warning and stays active.
    GameObject& stray = run.App().GetEngine().CreateObject("Stray");
    g->ReturnObjectToPool(stray);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Trying to release an object that is not pooled Stray"));
    EXPECT_TRUE(stray.ActiveSelf());
}

// The least recently used chunk is the one moved to the course end, unless its art is still
// on screen: then a fresh chunk is loaded instead.
TEST(ChunkGenerator, AChunkStillOnScreenIsNotMovedAFreshOneIsLoaded) {
    const std::string smallArt =
        "{\"m_artName\":\"grass_tuft_1\",\"m_layer\":\"BACKGROUND_LAYER_3\",\"m_position\":{\"x\":0,\"y\":1,\"z\":0},"
        "\"m_scale\":{\"x\":1,\"y\":1,\"z\":1}}";
    // One sprite wider than any view: a chunk carrying it is always on screen.
    const std::string hugeArt =
        "{\"m_artName\":\"grass_tuft_1\",\"m_layer\":\"BACKGROUND_LAYER_3\",\"m_position\":{\"x\":0,\"y\":1,\"z\":0},"
        "\"m_scale\":{\"x\":4000,\"y\":4000,\"z\":1}}";
    // Six chunks are in stock. Off screen, the sixth advance moves chunk 1 and the count stays 6;
    // on screen, chunk 1 has to stay where it is, so a seventh is loaded and nothing counts as
    // reused.
    struct Case {
        std::string name, art;
        int chunksAfterAdvance;
        int reused;
    };
    for (const Case& c : {Case{"off screen", smallArt, 6, 1}, Case{"on screen", hugeArt, 7, 0}}) {
        SCOPED_TRACE(c.name);
        // One layout gives six chunks with the same art, so the outcome does not depend on the
        // shuffle. The minimum slot count keeps the layout just acceptable.
        ContentRoot root({{kFolder + "Only.json", LineChunk(MIN_CHUNK_PATH_SLOTS, c.art)}}, {kFolder});
        EndlessRun run(root, 0, false);
        run.Frames(2);
        EndlessModeController* g = run.Generator();
        ASSERT_EQ(g->ChunksLoaded(), 6);
        // Five advances use the five never-used chunks; the sixth comes back to the first.
        for (int i = 0; i < 5; ++i) {
            g->ExtendCourse();
            run.Frames(1);
        }
        EXPECT_EQ(g->ChunksLoaded(), 6);
        EXPECT_EQ(g->ChunksReused(), 0);
        // The camera follows the course: the first chunk is far behind it now.
        Camera::Main()->transform().SetPosition(Vector3(0, 10, g->m_endZPosition));
        // This frame lets the new camera position take effect before the generator asks what is on
        // screen.
        run.Frames(1);
        g->ExtendCourse();
        run.Frames(1);
        EXPECT_EQ(g->ChunksLoaded(), c.chunksAfterAdvance);
        EXPECT_EQ(g->ChunksReused(), c.reused);
        // The current index is that of the chunk just placed: 7 for a fresh one, 1 for the reused
        // one, which keeps its number.
        EXPECT_EQ(g->m_currentChunkIndex, c.chunksAfterAdvance == 7 ? 7 : 1);
    }
}

// Broken tables and chunk folders: logged with the file and the value, and the run still
// builds a course the gecko can follow.
TEST(ChunkGenerator, BadEndlessDataIsLoggedAndTheRunGoesOn) {
    const std::string noSlots = "{\"m_artInfos\":[],\"m_nodes\":[],\"m_endLimit\":{\"x\":0,\"y\":20,\"z\":0}}";
    // In a line of four the next list [3] occurs once, in slot 2. Replacing it gives slot 2 the
    // next slots 3 and 4, with the end slot named second; the error calls this slot /m_nodes/1,
    // since the array counts from 0.
    std::string fork = LineChunk(4);
    const std::string toThree = "\"m_nextNodes\":[3]";
    fork.replace(fork.find(toThree), toThree.size(), "\"m_nextNodes\":[3,4]");
    // The replacement files survive the drop list, so a case can clear the shipped chunk folder
    // and leave one faulty layout in it. The error is a part of the expected message, not the
    // whole.
    struct Case {
        std::string name;
        std::map<std::string, std::string> files;
        std::vector<std::string> drop;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"node list missing", {}, {"EndlessMode/NodeList.json"}, "Cannot find file: EndlessMode/NodeList"},
        {"node list empty", {{"EndlessMode/NodeList.json", "{\"m_nodes\":[]}"}}, {}, "EndlessMode/NodeList.json: the node list has no nodes"},
        {"node list malformed", {{"EndlessMode/NodeList.json", "{\"m_nodes\": [ {\"m_nodeID\": "}}, {}, "NodeList.json"},
        {"complexity missing", {}, {"EndlessMode/Complexity.json"}, "Cannot find file: EndlessMode/Complexity"},
        {"complexity empty", {{"EndlessMode/Complexity.json", "{\"complexities\":[]}"}}, {}, "the complexity table has no entries"},
        {"unknown template", {{"EndlessMode/NodeList.json", NodeList(Row("No_Such_Node"))}}, {},
         "node \"No_Such_Node\" names no node template"},
        {"chunk folder empty", {}, {kFolder}, "the chunk folder \"Assets/Resources/LevelArts/Endless/ForestFloor\" holds no playable chunk layout; using the chunks of \"Assets/Resources/LevelArts/Endless/Riverbank\""},
        {"layout without slots", {{kFolder + "Bare.json", noSlots}}, {kFolder}, "Bare.json: /m_nodes: the chunk has no node slots"},
        // The course grows only on a landing: these chunks would stop the run at their end.
        {"chunk of two slots", {{kFolder + "Short.json", LineChunk(2)}}, {kFolder},
         "Short.json: /m_nodes: a way from slot 1 to the end slot passes 2 slots; at least 4 are needed"},
        {"chunk of three slots, which two-slot nodes turn into two",
         {{kFolder + "Three.json", LineChunk(3)}, {"EndlessMode/NodeList.json", NodeList(Row("Orbit_Single", 2))}}, {kFolder},
         "Three.json: /m_nodes: a way from slot 1 to the end slot passes 3 slots; at least 4 are needed"},
        {"fork naming its end slot second", {{kFolder + "Fork.json", fork}}, {kFolder},
         "Fork.json: /m_nodes/1/m_nextNodes: the end slot 4 must come first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentRoot root(c.files, c.drop);
        // Has to exist before the run, because the tables and layouts are read at start-up.
        LogCapture log;
        EndlessRun run(root, 0);
        // Logging the fault is half of the test; the bot must also bring the course to 20 nodes
        // within 7200 frames.
        EXPECT_TRUE(run.PlayUntilNodes(20, 60 * 120)) << "the gecko runs on into later chunks\n"
                                                     << (run.Generator() ? Describe(*run.Generator()) : "no generator");
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
    }
}

// Each node gets one kind per path (four paths) from the stage's kinds: neighbouring paths
// differ, and path 0 changes from one slot to the next.
TEST(ChunkGenerator, NeighbouringPathsNeverShareAnEnemyKind) {
    ContentRoot root;
    EndlessRun run(root, 0, false);
    run.Frames(2);
    EndlessModeController* g = run.Generator();
    // Three kinds serve four paths, so some kind has to repeat within a node, for example AXE,
    // HAND, AXE, SNAKES; the rule is just that equal kinds are not neighbours.
    const std::set<std::string> stageKinds{"HAND", "AXE", "SNAKES"};
    std::string previousPath0;
    for (const auto& r : g->m_chunks.front().m_nodes) {
        NodeController* n = r.Get();
        ASSERT_TRUE(n->m_enemyTypes.has_value());
        const std::vector<EnemyType>& kinds = *n->m_enemyTypes;
        ASSERT_GE(kinds.size(), static_cast<size_t>(EndlessModeController::MIN_ENEMY_PATH));
        for (size_t i = 0; i < static_cast<size_t>(EndlessModeController::MIN_ENEMY_PATH); ++i) {
            EXPECT_TRUE(stageKinds.count(kinds[i].m_enemyType)) << kinds[i].m_enemyType;
            if (i > 0) {
                EXPECT_NE(kinds[i].m_enemyType, kinds[i - 1].m_enemyType);
            }
        }
        EXPECT_NE(kinds[0].m_enemyType, previousPath0);
        // Carried over to the next node in the chunk, whose path 0 has to differ from it.
        previousPath0 = kinds[0].m_enemyType;
    }
}
