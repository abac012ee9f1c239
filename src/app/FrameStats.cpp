/*
 * Writes one CSV line for each drawn frame. BeginFrame keeps the start time, and Draw, later in
 * the same frame, turns it into the step time and adds the renderer's counts. Nothing is written
 * before Open has succeeded or after a write has failed, so a bad file costs the figures and not
 * the game.
 */
#include "app/FrameStats.h"

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/render/scene/SceneRenderer.h"

namespace gecko {
namespace {

// Taken while the program starts, before main: close enough to the process's start.
const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();

}  // namespace

FrameStats::FrameStats(Engine& engine, SceneRenderer* renderer) : m_engine(engine), m_renderer(renderer) {
    engine.AddSystem(this);
}

// The engine is used here, so it has to outlive this object.
FrameStats::~FrameStats() { m_engine.RemoveSystem(this); }

bool FrameStats::Open(const std::filesystem::path& file) {
    m_file = file;
    std::error_code ec;
    // An error is ignored here, because the open below then fails and reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    m_out.open(file, std::ios::trunc);
    if (!m_out) {
        Log::Error("Cannot write frame figures to " + file.string());
        m_failed = true;
        return false;
    }
    m_out << kHeader << '\n';
    return true;
}

void FrameStats::BeginFrame() {
    m_start = Clock::now();
    m_started = true;
}

void FrameStats::Draw() {
    if (!m_started || m_failed || !m_out.is_open()) return;
    const Clock::time_point now = Clock::now();
    RenderDevice::FrameReport report;
    int sprites = 0;
    if (m_renderer) {
        report = m_renderer->Device().LastFrameReport();
        sprites = m_renderer->Enabled() ? m_renderer->LastDrawCount() : 0;
    }
    const bool presented = report.presented && m_renderer && m_renderer->Enabled();
    double interval = 0.0;  // no picture yet, or none this frame
    if (presented) {
        // Frames without a picture leave m_lastPresent alone: with pictures at 100 ms and 150 ms
        // and an empty frame between them, the three intervals are 0, 0 and 50.
        if (m_presentedOnce) interval = std::chrono::duration<double, std::milli>(now - m_lastPresent).count();
        m_lastPresent = now;
        m_presentedOnce = true;
    }
    char line[160];
    std::snprintf(line, sizeof line, "%lld,%.3f,%.3f,%.3f,%d,%d,%d,%d\n", m_engine.GetClock().frameCount,
                  std::chrono::duration<double, std::milli>(now - g_processStart).count(),
                  std::chrono::duration<double, std::milli>(now - m_start).count(), interval, presented ? 1 : 0,
                  sprites, report.calls, report.reusedCalls);
    m_out << line;
    if (!m_out) {
        Log::Error("Cannot write frame figures to " + m_file.string());
        m_failed = true;
    }
}

}  // namespace gecko
