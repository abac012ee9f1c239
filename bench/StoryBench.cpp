#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/AppAssets.h"
#include "app/scenes/SceneBuilders.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/resources/JsonRecord.h"
#include "platform/resources/Resources.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "story/LevelController.h"
#include "story/LevelData.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"

using namespace gecko;

namespace {

// The stage number with the most nodes among the game's stages.
int LargestStage() {
    int best = 1;
    size_t most = 0;
    for (auto& asset : Resources::LoadAllText("Stages")) {
        Stage s;
        ParseRecord(asset.text, s, asset.fullPath.string());
        if (s.m_nodes.size() > most) {
            most = s.m_nodes.size();
            best = s.m_stageIndex;
        }
    }
    return best;
}

// One headless run of the game's assets and the engine's systems, on the largest stage.
struct StoryRun {
    std::filesystem::path data;
    std::unique_ptr<Engine> engine;

    StoryRun() {
        Log::SetConsoleLevel(LogLevel::Error);
        data = std::filesystem::temp_directory_path() / "gecko-story-bench";
        std::filesystem::create_directories(data);
        DataFolder::SetRoot(data);
        PreferenceStore::Instance().OpenInMemory();
        engine = std::make_unique<Engine>();
        CreateGameAssets(*engine);
        RegisterGameScenes(*engine);
        PreferenceStore::Instance().SetInt("STAGE_INDEX", LargestStage());
    }
    ~StoryRun() {
        engine.reset();
        PreferenceStore::Instance().OpenInMemory();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    void Load() {
        engine->LoadScene(kGameplayScene);
        engine->Step(1.f / 60.f);  // the stage is read and spawned on the scene's first frame
    }
    int ActiveNodes() const {
        int n = 0;
        for (NodeController* node : GameStateManager::LevelsManager()->m_spawnedNodes)
            n += node->gameObject().ActiveInHierarchy() ? 1 : 0;
        return n;
    }
};

void BM_StageLoad(benchmark::State& state) {
    StoryRun run;
    for (auto _ : state) {
        run.Load();
        benchmark::DoNotOptimize(GameStateManager::LevelsManager()->m_spawnedNodes.data());
    }
    state.counters["nodes"] = static_cast<double>(GameStateManager::LevelsManager()->m_spawnedNodes.size());
    state.counters["objects"] = run.engine->ObjectCount();
}
BENCHMARK(BM_StageLoad)->Unit(benchmark::kMillisecond);

void BM_SimulatedFrame_FullStage(benchmark::State& state) {
    StoryRun run;
    run.Load();
    for (int i = 0; i < 120; ++i) run.engine->Step(1.f / 60.f);  // settle: camera, visibility, enemies under way
    for (auto _ : state) run.engine->Step(1.f / 60.f);
    state.counters["nodes"] = static_cast<double>(GameStateManager::LevelsManager()->m_spawnedNodes.size());
    state.counters["activeNodes"] = run.ActiveNodes();
}
BENCHMARK(BM_SimulatedFrame_FullStage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
