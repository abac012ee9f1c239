#include "app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "app/AppAssets.h"
#include "app/AutoplayBot.h"
#include "app/PlaySystems.h"
#include "app/Presentation.h"
#include "app/ProgressLog.h"
#include "app/StateDump.h"
#include "app/scenes/SceneBuilders.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/device/sdl/SdlDeviceInfo.h"
#include "platform/feedback/sdl/SdlHapticDevice.h"
#include "platform/input/Input.h"
#include "platform/render/scene/Renderer.h"
#include "platform/render/scene/SceneRenderer.h"
#include "platform/ui/UISystem.h"
#include "world/ArtMaterial.h"
#include "platform/resources/Resources.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"

namespace gecko {

namespace {
constexpr int kDefaultHeadlessFrames = 600;
constexpr uint64_t kDefaultHeadlessSeed = 1;
// A bot run without --frames stops when the story is complete, or after this long (30 minutes of play).
constexpr int kAutoplayFrameCap = 60 * 60 * 30;
}  // namespace

GameApp::GameApp(AppOptions options) : m_options(std::move(options)) {}

GameApp::~GameApp() { Shutdown(); }

bool GameApp::Boot() {
    if (!m_options.resources.empty()) Resources::SetRoot(m_options.resources);
    if (!m_options.dataDir.empty()) DataFolder::SetRoot(m_options.dataDir);
    if (!DataFolder::FolderExists(DataFolder::Root())) DataFolder::CreateFolder(DataFolder::Root());
    if (!PreferenceStore::Instance().Open(DataFolder::Root() / PreferenceStore::kFileName))
        PreferenceStore::Instance().OpenInMemory();

    uint64_t seed = m_options.seed.value_or(
        m_options.headless ? kDefaultHeadlessSeed
                           : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Random::Seed(seed);

    m_engine = std::make_unique<Engine>();
    m_registry = CreateGameAssets(*m_engine);
    m_playSystems = std::make_unique<PlaySystems>(*m_engine);
    if (!m_options.script.empty()) {
        std::vector<ScriptedTap> taps;
        // A bad script is logged (file and entry) and the run goes on without its taps.
        if (!LoadTapScript(m_options.script, taps)) taps.clear();
        m_scriptedInput = std::make_unique<ScriptedInput>(*m_engine, m_playSystems->Input(), std::move(taps));
    }
    if (m_options.autoplay) m_bot = std::make_unique<AutoplayBot>(*m_engine, m_playSystems->Input());
    if (!OpenPresentation()) return false;
    m_progress = std::make_unique<ProgressLog>(*m_engine);
    RegisterGameScenes(*m_engine);
    // The menu screens are not built yet: a window opens straight on the story.
    bool story = m_options.story || (!m_options.headless && m_options.screenshot.empty());
    m_engine->LoadScene(story ? kGameplayScene : kMenuScene);
    return true;
}

void GameApp::RunFrames(int n) {
    for (int i = 0; i < n && !m_engine->QuitRequested(); ++i) m_engine->Step(m_options.frameTime);
}

int GameApp::RunHeadless() {
    if (m_options.frames < 0 && m_options.autoplay) {
        for (int i = 0; i < kAutoplayFrameCap && !m_engine->QuitRequested(); ++i) {
            m_engine->Step(m_options.frameTime);
            if (PreferenceStore::Instance().GetInt("GAME_COMPLETE") == 1) break;
        }
        return 0;
    }
    int frames = m_options.frames >= 0 ? m_options.frames : kDefaultHeadlessFrames;
    RunFrames(frames);
    return 0;
}

bool GameApp::OpenPresentation() {
    Presentation::Mode mode = Presentation::Mode::Window;
    if (!m_options.screenshot.empty())
        mode = Presentation::Mode::Offscreen;
    else if (m_options.headless)
        mode = Presentation::Mode::Null;
    m_presentation = std::make_unique<Presentation>();
    if (!m_presentation->Open(mode, *m_engine)) {
        std::fprintf(stderr,
                     "gecko: cannot open a window (%s); run with --headless, or --screenshot FILE to render frames "
                     "without a display.\n",
                     m_presentation->Error().c_str());
        return false;
    }
    // Materials of the art: wind sway and the first middleground's shadow.
    m_presentation->Renderer().SetStyleProvider([](const SpriteRenderer& r) {
        SpriteStyle style;
        if (auto* m = r.gameObject().GetComponent<SpriteMaterial>()) {
            style.swaySpeed = m->WindSpeed();
            style.dropShadow = m->CastsShadow();
        }
        return style;
    });
    UISystem::Install(*m_engine, m_presentation->Renderer());
    // Nobody watches a headless run; a screenshot run draws only its last frame.
    m_presentation->SetDrawing(mode == Presentation::Mode::Window);
    if (mode == Presentation::Mode::Window) {
        m_haptics = std::make_unique<SdlHapticDevice>();
        HapticDevice::SetCurrent(m_haptics.get());
        // The first launch speaks the system's language; headless runs keep the null device's "en".
        m_device = std::make_unique<SdlDeviceInfo>();
        DeviceInfo::SetCurrent(m_device.get());
    }
    return true;
}

int GameApp::RunScreenshot() {
    int frames = std::max(1, m_options.frames >= 0 ? m_options.frames : 1);
    RunFrames(frames - 1);
    m_presentation->SetDrawing(true);
    m_engine->Step(m_options.frameTime);
    if (!m_presentation->SaveScreenshot(m_options.screenshot)) return 1;
    Log::Info("Screenshot of frame " + std::to_string(m_engine->GetClock().frameCount) + " written to " +
              m_options.screenshot);
    return 0;
}

int GameApp::RunWindowed() {
    using Clock = std::chrono::steady_clock;
    const auto frameBudget = std::chrono::microseconds(1000000 / 60);
    auto last = Clock::now();
    long long frames = 0;
    while (!m_engine->QuitRequested() && (m_options.frames < 0 || frames < m_options.frames)) {
        auto start = Clock::now();
        m_presentation->PumpEvents(*m_engine);
        float dt = std::chrono::duration<float>(start - last).count();
        last = start;
        m_engine->Step(std::clamp(dt, 0.f, 0.1f));
        ++frames;
        // Vertical sync is off: pace to the 60 frames a second the start-up asks for.
        std::this_thread::sleep_until(start + frameBudget);
    }
    return 0;
}

int GameApp::Run() {
    if (!Boot()) return 1;
    int code = !m_options.screenshot.empty() ? RunScreenshot() : m_options.headless ? RunHeadless() : RunWindowed();
    Shutdown();
    return code;
}

void GameApp::Shutdown() {
    if (m_shutDown || !m_engine) return;
    m_shutDown = true;
    m_engine->Quit();
    if (!m_options.dumpState.empty()) WriteStateDump(*this, m_options.dumpState);
    if (m_bot && m_progress) {
        for (int stage = 1; stage <= 4; ++stage)
            if (double f = m_progress->FramesPerLevel(stage); f > 0)
                Log::Info("Autoplay: stage " + std::to_string(stage) + " took " + std::to_string(static_cast<long long>(f)) +
                          " frames per level");
    }
    m_progress.reset();
    m_bot.reset();
    m_scriptedInput.reset();
    m_playSystems.reset();
    // The presentation's renderer is an engine system: it leaves before the engine goes.
    m_presentation.reset();
    m_engine.reset();
    HapticDevice::SetCurrent(nullptr);
    m_haptics.reset();
    DeviceInfo::SetCurrent(nullptr);
    m_device.reset();
    PreferenceStore::Instance().Close();
}

}  // namespace gecko
