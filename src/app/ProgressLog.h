#pragma once

#include <vector>

#include "platform/core/Engine.h"

namespace gecko {

// Watches the run's stage and level every frame and remembers the frame at
// which each (stage, level) was first reached, retries included: how long a
// player (or the bot) takes per level.
class ProgressLog : public EngineSystem {
public:
    struct Entry {
        int stage = 0;
        int level = 0;
        long long frame = 0;
    };
    explicit ProgressLog(Engine& engine);
    ~ProgressLog() override;
    void AfterLateUpdate() override;
    const std::vector<Entry>& Entries() const { return m_entries; }
    // Mean frames per level of one stage (from its first level to the next stage, the story's end,
    // or the last frame seen).
    double FramesPerLevel(int stage) const;

private:
    Engine& m_engine;
    std::vector<Entry> m_entries;
    long long m_lastFrame = 0;
    long long m_storyEndFrame = -1;  // the last stage finished: the run's stage reads one past it
};

}  // namespace gecko
