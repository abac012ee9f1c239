/*
 * Runs the registered benchmarks with console logging limited to errors, then deletes this
 * process's scratch folder after a full run.
 */
#include <benchmark/benchmark.h>

#include "BenchScratch.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
    gecko::Log::SetConsoleLevel(gecko::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gecko::bench::RemoveScratch();
    return 0;
}
