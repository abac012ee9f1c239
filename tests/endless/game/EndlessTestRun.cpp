/*
 * Prepares a content folder for a test and boots the game on it, headless, straight into an
 * endless stage. ContentRoot mirrors the shipped data with links and copies only what a test
 * alters; EndlessRun takes its path, boots the app, selects the stage and then loads the gameplay
 * scene. The run keeps the path but not the ContentRoot itself. Generator and Config look their
 * objects up on each call and may return null.
 */
#include "endless/game/EndlessTestRun.h"

#include "foundation/GameStateManager.h"
#include "endless/EndlessModeController.h"
#include "endless/EndlessModeStageManager.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineFinders.h"
#include "platform/resources/Resources.h"

namespace gecko::test {

namespace fs = std::filesystem;

ContentRoot::ContentRoot(const std::map<std::string, std::string>& _files, const std::vector<std::string>& _drop) {
    const fs::path data = Resources::DefaultRoot();
    // Folders a test changes are copied (without the dropped entries); the rest is linked.
    auto touched = [&](const fs::path& top) {
        // Only the first path component counts, so changing one file marks its whole top-level
        // folder for copying.
        for (const auto& [rel, _] : _files)
            if (fs::path(rel).begin()->string() == top.string()) return true;
        for (const std::string& d : _drop)
            if (fs::path(d).begin()->string() == top.string()) return true;
        return false;
    };
    for (const auto& entry : fs::directory_iterator(data)) {
        const fs::path name = entry.path().filename();
        // A touched folder must be a real copy: deleting or writing through a link would change
        // the shipped data itself.
        if (touched(name))
            fs::copy(entry.path(), Path() / name, fs::copy_options::recursive);
        else
            fs::create_directory_symlink(entry.path(), Path() / name);
    }
    // Drops come before writes, so a test can remove a folder and still put a new file into it.
    // Dropping a path that doesn't exist does nothing.
    for (const std::string& d : _drop) fs::remove_all(Path() / d);
    for (const auto& [rel, text] : _files) {
        fs::create_directories((Path() / rel).parent_path());
        WriteFile(Path() / rel, text);
    }
}

EndlessRun::EndlessRun(const ContentRoot& _root, int _stageIndex, bool _autoplay) {
    AppOptions o;
    o.headless = true;
    o.story = true;
    o.autoplay = _autoplay;
    // The bot that never dies, as the long headless runs play: a dense node late in the
    // course must not end the run while a test watches the generator.
    o.autoplayUndying = _autoplay;
    o.resources = _root.Path().string();
    o.dataDir = m_data.Path().string();
    // The undying option goes with the bot, so a run without it gets a large stock of lives
    // instead.
    if (!_autoplay) o.prefs.push_back({"REMAINING_LIFE", 1000000});
    m_app = std::make_unique<GameApp>(o);
    m_app->Boot();
    // The manager is reached through the registry, hence after Boot, and the stage must be chosen
    // before the scene loads.
    if (EndlessModeStageManager* esm = Config()) esm->SelectEndlessStage(_stageIndex);
    m_app->GetEngine().LoadScene(EndlessModeStageManager::GAMEPLAY_SCENE);
}

EndlessRun::~EndlessRun() = default;

EndlessModeController* EndlessRun::Generator() const {
    return m_app->GetEngine().FindObjectOfType<EndlessModeController>();
}

EndlessModeStageManager* EndlessRun::Config() const {
    return m_app->Registry() ? m_app->Registry()->m_endlessModeStageManager : nullptr;
}

// Checks before each frame, so a count already reached costs no frames.
bool EndlessRun::PlayUntilNodes(int _nodes, int _maxFrames) {
    for (int i = 0; i < _maxFrames; ++i) {
        EndlessModeController* g = Generator();
        if (g && g->m_currentScore >= _nodes) return true;
        m_app->RunFrames(1);
    }
    // The last frame may have placed the missing node, so look once more before giving up.
    EndlessModeController* g = Generator();
    return g && g->m_currentScore >= _nodes;
}

}  // namespace gecko::test
