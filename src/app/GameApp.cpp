#include "app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <fstream>

#include "app/AppAssets.h"
#include "app/StateDump.h"
#include "app/scenes/SceneBuilders.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/resources/Resources.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"

namespace gecko {

namespace {
constexpr int kDefaultHeadlessFrames = 600;
constexpr uint64_t kDefaultHeadlessSeed = 1;
}  // namespace

GameApp::GameApp(AppOptions options) : m_options(std::move(options)) {}

GameApp::~GameApp() { Shutdown(); }

bool GameApp::Boot() {
    if (!m_options.resources.empty()) Resources::SetRoot(m_options.resources);
    if (!m_options.dataDir.empty()) DataFolder::SetRoot(m_options.dataDir);
    if (!DataFolder::FolderExists(DataFolder::Root())) DataFolder::CreateFolder(DataFolder::Root());
    if (!PreferenceStore::Instance().Open(DataFolder::Root() / "preferences.sqlite3"))
        PreferenceStore::Instance().OpenInMemory();

    uint64_t seed = m_options.seed.value_or(
        m_options.headless ? kDefaultHeadlessSeed
                           : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Random::Seed(seed);

    m_engine = std::make_unique<Engine>();
    m_registry = CreateGameAssets(*m_engine);
    RegisterGameScenes(*m_engine);
    m_engine->LoadScene(m_options.story ? kGameplayScene : kMenuScene);
    return true;
}

void GameApp::RunFrames(int n) {
    for (int i = 0; i < n && !m_engine->QuitRequested(); ++i) m_engine->Step(m_options.frameTime);
}

int GameApp::RunHeadless() {
    int frames = m_options.frames >= 0 ? m_options.frames : kDefaultHeadlessFrames;
    RunFrames(frames);
    return 0;
}

int GameApp::RunWindowed() {
    std::fprintf(stderr,
                 "gecko: the window is not available in this build; use --headless (and --screenshot) instead.\n");
    return 1;
}

int GameApp::Run() {
    if (!Boot()) return 1;
    int code = m_options.headless ? RunHeadless() : RunWindowed();
    Shutdown();
    return code;
}

void GameApp::Shutdown() {
    if (m_shutDown || !m_engine) return;
    m_shutDown = true;
    m_engine->Quit();
    if (!m_options.dumpState.empty()) WriteStateDump(*this, m_options.dumpState);
    m_engine.reset();
    PreferenceStore::Instance().Close();
}

}  // namespace gecko
