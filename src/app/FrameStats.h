#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"

namespace gecko {

class SceneRenderer;

// Per-frame figures written as CSV lines (--frame-stats FILE): the time since the process
// started (the first line's is the cold start), the main thread's time from the start of the
// frame to the end of its drawing, the time since the last frame that reached the
// screen, and what was drawn. Added after the scene renderer, so its Draw comes after the frame's.
class FrameStats : public EngineSystem {
public:
    static constexpr const char* kHeader = "frame,since_start_ms,step_ms,present_interval_ms,presented,sprites,draw_calls,reused_calls";

    FrameStats(Engine& engine, SceneRenderer* renderer);
    ~FrameStats() override;
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    // False, logged with the file's name, when the file cannot be written; the game goes on.
    bool Open(const std::filesystem::path& file);

    void BeginFrame() override;
    void Draw() override;

private:
    using Clock = std::chrono::steady_clock;
    Engine& m_engine;
    SceneRenderer* m_renderer;
    std::ofstream m_out;
    std::filesystem::path m_file;
    Clock::time_point m_start;
    Clock::time_point m_lastPresent;
    bool m_started = false;
    bool m_presentedOnce = false;
    bool m_failed = false;
};

}  // namespace gecko
