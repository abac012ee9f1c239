/*
 * Takes the program from its options to its exit code. Boot builds the parts in a fixed order and
 * loads the first scene, Run picks one of four ways to play (layout check, screenshot, headless or
 * windowed), and Shutdown takes everything down again. The engine is at the centre: parts that
 * hold a reference to it are made after it and destroyed before it, while devices it merely points
 * to are destroyed after it. Frame and SetHidden serve a caller that owns the loop itself.
 */
#include "app/GameApp.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <thread>

#include "app/AppAssets.h"
#include "app/AutoplayBot.h"
#include "app/EndlessHeadless.h"
#include "app/FrameStats.h"
#include "app/LayoutCheck.h"
#include "app/LeaderboardSetup.h"
#include "app/ScreenLog.h"
#include "app/Presentation.h"
#include "app/ProgressLog.h"
#include "app/StateDump.h"
#include "app/StateHash.h"
#include "app/scenes/EditorScene.h"
#include "app/scenes/SceneBuilders.h"
#include "foundation/GameStateManager.h"
#include "platform/analytics/EventPipeline.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/audio/sdl/SdlAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/device/sdl/SdlDeviceInfo.h"
#include "platform/feedback/sdl/SdlHapticDevice.h"
#include "platform/input/Input.h"
#include "platform/render/PlatformEvent.h"
#include "platform/render/scene/Renderer.h"
#include "platform/render/scene/SceneRenderer.h"
#include "platform/render/sdl/SdlVideo.h"
#include "platform/ui/UISystem.h"
#include "world/ArtMaterial.h"
#include "platform/resources/Resources.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "progression/UpgradeManager.h"
#include "services/AnalyticsManager.h"
#include "services/AnalyticsServiceSetup.h"
#include "services/LocalizationManager.h"
#include "story/NodeController.h"

namespace gecko {

namespace {
// Length of a headless run that has no frame count, bot or distance to end it.
constexpr int kDefaultHeadlessFrames = 600;
// A fixed seed, so headless runs that name none draw the same random sequence.
constexpr uint64_t kDefaultHeadlessSeed = 1;
// A bot run without --frames stops when the story is complete (back on the menu from the
// game-complete screen), or after this long (30 minutes of play).
constexpr int kAutoplayFrameCap = 60 * 60 * 30;

// The window comes back where the player left it.
constexpr const char* WINDOW_WIDTH = "WINDOW_WIDTH";
constexpr const char* WINDOW_HEIGHT = "WINDOW_HEIGHT";
constexpr const char* WINDOW_X = "WINDOW_X";
constexpr const char* WINDOW_Y = "WINDOW_Y";

// Size and position are read as separate pairs, and a pair counts only when both of its keys
// exist. Otherwise WindowPlacement's own defaults stand.
WindowPlacement StoredPlacement() {
    PreferenceStore& store = PreferenceStore::Instance();
    WindowPlacement p;
    if (store.HasKey(WINDOW_WIDTH) && store.HasKey(WINDOW_HEIGHT)) {
        p.width = store.GetInt(WINDOW_WIDTH);
        p.height = store.GetInt(WINDOW_HEIGHT);
    }
    if (store.HasKey(WINDOW_X) && store.HasKey(WINDOW_Y)) {
        p.x = store.GetInt(WINDOW_X);
        p.y = store.GetInt(WINDOW_Y);
    }
    return p;
}

void StorePlacement(const WindowPlacement& p) {
    PreferenceStore& store = PreferenceStore::Instance();
    store.SetInt(WINDOW_WIDTH, p.width);
    store.SetInt(WINDOW_HEIGHT, p.height);
    // If either coordinate is kCentered, neither is written, and a position stored earlier stays
    // as it was.
    if (p.x != WindowPlacement::kCentered && p.y != WindowPlacement::kCentered) {
        store.SetInt(WINDOW_X, p.x);
        store.SetInt(WINDOW_Y, p.y);
    }
}
}  // namespace

GameApp::GameApp(AppOptions options) : m_options(std::move(options)) {}

// Covers a caller that drives Frame itself and does not go through Run. After Run the m_shutDown
// flag makes this second call do nothing.
GameApp::~GameApp() { Shutdown(); }

// On failure the parts made so far are left in place for Shutdown, and Run returns m_bootFailure
// as the exit code.
bool GameApp::Boot() {
    const bool windowed = !m_options.headless && m_options.screenshot.empty();
    std::vector<ScriptedTap> taps;
    // The tap script is loaded ahead of everything else, so a bad one ends the start before a data
    // folder is made or a preference is written.
    if (!m_options.script.empty() && !LoadTapScript(m_options.script, taps)) {
        std::fprintf(stderr, "gecko: cannot replay the tap script %s (the error above says why)\n",
                     m_options.script.c_str());
        m_bootFailure = kExitBadInput;
        return false;
    }
    if (!m_options.resources.empty()) Resources::SetRoot(m_options.resources);
    std::error_code ec;
    if (!std::filesystem::is_directory(Resources::Root(), ec)) {
        // A window still opens and logs what it cannot load; a run nobody watches says why and stops.
        Log::Error("No game content: " + Resources::Root().string() + " is not a folder");
        if (!windowed) {
            std::fprintf(stderr, "gecko: nothing to play: no content folder at %s (see --resources)\n",
                         Resources::Root().string().c_str());
            return false;
        }
    }
    if (!OpenDataFolder()) return false;
    // Needs the preference store that OpenDataFolder has just opened, and comes before the engine
    // and the assets, so whatever reads preferences from here on finds the command line's values.
    ApplyPrefs();

    // A given seed wins over both defaults. Seeding comes before the engine and the assets are
    // made, so random draws during their setup follow the seed too.
    uint64_t seed = m_options.seed.value_or(
        m_options.headless ? kDefaultHeadlessSeed
                           : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Random::Seed(seed);

    m_engine = std::make_unique<Engine>();
    // A safe area source that is already set is kept. The UI system receives a plain pointer to
    // it, which is why Shutdown frees it after the engine.
    if (!m_safeArea) m_safeArea = std::make_unique<FixedSafeArea>(m_options.safeArea);
    UISystem::SetSafeAreaSource(*m_engine, m_safeArea.get());
    if (!OpenAudio()) return false;
    m_registry = CreateGameAssets(*m_engine);
    if (!m_options.script.empty())
        m_scriptedInput = std::make_unique<ScriptedInput>(*m_engine, m_engine->Input(), std::move(taps));
    if (m_options.autoplay) m_bot = std::make_unique<AutoplayBot>(*m_engine, m_engine->Input());
    if (m_bot && m_options.autoplayUndying) {
        m_bot->SetPatience(EndlessHeadlessRun::kUndyingPatienceFrames);
        m_bot->SetUsePowerCharges(true);
    }
    if (!OpenPresentation()) return false;
    if (!m_options.frameStats.empty()) {
        // Needs the renderer that OpenPresentation has made and keeps a pointer to it, so Shutdown
        // drops the figures before the presentation.
        m_frameStats = std::make_unique<FrameStats>(*m_engine, &m_presentation->Renderer());
        m_frameStats->Open(m_options.frameStats);
    }
    m_progress = std::make_unique<ProgressLog>(*m_engine);
    OpenAnalytics();
    m_screens = std::make_unique<ScreenLog>(*m_engine);
    RegisterGameScenes(*m_engine);
    StartLeaderboard(*m_engine, m_options);
    // The stage has to be chosen before the gameplay scene is loaded below.
    if (m_options.endless > 0) EndlessHeadlessRun::Select(m_options.endless);
    if (m_options.editor) SetEditorStartTemplate(m_options.editorTemplate);
    // The editor wins over the other choices. Story and endless runs share the gameplay scene, and
    // with none of the three options the menu opens.
    m_engine->LoadScene(m_options.editor                               ? kEditorScene
                        : m_options.story || m_options.endless > 0 ? kGameplayScene
                                                                   : kMenuScene);
    return true;
}

void GameApp::OpenAnalytics() {
    AnalyticsManager* a = m_registry ? m_registry->m_analyticsManager : nullptr;
    // Without a manager no pipeline is made, and m_analytics stays null; Shutdown tests for that.
    if (!a) return;
    // The override has to come before the configuration is filled in, because collectorUrl is read
    // back from the manager.
    if (!m_options.analyticsUrl.empty()) a->SetCollectorAddress(m_options.analyticsUrl);
    EventPipeline::Config c;
    c.folder = DataFolder::Root() / "analytics";
    c.deviceId = DeviceInfo::DeviceUniqueIdentifier();
    c.collectorUrl = a->CollectorAddress();
    c.appKey = a->m_appKey;
    c.sharing = a->IsSharingStatistics();
    m_analytics = std::make_unique<EventPipeline>(c);
    // One pipeline fills all three service roles. The manager gets plain pointers, and m_analytics
    // keeps the ownership.
    a->SetServices(m_analytics.get(), m_analytics.get(), m_analytics.get());
    // Kept across scene loads: the start-up events go once per launch, the session event at quit.
    GameObject& setup = m_engine->CreateObject("AnalyticsServiceSetup");
    setup.AddComponent<AnalyticsServiceSetup>();
    m_engine->DontDestroyOnLoad(setup);
}

bool GameApp::OpenAudio() {
    const bool windowed = !m_options.headless && m_options.screenshot.empty();
    std::unique_ptr<SdlAudioBackend> sdl;
    // Headless runs are silent unless asked to write their sound; a window plays on the sound card.
    if (windowed || !m_options.audioOut.empty()) sdl = SdlAudioBackend::Open(m_options.audioOut);
    // A recording that was asked for and cannot be made stops the start. Failing to open the sound
    // card for a window does not: the null backend takes over below, so the engine gets an audio
    // system in both cases.
    if (!m_options.audioOut.empty() && !(sdl && sdl->Capturing())) {
        std::fprintf(stderr, "gecko: cannot record the sound to %s (the error above says why)\n",
                     m_options.audioOut.c_str());
        return false;
    }
    std::unique_ptr<AudioBackend> backend = std::move(sdl);
    if (!backend) backend = std::make_unique<NullAudioBackend>();
    m_audio = std::make_unique<AudioSystem>(std::move(backend));
    m_engine->SetAudio(m_audio.get());
    return true;
}

// A folder from the options wins, a run without a window gets a fresh temporary one, and a window
// with no folder given keeps the root that DataFolder already has.
bool GameApp::OpenDataFolder() {
    const bool windowed = !m_options.headless && m_options.screenshot.empty();
    if (!m_options.dataDir.empty()) {
        DataFolder::SetRoot(m_options.dataDir);
    } else if (!windowed) {
        // Runs without a window (tests, screenshots) never touch the player's own progress.
        std::string pattern = (std::filesystem::temp_directory_path() / "gecko-run-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and pattern holds
        // the real folder name afterwards.
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "gecko: cannot create a temporary data folder in %s: %s\n",
                         std::filesystem::temp_directory_path().string().c_str(), std::strerror(errno));
            return false;
        }
        // Shutdown deletes the folder named here with all its contents, so this must be set for
        // the temporary folder alone and not for one given in the options.
        m_tempDataDir = pattern;
        DataFolder::SetRoot(m_tempDataDir);
    }
    if (!DataFolder::FolderExists(DataFolder::Root())) DataFolder::CreateFolder(DataFolder::Root());
    // When the file cannot be opened the game still runs, on preferences that do not outlast the
    // session.
    if (!PreferenceStore::Instance().Open(DataFolder::Root() / PreferenceStore::kFileName))
        PreferenceStore::Instance().OpenInMemory();
    return true;
}

// Single preferences are written first, then the undying and language options, so for the same key
// the later option overrides the earlier value.
void GameApp::ApplyPrefs() {
    PreferenceStore& store = PreferenceStore::Instance();
    for (const PrefSetting& p : m_options.prefs) {
        std::string shown;
        if (const int* i = std::get_if<int>(&p.value)) {
            store.SetInt(p.key, *i);
            shown = std::to_string(*i) + " (integer)";
        } else if (const float* f = std::get_if<float>(&p.value)) {
            store.SetFloat(p.key, *f);
            shown = std::to_string(*f) + " (float)";
        } else {
            // The remaining case has to be a string: with a further type in the variant, std::get
            // would throw here until a branch for it is added.
            store.SetString(p.key, std::get<std::string>(p.value));
            shown = "\"" + std::get<std::string>(p.value) + "\" (string)";
        }
        Log::Info("Preference " + p.key + " set to " + shown + " from the command line");
    }
    if (m_options.autoplayUndying) {
        // Past a few hundred nodes the enemies outrun any gap: charges carry the bot through.
        store.SetInt(UpgradeManager::REMAINING_LIFE_KEY, EndlessHeadlessRun::kUndyingShields);
        store.SetInt(UpgradeManager::REMAINING_POWER_CHARGE_KEY, EndlessHeadlessRun::kUndyingShields);
        Log::Info("Autoplay never dies: " + std::to_string(EndlessHeadlessRun::kUndyingShields) +
                  " shields and power charges");
    }
    if (!m_options.language.empty()) {
        // As the setting stores it, so the system language does not take over.
        store.SetString(LocalizationManager::CURRENT_LANGUAGE_KEY, m_options.language);
        store.SetInt(LocalizationManager::FIRST_TIME_LOGIN_KEY, 1);
        Log::Info("Language " + m_options.language + " from the command line");
    }
}

// Callers ask this after the first step. Scenes other than gameplay pass at once; in gameplay, at
// least one NodeController has to exist, or no stage was loaded.
bool GameApp::HasSomethingToPlay() const {
    if (m_engine->ActiveScene().Name() != kGameplayScene) return true;
    if (!m_engine->FindObjectsOfType<NodeController>(true).empty()) return true;
    std::fprintf(stderr, "gecko: nothing to play: no stage could be loaded from %s (the errors above say why)\n",
                 (Resources::Root() / "Stages").string().c_str());
    return false;
}

// Steps by the fixed frame time from the options and not by the clock, so the same count of frames
// covers the same game time on any machine. Ends early when a quit is requested.
void GameApp::RunFrames(int n) {
    for (int i = 0; i < n && !m_engine->QuitRequested(); ++i) {
        if (m_presentation) m_presentation->PumpEvents(*m_engine);
        m_engine->Step(m_options.frameTime);
    }
}

// The whole story is played once the game-complete screen's button has led back to the menu.
bool GameApp::StoryFinished() const {
    // Being on the menu is not enough, since a run can also start there; the screen log has to
    // show that the game-complete screen came up earlier.
    if (m_engine->ActiveScene().Name() != kMenuScene || !m_screens) return false;
    const auto& log = m_screens->Entries();
    return std::any_of(log.begin(), log.end(), [](const ScreenLog::Entry& e) { return e.screen == "GameCompleteOverlay"; });
}

int GameApp::RunHeadless() {
    // A bot run without --frames stops when the story is complete and the menu is back.
    // An endless bot run stops at its end, or at --endless-distance.
    const bool untilComplete = m_options.frames < 0 && (m_options.autoplay || m_options.endlessDistance > 0);
    const bool endless = m_options.endless > 0;
    // A given frame count wins, even 0, which steps nothing. A distance goal without a count
    // removes the frame limit, and a bot run with neither gets 60 * 60 * 30 = 108000 frames.
    const int frames = m_options.frames >= 0                          ? m_options.frames
                       : untilComplete && m_options.endlessDistance > 0 ? std::numeric_limits<int>::max()
                       : untilComplete                                 ? kAutoplayFrameCap
                                                                       : kDefaultHeadlessFrames;
    EndlessHeadlessRun watch(m_options.endlessDistance);
    StateHash hash;
    for (int i = 0; i < frames && !m_engine->QuitRequested(); ++i) {
        m_engine->Step(m_options.frameTime);
        if (m_options.stateHash) hash.AfterFrame(*m_engine, i + 1);
        // Asked once, after the first frame, so a run without a stage fails at once instead of
        // stepping through all its frames.
        if (i == 0 && !HasSomethingToPlay()) return kExitFailed;
        // Done counts frames after the run is over, so it has to be called once per frame. With a
        // frame count and no distance it is not asked, and the run plays out its count.
        if (endless && (untilComplete || m_options.endlessDistance > 0) && watch.Done(*m_engine)) break;
        if (!endless && untilComplete && StoryFinished()) break;
    }
    if (endless) SettleLeaderboard(*m_engine, m_options.frameTime);
    if (m_options.stateHash) {
        // Folded in after the leaderboard has settled, so any preference written by then is part
        // of the hash.
        hash.FoldPreferences();
        Log::Info("State hash " + hash.Hex() + " after frame " + std::to_string(m_engine->GetClock().frameCount));
    }
    return kExitOk;
}

// Opens the screen in one of three modes. A screenshot or a layout check needs real pixels and
// takes the offscreen mode even when headless is also set.
bool GameApp::OpenPresentation() {
    Presentation::Mode mode = Presentation::Mode::Window;
    // The layout check sizes text with the real font and reads the pixels behind it.
    if (!m_options.screenshot.empty() || m_options.checkLayout)
        mode = Presentation::Mode::Offscreen;
    else if (m_options.headless)
        mode = Presentation::Mode::Null;
    m_presentation = std::make_unique<Presentation>();
    const WindowPlacement placement = StoredPlacement();
    if (!m_presentation->Open(mode, *m_engine, &placement, m_options.screen)) {
        std::fprintf(stderr,
                     "gecko: cannot open a window (%s); run with --headless, or --screenshot FILE to render frames "
                     "without a display.\n",
                     m_presentation->Error().c_str());
        return false;
    }
    // Materials of the art: wind sway and the first middleground's shadow.
    m_presentation->Renderer().SetStyleProvider([](const SpriteRenderer& r) {
        SpriteStyle style;
        // A sprite without a SpriteMaterial keeps the default style.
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
        // The engine gets plain pointers to the haptic device and, below, the device information;
        // both members are released after the engine in Shutdown.
        m_haptics = std::make_unique<SdlHapticDevice>();
        m_engine->SetHaptics(m_haptics.get());
        // The first launch speaks the system's language; headless runs keep the null device's "en".
        m_device = std::make_unique<SdlDeviceInfo>();
        m_engine->SetDevice(m_device.get());
    }
    return true;
}

int GameApp::RunScreenshot() {
    // At least one frame is played: a count of 0 or none gives 1. With 5, four frames are stepped
    // undrawn, then drawing is switched on and the fifth is drawn and saved.
    const int frames = std::max(1, m_options.frames >= 0 ? m_options.frames : 1);
    for (int i = 0; i < frames - 1 && !m_engine->QuitRequested(); ++i) {
        m_engine->Step(m_options.frameTime);
        if (i == 0 && !HasSomethingToPlay()) return kExitFailed;
    }
    m_presentation->SetDrawing(true);
    m_engine->Step(m_options.frameTime);
    // With a single frame the loop above has no turn, so its check for a loaded stage is made here
    // instead.
    if (frames == 1 && !HasSomethingToPlay()) return kExitFailed;
    if (!m_presentation->SaveScreenshot(m_options.screenshot)) return kExitFailed;
    Log::Info("Screenshot of frame " + std::to_string(m_engine->GetClock().frameCount) + " written to " +
              m_options.screenshot);
    return kExitOk;
}

// The time is in seconds: a stall of 5 seconds moves the game on by 0.1, and a negative value
// counts as 0.
void GameApp::Frame(float elapsed) {
    if (m_presentation) m_presentation->PumpEvents(*m_engine);
    // A long stall (a hidden tab, a debugger) plays on as one short frame, not a jump.
    m_engine->Step(std::clamp(elapsed, 0.f, 0.1f));
}

// Each change sends two events, pause or resume first and then minimized or restored. A repeated
// call with the same state is ignored, and a call before Boot has made the engine and presentation
// is not remembered.
void GameApp::SetHidden(bool hidden) {
    if (!m_engine || !m_presentation || hidden == m_hidden) return;
    m_hidden = hidden;
    PlatformEvent pause;
    pause.type = hidden ? PlatformEventType::AppPaused : PlatformEventType::AppResumed;
    m_presentation->HandleEvent(*m_engine, pause);
    PlatformEvent sight;
    sight.type = hidden ? PlatformEventType::Minimized : PlatformEventType::Restored;
    m_presentation->HandleEvent(*m_engine, sight);
}

int GameApp::RunWindowed() {
    using Clock = std::chrono::steady_clock;
    // Integer division gives 16666 microseconds, a hair under a sixtieth of a second.
    const auto frameBudget = std::chrono::microseconds(1000000 / 60);
    auto last = Clock::now();
    long long frames = 0;
    while (!m_engine->QuitRequested() && (m_options.frames < 0 || frames < m_options.frames)) {
        auto start = Clock::now();
        // Elapsed time runs from one frame's start to the next, so it includes the sleep; the
        // first frame gets almost 0. A frame that overruns its budget finds its wake-up time
        // already past and goes on without sleeping, and the lost time is not made up.
        Frame(std::chrono::duration<float>(start - last).count());
        last = start;
        ++frames;
        // Vertical sync is off: pace to the 60 frames a second the start-up asks for.
        std::this_thread::sleep_until(start + frameBudget);
    }
    return 0;
}

int GameApp::Run() {
    if (!Boot()) {
        Shutdown();
        // Shutdown leaves m_bootFailure alone, so the reason for the failed start is still there
        // to return.
        return m_bootFailure;
    }
    int code = m_options.checkLayout          ? RunLayoutCheck(*this)
               : !m_options.screenshot.empty() ? RunScreenshot()
               : m_options.headless            ? RunHeadless()
                                               : RunWindowed();
    // Has to run before the exit code is settled, because the state dump is written inside it and
    // sets m_dumpFailed. An earlier failure code is kept as it is.
    Shutdown();
    // A dump that was asked for and not written is a failed run.
    if (code == kExitOk && m_dumpFailed) code = kExitFailed;
    return code;
}

// Also runs after a failed Boot, so any part may still be null here. The order below matters:
// users of a part go before the part itself.
void GameApp::Shutdown() {
    if (m_shutDown) return;
    m_shutDown = true;
    if (m_engine) {
        // Closing the window: the preference store is written through and the save file at each
        // save, so only the window's own place is left to keep.
        WindowPlacement placement;
        // The window has to be open still to report its place, so this comes before the
        // presentation is released.
        if (m_presentation && m_presentation->CurrentPlacement(placement)) StorePlacement(placement);
        m_engine->Quit();
        // Written after Quit, so the dump shows what the quit has done, and before the release of
        // the engine and the parts around it.
        if (!m_options.dumpState.empty() && !WriteStateDump(*this, m_options.dumpState)) m_dumpFailed = true;
    }
    // The figures come from m_progress, so they are logged before it is released; a stage without
    // a figure above 0 is left out.
    if (m_bot && m_progress) {
        for (int stage = 1; stage <= 4; ++stage)
            if (double f = m_progress->FramesPerLevel(stage); f > 0)
                Log::Info("Autoplay: stage " + std::to_string(stage) + " took " + std::to_string(static_cast<long long>(f)) +
                          " frames per level");
    }
    m_progress.reset();
    // Removes itself from the engine and points to the presentation's renderer, so it goes before
    // both.
    m_frameStats.reset();
    m_screens.reset();
    m_bot.reset();
    m_scriptedInput.reset();
    // The presentation's renderer is an engine system: it leaves before the engine goes.
    m_presentation.reset();
    // The sound goes before the engine: its sources stop, the output file is closed.
    if (m_audio) {
        // The engine's pointer is cleared before the audio system is destroyed. m_audio is made
        // after the engine in Boot, so m_engine cannot be null here.
        m_engine->SetAudio(nullptr);
        m_audio.reset();
    }
    m_engine.reset();
    // Kept until now because the UI system was given a plain pointer to it for this engine.
    m_safeArea.reset();
    // After the engine: the quit's session and "disconnect" events are written, then spooled.
    if (m_analytics) m_analytics->Shutdown();
    m_analytics.reset();
    m_haptics.reset();
    m_device.reset();
    // Closed after the engine and the analytics, so that both could still reach preferences while
    // ending, and before the temporary folder that may hold its file is removed.
    PreferenceStore::Instance().Close();
    if (!m_tempDataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_tempDataDir, ec);
        if (ec) Log::Warning("Cannot remove the temporary data folder " + m_tempDataDir.string() + ": " + ec.message());
        // Points the shared data folder away from the one just removed, so later use in the same
        // process does not land on a deleted path.
        DataFolder::SetRoot(DataFolder::DefaultRoot());
        m_tempDataDir.clear();
    }
}

}  // namespace gecko
