#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "support/TestEnv.h"

namespace gecko {
class EndlessModeController;
class EndlessModeStageManager;
}  // namespace gecko

namespace gecko::test {

// A content root that is the shipped data/ except for the files a test writes
// (relative path -> text); every other top-level folder is linked to data/.
class ContentRoot {
public:
    explicit ContentRoot(const std::map<std::string, std::string>& _files = {},
                         const std::vector<std::string>& _drop = {});
    const std::filesystem::path& Path() const { return m_dir.Path(); }

private:
    TempDir m_dir;
};

// The real game booted headless into an endless run of a stage (0-based).
class EndlessRun {
public:
    EndlessRun(const ContentRoot& _root, int _stageIndex, bool _autoplay = true);
    ~EndlessRun();
    void Frames(int n) { m_app->RunFrames(n); }
    GameApp& App() { return *m_app; }
    EndlessModeController* Generator() const;
    EndlessModeStageManager* Config() const;
    // Plays until the generator has placed at least _nodes nodes or _maxFrames pass.
    bool PlayUntilNodes(int _nodes, int _maxFrames);

private:
    TempDir m_data;
    std::unique_ptr<GameApp> m_app;
};

}  // namespace gecko::test
