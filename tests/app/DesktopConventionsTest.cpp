/*
 * Drives a windowed game with synthetic SDL events and checks how pausing, going back, minimising,
 * quitting and window placement respond. A fixture boots the game on SDL's dummy driver; tests
 * queue events, then call RunFrames so the game handles them. The clock's pending time scale is
 * the main reading: 0 while paused, 1 while running. Counters on the application manager's
 * channels tell a single raise from a repeated one. The last two tests need no window and feed
 * Escape through a tap script instead.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>

#include "app/GameApp.h"
#include "app/Presentation.h"
#include "foundation/ApplicationManager.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/core/ResponseEvent.h"
#include "platform/input/Input.h"
#include "platform/render/scene/SceneRenderer.h"
#include "platform/render/sdl/SdlVideo.h"
#include "platform/storage/PreferenceStore.h"
#include "support/TestEnv.h"

namespace gecko {
namespace {

using test::TempDir;

using test::ScopedEnv;

// Counts the raises of one channel for as long as it lives.
struct Counter {
    ResponseEvent<Void> response;
    GameEvent* channel;
    int count = 0;
    explicit Counter(GameEvent* e) : channel(e) {
        // The listener captures this, and the channel is given the address of response, so a
        // Counter has to stay where it was built: a copy would still count into the original.
        response.AddListener([this](const Void&) { ++count; });
        channel->RegisterListener(&response);
    }
    // Unregisters while response still exists. A Counter must also go before the game that owns
    // the channel, which holds when it is a local made after the boot.
    ~Counter() { channel->UnregisterListener(&response); }
};

// SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative value
// on error. The ASSERT leaves only this helper, so the calling test runs on after a failed push.
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// The zeroed event leaves windowID at 0, an id SDL gives to no window.
void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Push(e);
}

// A key press with no release after it; the zeroed repeat field marks it as a fresh press, not an
// auto-repeat.
void PushEscape() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    Push(e);
}

// The real game in a window on SDL's dummy video driver: its events go through the presentation
// exactly as a desktop's would.
class WindowedGame : public ::testing::Test {
protected:
    // Two boots within one test share m_data, which is how a second launch finds the preferences
    // of the first. The fixed seed keeps runs alike.
    AppOptions Options(bool story) const {
        AppOptions o;
        o.story = story;
        o.seed = 1;
        o.dataDir = m_data.Path().string();
        return o;
    }
    // Can be called again in the same test, since emplace replaces the game held before. A failed
    // ASSERT returns from Boot alone, not from the test.
    void Boot(bool story = true) {
        m_app.emplace(Options(story));
        ASSERT_TRUE(m_app->Boot());
        ASSERT_EQ(m_app->GetPresentation()->GetMode(), Presentation::Mode::Window);
        m_app->RunFrames(5);
        // Drops what SDL queued during startup, so that a stray focus or size event cannot pause
        // the game or add to a test's counts.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    float TimeScale() { return m_app->GetEngine().GetClock().pendingTimeScale; }
    ApplicationManager& App() { return *m_app->Registry()->m_applicationManager; }

    // Member order matters here: the variable is set before a game can start SDL's video, and
    // destruction runs in reverse, so the game goes first, then its data folder, then this
    // setting.
    ScopedEnv m_driver{"SDL_VIDEODRIVER", "dummy"};
    TempDir m_data;
    std::optional<GameApp> m_app;
};

TEST_F(WindowedGame, LosingFocusPausesThePlayOnceAndComingBackKeepsItPaused) {
    Boot();
    ASSERT_EQ(m_app->GetEngine().ActiveScene().Name(), "GameplayScene");
    Counter pause(App().m_onPauseRequested);
    ASSERT_EQ(TimeScale(), 1.f);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    m_app->RunFrames(1);
    EXPECT_EQ(TimeScale(), 0.f);
    EXPECT_EQ(pause.count, 1);
    // Read after the pausing frame, so the ten frames below must add nothing to it. Exact
    // comparison works because an unchanged double stays equal to itself.
    const double gameTime = m_app->GetEngine().GetClock().time;
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    m_app->RunFrames(10);
    // The player resumes from the pause overlay, not by clicking back into the window.
    EXPECT_EQ(TimeScale(), 0.f);
    EXPECT_EQ(m_app->GetEngine().GetClock().time, gameTime);
    EXPECT_EQ(pause.count, 1);
}

// The pause overlay answers the request; Escape then goes back into the play, and pauses again.
TEST_F(WindowedGame, ThePauseScreenAnswersAndEscapeTogglesIt) {
    Boot();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    m_app->RunFrames(1);
    EXPECT_EQ(TimeScale(), 0.f);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    m_app->RunFrames(1);
    EXPECT_EQ(TimeScale(), 0.f) << "the pause screen holds the game until the player resumes";
    // One press per frame: the scale goes from 0 to 1 here, then back to 0 with the next press.
    PushEscape();
    m_app->RunFrames(1);
    EXPECT_EQ(TimeScale(), 1.f);
    PushEscape();
    m_app->RunFrames(1);
    EXPECT_EQ(TimeScale(), 0.f);
}

TEST_F(WindowedGame, AMinimisedWindowPausesAndDrawsNothingUntilRestored) {
    Boot();
    Counter pause(App().m_onPauseRequested);
    SceneRenderer& renderer = m_app->GetPresentation()->Renderer();
    // Checked first so that the disabled renderer below can be put down to the minimise event.
    ASSERT_TRUE(renderer.Enabled());
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // desktops send both: still one pause
    m_app->RunFrames(1);
    EXPECT_TRUE(m_app->GetPresentation()->IsMinimized());
    EXPECT_FALSE(renderer.Enabled());
    EXPECT_EQ(TimeScale(), 0.f);
    EXPECT_EQ(pause.count, 1);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    m_app->RunFrames(1);
    EXPECT_FALSE(m_app->GetPresentation()->IsMinimized());
    EXPECT_TRUE(renderer.Enabled());
}

TEST_F(WindowedGame, EscapePausesARunningPlayThenAsksToGoBack) {
    Boot();
    Counter pause(App().m_onPauseRequested);
    Counter back(App().m_onBackRequested);
    PushEscape();
    m_app->RunFrames(1);
    EXPECT_EQ(TimeScale(), 0.f);
    EXPECT_EQ(pause.count, 1);
    // The first Escape is used up by the pause; it must not also count as a request to go back.
    EXPECT_EQ(back.count, 0);
    PushEscape();  // on the paused game: close the pause screen
    m_app->RunFrames(1);
    EXPECT_EQ(pause.count, 1);
    EXPECT_EQ(back.count, 1);
}

TEST_F(WindowedGame, EscapeInTheMenuGoesBackAndLosingFocusThereStopsNothing) {
    Boot(/*story=*/false);
    m_app->GetEngine().LoadScene("Main_Game_Menu_Screen");
    // The new scene is given two frames to become active before its name is checked; the counters
    // come after that, so raises during the change are not counted.
    m_app->RunFrames(2);
    ASSERT_EQ(m_app->GetEngine().ActiveScene().Name(), "Main_Game_Menu_Screen");
    Counter pause(App().m_onPauseRequested);
    Counter back(App().m_onBackRequested);
    PushEscape();
    // Both events are handled in the same frame, so the single back request and the untouched time
    // scale show that neither event paused the menu.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    m_app->RunFrames(1);
    EXPECT_EQ(back.count, 1);
    EXPECT_EQ(pause.count, 0);
    EXPECT_EQ(TimeScale(), 1.f);
}

TEST_F(WindowedGame, ClosingTheWindowQuitsAndTheNextLaunchOpensAtTheSameSize) {
    Boot();
    SDL_Window* window = nullptr;  // the one window alive; ids grow with every window made
    // Earlier tests in the process may have used up the low ids, so the scan tries 1 to 999 and
    // stops at the first id that still has a window.
    for (Uint32 id = 1; id < 1000 && !window; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 500, 700);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    m_app->RunFrames(3);
    EXPECT_TRUE(m_app->GetEngine().QuitRequested());
    m_app->Shutdown();
    // The first game is shut down and destroyed before the second boots, so the size read below
    // has to come from the data folder and not from a live window.
    m_app.reset();

    Boot();
    WindowPlacement p;
    ASSERT_TRUE(m_app->GetPresentation()->CurrentPlacement(p));
    EXPECT_EQ(p.width, 500);
    EXPECT_EQ(p.height, 700);
    EXPECT_EQ(m_app->GetEngine().Preferences().GetInt("WINDOW_WIDTH"), 500);
}

TEST_F(WindowedGame, AStoredSizeLargerThanTheDisplayIsFittedToIt) {
    {
        // What a previous launch on a bigger screen left behind.
        PreferenceStore store;
        ASSERT_TRUE(store.Open(m_data.Path() / PreferenceStore::kFileName));
        // Each value is out of range in its own way: too wide, too low in height, far off to the
        // left and far below the screen.
        store.SetInt("WINDOW_WIDTH", 20000);
        store.SetInt("WINDOW_HEIGHT", 1);
        store.SetInt("WINDOW_X", -50000);
        store.SetInt("WINDOW_Y", 70000);
        // Closed before the boot, so the game opens the file with these values already written.
        store.Close();
    }
    Boot();
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    WindowPlacement p;
    ASSERT_TRUE(m_app->GetPresentation()->CurrentPlacement(p));
    EXPECT_LE(p.width, usable.w);
    // The least height is 320 unless the display itself is lower: 768 usable rows give 320, while
    // 200 give 200.
    EXPECT_GE(p.height, std::min(320, usable.h));
    EXPECT_GE(p.x, usable.x);
    EXPECT_LE(p.y + p.height, usable.y + usable.h);
}

// A headless run takes Escape from its tap script: the dump shows the paused play.
TEST(HeadlessEscape, AScriptedEscapePausesThePlay) {
    TempDir data;
    const auto script = data.Path() / "escape.json";
    test::WriteFile(script, R"([{"frame": 10, "key": "Escape"}])");
    AppOptions o;
    o.headless = true;
    o.story = true;
    // Preferences get a subfolder of their own, apart from the script in the same temporary
    // folder.
    o.dataDir = (data.Path() / "prefs").string();
    o.script = script.string();
    GameApp app(o);
    ASSERT_TRUE(app.Boot());
    Counter pause(app.Registry()->m_applicationManager->m_onPauseRequested);
    // Nine frames stop short of the scripted frame 10 and three more pass it, whether frames are
    // counted from 0 or from 1.
    app.RunFrames(9);
    EXPECT_EQ(app.GetEngine().GetClock().pendingTimeScale, 1.f);
    app.RunFrames(3);
    EXPECT_EQ(app.GetEngine().GetClock().pendingTimeScale, 0.f);
    EXPECT_EQ(pause.count, 1);
}

TEST(HeadlessEscape, AScriptKeyOtherThanEscapeIsAnErrorNamingTheEntry) {
    TempDir data;
    const auto script = data.Path() / "keys.json";
    // Entry 0 is valid, entry 1 names another key and entry 2 gives a number where a string
    // belongs.
    test::WriteFile(script, R"([{"frame": 1, "key": "Escape"}, {"frame": 2, "key": "Space"}, {"frame": 3, "key": 27}])");
    LogCapture cap;
    std::vector<ScriptedTap> taps;
    // Loading reports failure yet reads on past a bad entry: both bad ones are logged under their
    // zero-based index, and the good one is still in taps.
    EXPECT_FALSE(LoadTapScript(script.string(), taps));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, script.string() + ": /1/key: expected \"Escape\""));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, script.string() + ": /2/key"));
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].key, KeyCode::Escape);
}

}  // namespace
}  // namespace gecko
