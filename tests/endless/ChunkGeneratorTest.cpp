/*
 * Runs the endless mode on test layouts or the shipped content and checks how its chunk generator
 * stocks and reuses chunks. A ContentRoot supplies the files, an EndlessRun starts a stage on it,
 * and the tests read the generator's lists and counters after some frames or after the bot has
 * played. The root is built before the run because the stock is created while the scene starts.
 * Small hand-written layouts pin exact numbers; the shipped ones show that a long run stays within
 * bounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "endless/EndlessModeController.h"
#include "endless/EndlessModeStageManager.h"
#include "endless/EndlessTestRun.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/resources/Resources.h"
#include "platform/storage/PreferenceStore.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// A chunk layout with a straight line of slots 1 -> 2 -> ... -> n, 5 apart.
std::string LineChunk(int _slots, const std::string& _extraArt = "") {
    // Slot i stands at z 5 * (i - 1) and names i + 1 as its next; the last slot has an empty list.
    // Two slots give slot 1 at z 0 with next [2] and slot 2 at z 5 with next [].
    std::string nodes;
    for (int i = 1; i <= _slots; ++i) {
        if (i > 1) nodes += ",";
        nodes += "{\"m_index\":" + std::to_string(i) + ",\"m_position\":{\"x\":0,\"y\":0,\"z\":" + std::to_string(5 * (i - 1)) +
                 "},\"m_nextNodes\":[" + (i < _slots ? std::to_string(i + 1) : "") + "]}";
    }
    // The end limit carries its value in y, although the slots run along z. Four slots end at z 15
    // and the limit is 20, one step past the last.
    return "{\"m_artInfos\":[" + _extraArt + "],\"m_nodes\":[" + nodes +
           "],\"m_startLimit\":{\"x\":0,\"y\":0,\"z\":0},\"m_endLimit\":{\"x\":0,\"y\":" + std::to_string(5 * _slots) +
           ",\"z\":0}}";
}

const std::string kFolder = "LevelArts/Endless/ForestFloor/";

// The stage 1 chunk folder replaced by _count line layouts.
std::map<std::string, std::string> LineFolder(int _count, int _slots = 4) {
    std::map<std::string, std::string> files;
    // The layouts are equal but for their file names, so the names alone tell which layout a chunk
    // came from.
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
    for (const EndlessModeChunk& c : g.m_chunks) {
        s += c.m_chunkName + " #" + std::to_string(c.m_chunkIndex) + ":";
        for (const auto& n : c.m_nodes)
            if (n) {
                s += " " + std::to_string(n->GetNodeIndex()) + "->";
                for (int k : n->GetNextNodeIndexes()) s += std::to_string(k) + ",";
                s += n->GetTargets() ? "T" : "-";
                s += n->gameObject().ActiveInHierarchy() ? "A" : "i";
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
    // Whole passes over the layouts are added until there are more than 5 chunks: one layout takes
    // six passes, four take two (8 chunks), six and seven take one.
    for (Case c : {Case{1, 6}, Case{4, 8}, Case{6, 6}, Case{7, 7}}) {
        SCOPED_TRACE("layouts " + std::to_string(c.layouts));
        // The second argument takes the shipped chunks out, so the line layouts are the folder's
        // whole content.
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
        // With four layouts, chunk 5 repeats chunk 1 and chunk 6 repeats chunk 2; with six or
        // seven there is no second pass and the loop does not run.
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
        // Started before the run, so errors logged while the scene loads count too.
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
        for (const LogEntry& e : log.Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.message;
    }
}

TEST(ChunkGenerator, TheBotRunsThroughChunksThatAreReusedLeastRecentlyUsedFirst) {
    ContentRoot root;
    EndlessRun run(root, 0);
    // The second number caps the run at 36000 frames, ten minutes at 60 a second, so a stalled
    // course ends in false.
    bool grew = run.PlayUntilNodes(120, 60 * 60 * 10);
    EndlessModeController* g = run.Generator();
    if (!grew) ADD_FAILURE() << Describe(*g);
    ASSERT_TRUE(grew) << "the course keeps growing under the bot";
    EXPECT_GE(g->ChunkAdvances(), 10);
    EXPECT_GT(g->ChunksReused(), 0);
    // Seven is the start-up stock, so the later advances were served by moving old chunks.
    EXPECT_EQ(g->ChunksLoaded(), 7) << "no chunk was still on screen when it came round again";
}

// Flat cost: once the stock has been round once, nothing grows with the nodes placed.
TEST(ChunkGenerator, ALongRunKeepsTheObjectsAliveBounded) {
    ContentRoot root;
    EndlessRun run(root, 0);
    // The first 150 nodes let pools and reused chunks settle before the baseline is taken.
    ASSERT_TRUE(run.PlayUntilNodes(150, 60 * 60 * 20));
    Engine& e = run.App().GetEngine();
    const int objectsAt150 = e.ObjectCount();
    LevelsManager* lm = GameStateManager::LevelsManager();
    const size_t spawnedAt150 = lm->m_spawnedNodes.size();
    bool grew = run.PlayUntilNodes(600, 60 * 60 * 60);
    EndlessModeController* g = run.Generator();
    ASSERT_TRUE(grew) << Describe(*g) << "shields " << PreferenceStore::Instance().GetInt("REMAINING_LIFE");
    EXPECT_EQ(g->ChunksLoaded(), 7);
    // A tenth of slack over the baseline, though the course is by now four times as long.
    EXPECT_LE(e.ObjectCount(), objectsAt150 + objectsAt150 / 10) << "objects alive at 150 nodes: " << objectsAt150;
    EXPECT_LE(lm->m_spawnedNodes.size(), spawnedAt150 + 20);
    EXPECT_LE(g->PooledObjectsCreated(), 10);
}
