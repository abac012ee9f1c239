#include <benchmark/benchmark.h>


#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/AppAssets.h"
#include "app/GameApp.h"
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

#include "BenchScratch.h"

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

    // On the game's content, or on another content folder (whose first stage is played).
    explicit StoryRun(const std::filesystem::path& content = {}) {
        Log::SetConsoleLevel(LogLevel::Error);
        data = bench::ScratchDir("story");
        engine = std::make_unique<Engine>();
        DataFolder::SetRoot(*engine, data);
        engine->Preferences().OpenInMemory();
        if (!content.empty()) Resources::SetRoot(*engine, content);
        CreateGameAssets(*engine);
        RegisterGameScenes(*engine);
        engine->Preferences().SetInt("STAGE_INDEX", content.empty() ? LargestStage() : 1);
    }
    ~StoryRun() {
        engine.reset();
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
// A generated story stage of `count` nodes: a course with a fork every eight nodes that
// rejoins after one node, a level start every 25 nodes, templates taken from the game's.
std::string GeneratedStage(int count) {
    const char* templates[] = {"Clearing_Empty", "Arc_Pendulum", "Clover_Three", "Dash_Pulse"};
    nlohmann::json nodes = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        int number = 1000 + i;
        bool forkTop = i % 8 == 0 && i + 3 < count;
        bool forkRight = i % 8 == 2;
        nlohmann::json next = nlohmann::json::array();
        if (i + 1 < count) {
            if (forkTop) next = {number + 1, number + 2};
            else if (i % 8 == 1) next = {number + 2};
            else next = {number + 1};
        }
        float x = forkRight ? 2.4f : (i % 8 == 1 ? -2.4f : 0.f);
        float z = static_cast<float>(forkRight ? i - 1 : i) * 5.f;
        nodes.push_back({{"m_index", number}, {"m_isLevelStart", i % 25 == 0}, {"m_nodeName", templates[i % 4]},
                         {"m_position", {{"x", x}, {"y", 0}, {"z", z}}}, {"m_nextNodes", next}});
    }
    return nlohmann::json{{"m_stageIndex", 1}, {"m_stageArtName", ""}, {"m_nodes", nodes}}.dump();
}

// A content folder whose Stage1 is a generated stage of `count` nodes, the rest copied from
// the game's, in this bench run's own folder.
struct GeneratedContent {
    std::filesystem::path root;
    explicit GeneratedContent(int count) {
        namespace fs = std::filesystem;
        root = bench::ScratchDir("stage-" + std::to_string(count));
        fs::create_directories(root / "Stages");
        for (const char* dir : {"Enemies", "Config", "LevelArts", "Localization"})
            if (fs::exists(Resources::DefaultRoot() / dir))
                fs::copy(Resources::DefaultRoot() / dir, root / dir, fs::copy_options::recursive);
        std::ofstream(root / "Stages" / "Stage1.json") << GeneratedStage(count);
    }
    ~GeneratedContent() {
        std::filesystem::remove_all(root);
    }
};

// Start-up against the number of nodes: the first load of the stage in a fresh run
// should grow about linearly (8x the nodes, about 8x the time). Unloading is not
// timed here: the engine's teardown of a scene has its own cost.
void BM_StageLoad_Generated(benchmark::State& state) {
    GeneratedContent content(static_cast<int>(state.range(0)));
    double nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<StoryRun>(content.root);
        state.ResumeTiming();
        run->Load();
        state.PauseTiming();
        nodes = static_cast<double>(GameStateManager::LevelsManager()->m_spawnedNodes.size());
        run.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
}
// A frame on a generated stage: only the nodes near the camera are active, so the cost
// should hardly depend on how many nodes the stage has.
void BM_SimulatedFrame_Generated(benchmark::State& state) {
    GeneratedContent content(static_cast<int>(state.range(0)));
    StoryRun run(content.root);
    run.Load();
    for (int i = 0; i < 120; ++i) run.engine->Step(1.f / 60.f);
    for (auto _ : state) run.engine->Step(1.f / 60.f);
    state.counters["nodes"] = static_cast<double>(GameStateManager::LevelsManager()->m_spawnedNodes.size());
    state.counters["activeNodes"] = run.ActiveNodes();
}
BENCHMARK(BM_SimulatedFrame_Generated)->Arg(100)->Arg(2500)->Arg(20000)->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
BENCHMARK(BM_StageLoad_Generated)->Arg(2500)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(BM_SimulatedFrame_FullStage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

namespace gecko {
namespace {
// The whole story as `gecko --headless --story --autoplay` plays it, in one process: what the
// bot's run costs beyond the simulated frame (scene and UI upkeep, logging, saves).
void BM_WholeStoryRun(benchmark::State& state) {
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path dir = bench::ScratchDir("whole-story");
        AppOptions o;
        o.headless = true;
        o.story = true;
        o.autoplay = true;
        o.dataDir = (dir / "data").string();
        o.dumpState = (dir / "dump.json").string();
        auto app = std::make_unique<GameApp>(o);
        state.ResumeTiming();
        const int code = app->Run();
        state.PauseTiming();
        app.reset();
        if (code != 0) state.SkipWithError("the story run failed");
        std::ifstream dump(o.dumpState);
        const nlohmann::json j = nlohmann::json::parse(dump, nullptr, false);
        if (j.is_object()) frames = j.value("frames", 0.0);
        state.ResumeTiming();
    }
    // Seconds of play at 60 frames a second per second of this run.
    state.counters["frames"] = frames;
    state.counters["timesRealTime"] = benchmark::Counter(frames / 60.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WholeStoryRun)->Unit(benchmark::kMillisecond)->Iterations(3);

// Stage 4 as the bot plays it, frame by frame: the frames with a landing (saved progress, nodes
// switched on and off, a new level's texts) are the slow ones, so the percentiles matter more
// than the mean. Headless: the simulation's and the game's share of a phone's frame.
void BM_StoryFrame_Stage4Bot(benchmark::State& state) {
    const std::filesystem::path dir = bench::ScratchDir("stage4-bot");
    AppOptions o;
    o.headless = true;
    o.story = true;
    o.autoplay = true;
    o.dataDir = (dir / "data").string();
    o.prefs.push_back({"STAGE_INDEX", 4});
    o.prefs.push_back({"IS_FIRST_CUTSCENE_PLAYED", 1});
    auto app = std::make_unique<GameApp>(o);
    if (!app->Boot()) {
        state.SkipWithError("the story run could not start");
        return;
    }
    app->RunFrames(60);  // the stage is loaded and the bot under way
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        app->RunFrames(1);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_StoryFrame_Stage4Bot)->Unit(benchmark::kMillisecond)->Iterations(3000);
}  // namespace
}  // namespace gecko
