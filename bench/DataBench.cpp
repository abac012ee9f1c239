/*
 * Times loading and parsing the game's data as one figure, since the texts are requested from
 * Resources inside the timed loop. Stage and enemy texts go through ParseRecord, and the results
 * pass to DoNotOptimize so that the work cannot be dropped.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/resources/JsonRecord.h"
#include "platform/resources/Resources.h"
#include "story/LevelData.h"

using namespace gecko;

namespace {

// Every data file: level records through the game's own readers, the rest as JSON documents.
void BM_LoadAllData(benchmark::State& state) {
    std::filesystem::path root = Resources::DefaultRoot();
    int64_t bytes = 0;
    int files = 0;
    for (auto _ : state) {
        // Reset on each pass, because the total is multiplied by the iteration count at the end: 3
        // passes over 2 MB must report 6 MB, not 18.
        bytes = 0;
        files = 0;
        for (auto& stage : Resources::LoadAllText("Stages")) {
            Stage s;
            ParseRecord(stage.text, s, stage.fullPath.string());
            benchmark::DoNotOptimize(s.m_nodes.data());
            bytes += static_cast<int64_t>(stage.text.size());
            ++files;
        }
        for (auto& tmpl : Resources::LoadAllText("Enemies")) {
            NodeStruct n;
            ParseRecord(tmpl.text, n, tmpl.fullPath.string());
            benchmark::DoNotOptimize(n.m_paths.data());
            bytes += static_cast<int64_t>(tmpl.text.size());
            ++files;
        }
        for (const char* folder : {"LevelArts", "EndlessMode", "Localization", "Config"}) {
            for (auto& asset : Resources::LoadAllText(folder)) {
                // Exceptions are off: malformed text gives a discarded value, so the run goes on
                // and the file still counts.
                auto j = nlohmann::json::parse(asset.text, nullptr, false);
                benchmark::DoNotOptimize(j.size());
                bytes += static_cast<int64_t>(asset.text.size());
                ++files;
            }
        }
    }
    state.counters["files"] = files;
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_LoadAllData)->Unit(benchmark::kMillisecond);

}  // namespace
