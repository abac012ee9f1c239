#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <filesystem>
#include <memory>

#include "app/AppAssets.h"
#include "app/scenes/SceneBuilders.h"
#include "endless/EndlessModeController.h"
#include "endless/EndlessModeStageManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineFinders.h"
#include "platform/core/Log.h"
#include "platform/render/scene/Camera.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "hazards/EnemyController.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "story/PlayerController.h"

#include "BenchScratch.h"

using namespace gecko;

namespace {

// A headless endless run of one stage (0-based) of the shipped content, without the bot:
// the benches drive the generator themselves.
struct EndlessBenchRun {
    std::filesystem::path data;
    std::unique_ptr<Engine> engine;

    explicit EndlessBenchRun(int _stage) {
        Log::SetConsoleLevel(LogLevel::Error);
        data = bench::ScratchDir("endless");
        engine = std::make_unique<Engine>();
        DataFolder::SetRoot(*engine, data);
        engine->Preferences().OpenInMemory();
        GameStateManager* g = CreateGameAssets(*engine);
        RegisterGameScenes(*engine);
        g->m_endlessModeStageManager->SelectEndlessStage(_stage);
        engine->LoadScene(kGameplayScene);
        engine->Step(1.f / 60.f);
    }
    ~EndlessBenchRun() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    EndlessModeController& Generator() { return *engine->FindObjectOfType<EndlessModeController>(); }
    // The camera and the gecko move on to the newest chunk, as a player's run would.
    void FollowCourse() {
        EndlessModeController& g = Generator();
        float z = g.m_endZPosition - (g.GetCurrentChunk() ? g.GetCurrentChunk()->m_endPosZ : 0.f);
        if (Camera* cam = Camera::Main()) {
            Vector3 p = cam->transform().Position();
            cam->transform().SetPosition(Vector3(p.x, p.y, z));
        }
        if (PlayerController* player = PlayerController::FindInScene()) {
            Vector3 p = player->transform().Position();
            player->transform().SetPosition(Vector3(p.x, p.y, z));
        }
    }
    // Extends the course until the generator has placed _nodes nodes.
    void AdvanceTo(int _nodes) {
        while (Generator().m_currentScore < _nodes) {
            Generator().ExtendCourse();
            FollowCourse();
            engine->Step(1.f / 60.f);
        }
    }
};

// One chunk generated and placed (art moved, nodes chosen and spawned, linked), over every
// stage of the shipped content; the figure that matters is the maximum.
void BM_ChunkGeneration(benchmark::State& state) {
    const int stage = static_cast<int>(state.range(0));
    EndlessBenchRun run(stage);
    double worst = 0, total = 0;
    int reps = 0;
    std::vector<double> all;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        run.Generator().ExtendCourse();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        worst = std::max(worst, s);
        total += s;
        ++reps;
        all.push_back(s);
        run.FollowCourse();
        run.engine->Step(1.f / 60.f);  // destruction of the chunk's former nodes, visibility
    }
    state.counters["max_ms"] = worst * 1000.0;
    std::vector<double> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    if (!sorted.empty()) state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100] * 1000.0;
    if (std::getenv("GECKO_BENCH_DETAIL"))
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] > 0.0015) std::fprintf(stderr, "rep %zu: %.3f ms\n", i, all[i] * 1000.0);
    state.counters["mean_ms"] = reps ? total / reps * 1000.0 : 0.0;
    state.counters["chunks_loaded"] = run.Generator().ChunksLoaded();
    state.counters["nodes"] = run.Generator().m_currentScore;
}
BENCHMARK(BM_ChunkGeneration)->DenseRange(0, 3)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

// One simulated frame after the generator has placed N nodes: flat cost means the frame
// after 10,000 nodes costs what the frame after 100 does.
void EndlessFrame(benchmark::State& state, int _nodes) {
    EndlessBenchRun run(0);
    run.AdvanceTo(_nodes);
    for (int i = 0; i < 120; ++i) run.engine->Step(1.f / 60.f);
    for (auto _ : state) run.engine->Step(1.f / 60.f);
    state.counters["objects"] = run.engine->ObjectCount();
    state.counters["nodes"] = run.Generator().m_currentScore;
    state.counters["activeEnemies"] = static_cast<double>(run.engine->FindObjectsOfType<EnemyController>().size());
    state.counters["spawned"] = static_cast<double>(GameStateManager::LevelsManager()->m_spawnedNodes.size());
    state.counters["positions"] = static_cast<double>(LevelController::Instance()->GetNodesPosition().size());
}
void BM_EndlessFrame_Node100(benchmark::State& state) { EndlessFrame(state, 100); }
void BM_EndlessFrame_Node10000(benchmark::State& state) { EndlessFrame(state, 10000); }
// Past full speed the course stays in its hardest band: 1,000 against 10,000 nodes compares
// two frames of the same difficulty, where 100 nodes still has fewer enemies per node.
void BM_EndlessFrame_Node1000(benchmark::State& state) { EndlessFrame(state, 1000); }
BENCHMARK(BM_EndlessFrame_Node100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_EndlessFrame_Node1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_EndlessFrame_Node10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
