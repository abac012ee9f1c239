// The game's screens driven as a player would: from the state dump's buttons, tap by tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/StateDump.h"
#include "endless/EndlessModeStageManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/EngineFinders.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "screens/UIController.h"
#include "platform/ui/Button.h"
#include "screens/ButtonPress.h"
#include "services/LocalizationManager.h"
#include "services/SoundManager.h"
#include "integration/GameRun.h"
#include "support/TestEnv.h"

using namespace gecko;
using namespace gecko::test;
using nlohmann::ordered_json;

namespace {

// Used for failure messages. The separator is left off while out is empty, so the names A and B
// give "A, B" and an empty list gives an empty string.
std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// Hop on and on, left and right, until an enemy catches the gecko.
void HopUntilCaught(GameRun& run) {
    // The loop knows only the level-fail screen and ends silently after 150 hops of 12 frames,
    // 1800 in all, so each caller has to check for the screen itself.
    for (int i = 0; i < 150 && !run.Shows("LevelFailOverlay"); ++i) {
        const float x = (i % 2) ? 800.f : 280.f;
        run.App().GetEngine().Input().QueuePointerDown(x, 700.f);
        run.Step(1);
        run.App().GetEngine().Input().QueuePointerUp(x, 700.f);
        run.Step(11);
    }
}

int Pref(const char* key) { return PreferenceStore::Current().GetInt(key); }

}  // namespace

TEST(ScreenFlow, ARunWithoutStoryOpensOnTheMenu) {
    GameRun run;
    ASSERT_TRUE(run.Booted());
    EXPECT_EQ(run.Scene(), "Main_Game_Menu_Screen");
    // Comparing the whole list also rules out an overlay left open over the menu.
    EXPECT_EQ(run.Screens(), std::vector<std::string>{"MainMenu"});
    for (const char* b : {"PlayButton", "EndlessModeButton", "ShopButton", "LeaderboardButton", "CreditsButton",
                          "SettingsButton"})
        EXPECT_TRUE(run.FindButton(b)) << b << " on the menu";
    EXPECT_EQ((*run.FindButton("PlayButton"))["text"], "Play");
}

TEST(ScreenFlow, TapsFromTheDumpReachEveryScreenAndBack) {
    GameRun run;
    ASSERT_TRUE(run.Booted());
    // A null hidden skips the second check: opening an overlay promises nothing about the screen
    // beneath it, and a shop tab only has to leave the shop up.
    struct Step {
        const char* tap;
        const char* shows;   // a screen the dump must name after the tap
        const char* hidden;  // one it must no longer name
    };
    // The menu's screens, each opened and closed again.
    const Step menu[] = {
        {"SettingsButton", "SettingsOverlay", nullptr},
        {"CloseButton", "MainMenu", "SettingsOverlay"},
        {"CreditsButton", "CreditsOverlay", nullptr},
        {"CloseButton", "MainMenu", "CreditsOverlay"},
        {"ShopButton", "ShopOverlay", nullptr},
        {"SkinsTab", "ShopOverlay", nullptr},
        {"UpgradesTab", "ShopOverlay", nullptr},
        {"CloseButton", "MainMenu", "ShopOverlay"},
        {"LeaderboardButton", "LeaderboardOverlay", nullptr},
        {"CloseButton", "MainMenu", "LeaderboardOverlay"},
        // A fresh player has not finished stage 1: the endless mode is still locked.
        {"EndlessModeButton", "EndlessModeNotUnlockedOverlay", nullptr},
        {"CloseButton", "MainMenu", "EndlessModeNotUnlockedOverlay"},
    };
    // Each row starts where the one before it ended. A button of the same name closes each
    // overlay, so it is the hidden column that shows the right one went away.
    for (const Step& s : menu) {
        // ASSERT rather than EXPECT, since a tap that fails would put the later rows on the wrong
        // screen.
        ASSERT_TRUE(run.Tap(s.tap)) << s.tap << " not on screen; screens: " << Join(run.Screens());
        EXPECT_TRUE(run.Shows(s.shows)) << "after " << s.tap << ": " << Join(run.Screens());
        if (s.hidden) {
            EXPECT_FALSE(run.Shows(s.hidden)) << "after " << s.tap << ": " << Join(run.Screens());
        }
    }

    // Play, pause, settings, French, back, and the menu again.
    // The first play tells the opening story; its last slide's button starts the game.
    ASSERT_TRUE(run.Tap("PlayButton"));
    EXPECT_TRUE(run.Shows("CutscenePanel")) << Join(run.Screens());
    EXPECT_EQ((*run.FindButton("CutsceneNextButton"))["text"], "Next");
    // One button serves all the slides: three taps on Next reach the fourth slide, where its text
    // turns to Start, and one more tap leaves for the play.
    for (int slide = 0; slide < 3; ++slide) ASSERT_TRUE(run.Tap("CutsceneNextButton"));
    EXPECT_EQ((*run.FindButton("CutsceneNextButton"))["text"], "Start");
    ASSERT_TRUE(run.Tap("CutsceneNextButton"));
    ASSERT_EQ(run.Scene(), "GameplayScene");
    // A fresh story opens on stage 1 with its first tutorial.
    EXPECT_EQ(run.Screens(), (std::vector<std::string>{"GameplayTopBar", "TapToMoveTuto"}));
    ASSERT_TRUE(run.Tap("PauseButton"));
    EXPECT_TRUE(run.Shows("PauseOverlay"));
    EXPECT_EQ(Time::TimeScale(), 0.f) << "the play stands still under the pause screen";
    // From here on the taps happen with the time scale at 0, so the overlays have to open and
    // close without scaled game time passing.
    ASSERT_TRUE(run.Tap("SettingsButton"));
    EXPECT_TRUE(run.Shows("SettingsOverlay"));
    EXPECT_TRUE(run.Shows("PauseOverlay")) << "settings open over the pause screen";
    ASSERT_TRUE(run.Tap("FrenchButton"));
    EXPECT_EQ((*run.FindButton("FrenchButton"))["text"], "Français");
    ASSERT_TRUE(run.Tap("CloseButton"));
    EXPECT_FALSE(run.Shows("SettingsOverlay"));
    ASSERT_TRUE(run.Shows("PauseOverlay"));
    // The pause screen stayed open under the settings while the language changed and has not been
    // reopened, so its labels must follow the change by themselves.
    EXPECT_EQ((*run.FindButton("MenuButton"))["text"], "Menu principal") << "the pause screen speaks French at once";
    ASSERT_TRUE(run.Tap("MenuButton"));
    EXPECT_EQ(run.Scene(), "Main_Game_Menu_Screen");
    EXPECT_EQ((*run.FindButton("PlayButton"))["text"], "Jouer");
    // The time scale is global, not the scene's own: leaving for the menu from a pause would carry
    // the 0 along unless it is set back.
    EXPECT_EQ(Time::TimeScale(), 1.f) << "the menu runs again";
}

TEST(ScreenFlow, ResumeAndTheCloseButtonBothLeaveThePause) {
    GameRun run(Story());
    ASSERT_TRUE(run.Booted());
    // Both ways out are tried in one run, so the second pass also shows that the play can be
    // paused again after the first.
    for (const char* leave : {"ResumeButton", "CloseButton"}) {
        ASSERT_TRUE(run.Tap("PauseButton"));
        ASSERT_TRUE(run.Shows("PauseOverlay"));
        ASSERT_TRUE(run.Tap(leave));
        EXPECT_FALSE(run.Shows("PauseOverlay")) << leave;
        EXPECT_EQ(Time::TimeScale(), 1.f) << leave;
        EXPECT_TRUE(run.FindButton("PauseButton")) << "the top bar is back after " << leave;
    }
}

TEST(ScreenFlow, AFatalFallEndsOnTheLevelFailScreenAndRetryReloads) {
    GameRun run(Story({{"REMAINING_LIFE", 0}, {"STAGE_INDEX", 2}}));
    ASSERT_TRUE(run.Booted());
    HopUntilCaught(run);
    ASSERT_TRUE(run.Shows("LevelFailOverlay")) << Join(run.Screens());
    run.Step(kSettle);  // the panel slides in
    EXPECT_EQ(run.Scene(), "GameplayScene") << "no reload by itself";
    for (const char* b : {"RetryButton", "UpgradesButton", "MenuButton"}) EXPECT_TRUE(run.FindButton(b)) << b;
    // The upgrades open over it (its panel steps aside) and close back onto it.
    const ordered_json retryAt = *run.FindButton("RetryButton");
    ASSERT_TRUE(run.Tap("UpgradesButton"));
    EXPECT_TRUE(run.Shows("UpgradesOverlay"));
    EXPECT_NE((*run.FindButton("RetryButton"))["y"], retryAt["y"]) << "the level-fail panel slid away";
    ASSERT_TRUE(run.Tap("CloseButton"));
    EXPECT_FALSE(run.Shows("UpgradesOverlay"));
    // The copy taken earlier holds the button's whole entry. The panel stepping aside is checked
    // by y alone, but its return by equality of the full entry, so position, text and state must
    // all be as before.
    EXPECT_EQ(*run.FindButton("RetryButton"), retryAt) << "and came back";
    // The frame count goes on across the reload, so a higher number afterwards shows that the same
    // run carried on.
    const long long before = run.Dump()["frames"].get<long long>();
    ASSERT_TRUE(run.Tap("RetryButton"));
    EXPECT_EQ(run.Scene(), "GameplayScene");
    EXPECT_FALSE(run.Shows("LevelFailOverlay")) << "a new attempt";
    EXPECT_FALSE(run.Dump()["gameOver"].get<bool>());
    EXPECT_GT(run.Dump()["frames"].get<long long>(), before);
    EXPECT_EQ(run.Dump()["stage"], 2);
    // The next attempt ends the same way.
    HopUntilCaught(run);
    EXPECT_TRUE(run.Shows("LevelFailOverlay")) << "a second fall shows the screen again: " << Join(run.Screens());
}

TEST(ScreenFlow, FinishingTheLastStageShowsGameCompleteAndItsButtonResetsTheStory) {
    // The last level of the last stage: the bot plays it to its end.
    AppOptions o = Story({{"STAGE_INDEX", 4}, {"LEVEL_INDEX", 10}});
    o.autoplay = true;
    GameRun run(o);
    ASSERT_TRUE(run.Booted());
    ASSERT_EQ(run.Dump()["stage"], 4);
    // At most 60 * 300 = 18000 frames, looked at every 30. The loop may end without the screen, so
    // the ASSERT after it decides.
    for (int i = 0; i < 60 * 300 && !run.Shows("GameCompleteOverlay"); i += 30) run.Step(30);
    ASSERT_TRUE(run.Shows("GameCompleteOverlay")) << Join(run.Screens());
    EXPECT_EQ(Pref("GAME_COMPLETE"), 1);
    // The reset takes two steps: finishing leaves the stage at 0, and the button below turns it
    // into 1, so each value is checked at its own moment.
    EXPECT_EQ(Pref("STAGE_INDEX"), 0);
    ASSERT_TRUE(run.Tap("GameCompleteButton"));
    EXPECT_EQ(run.Scene(), "Main_Game_Menu_Screen");
    EXPECT_EQ(Pref("STAGE_INDEX"), 1);
    EXPECT_EQ(Pref("LEVEL_INDEX"), 1);
}

TEST(ScreenFlow, EscapePausesThePlayAndGoesBackOneScreenAtATime) {
    GameRun run(Story());
    ASSERT_TRUE(run.Booted());
    InputSystem& input = run.App().GetEngine().Input();
    // One key press, then time for the screen to settle. What it does depends on what is on top:
    // it pauses the bare play, closes the settings onto the pause screen, and closes the pause
    // screen into the play.
    auto escape = [&] {
        input.QueueKeyDown(KeyCode::Escape);
        run.Step(kSettle);
    };
    escape();
    ASSERT_TRUE(run.Shows("PauseOverlay")) << "Escape in play pauses";
    EXPECT_EQ(Time::TimeScale(), 0.f);
    ASSERT_TRUE(run.Tap("SettingsButton"));
    ASSERT_TRUE(run.Shows("SettingsOverlay"));
    escape();
    EXPECT_FALSE(run.Shows("SettingsOverlay")) << "back from the settings to the pause screen";
    EXPECT_TRUE(run.Shows("PauseOverlay"));
    escape();
    EXPECT_FALSE(run.Shows("PauseOverlay")) << "back from the pause screen into the play";
    EXPECT_EQ(Time::TimeScale(), 1.f);

    // Losing focus pauses as well; a second loss while paused changes nothing.
    run.App().GetEngine().SendApplicationPause(true);
    run.Step(kSettle);
    EXPECT_TRUE(run.Shows("PauseOverlay"));
    // No frames are stepped between the return and the second loss. Coming back does not end the
    // pause, and the second loss must not act as a toggle the way Escape does, or the overlay
    // would close.
    run.App().GetEngine().SendApplicationPause(false);
    run.App().GetEngine().SendApplicationPause(true);
    run.Step(kSettle);
    EXPECT_TRUE(run.Shows("PauseOverlay"));
    EXPECT_EQ(Time::TimeScale(), 0.f) << "still paused when the window comes back";
}

TEST(ScreenFlow, EscapeOnTheMenuClosesTheTopScreenAndNothingMore) {
    GameRun run;
    ASSERT_TRUE(run.Booted());
    InputSystem& input = run.App().GetEngine().Input();
    ASSERT_TRUE(run.Tap("EndlessModeButton"));
    ASSERT_TRUE(run.Shows("EndlessModeNotUnlockedOverlay"));
    input.QueueKeyDown(KeyCode::Escape);
    run.Step(kSettle);
    EXPECT_EQ(run.Screens(), std::vector<std::string>{"MainMenu"});
    // This press finds nothing to close. In the play it would open the pause screen; here neither
    // the scene nor the list of screens may change.
    input.QueueKeyDown(KeyCode::Escape);
    run.Step(kSettle);
    EXPECT_EQ(run.Scene(), "Main_Game_Menu_Screen") << "the bare menu stays";
    EXPECT_EQ(run.Screens(), std::vector<std::string>{"MainMenu"});
}

TEST(ScreenFlow, TheEndlessButtonInEitherSceneLockedOrUnlocked) {
    struct Case {
        bool story, unlocked;
        const char* scene;  // where the run ends up
        const char* shows;
    } cases[] = {
        {false, false, "Main_Game_Menu_Screen", "EndlessModeNotUnlockedOverlay"},
        {false, true, "Main_Game_Menu_Screen", "EndlessModeOverlay"},
        {true, false, "GameplayScene", "EndlessModeNotUnlockedOverlay"},
        // From the play: the menu opens with the panel already sliding in.
        {true, true, "Main_Game_Menu_Screen", "EndlessModeOverlay"},
    };
    for (const Case& c : cases) {
        AppOptions o = Story({{"ENDLESS_MODE_STAGE_1", c.unlocked ? 1 : 0}});
        o.story = c.story;
        GameRun run(o);
        ASSERT_TRUE(run.Booted());
        const std::string what = std::string(c.story ? "play" : "menu") + (c.unlocked ? ", unlocked" : ", locked");
        if (c.story) {
            ASSERT_TRUE(run.Tap("PauseButton")) << what;
        }
        ASSERT_TRUE(run.Tap("EndlessModeButton")) << what;
        EXPECT_EQ(run.Scene(), c.scene) << what;
        EXPECT_TRUE(run.Shows(c.shows)) << what << ": " << Join(run.Screens());
        if (c.unlocked) {
            EXPECT_FALSE(run.Shows("MainMenu")) << what << ": the panel puts the menu away";
            EXPECT_EQ(Pref(UIController::DISPLAY_ENDLESS_MODE_MENU_KEY), 0) << what << ": the request is used up";
            EXPECT_FALSE(GameStateManager::EndlessModeStageManager()->m_isEndlessModeEnabled) << what;
            ASSERT_TRUE(run.Tap("CloseButton")) << what;
            EXPECT_TRUE(run.Shows("MainMenu")) << what << ": closing the panel brings the menu back";
            GameObject* gecko = run.App().GetEngine().Find("Menu Gecko");
            ASSERT_TRUE(gecko) << what;
            EXPECT_TRUE(gecko->ActiveInHierarchy()) << what << ": and the menu's gecko with it";
        }
    }
}

// A designer's opening of a single slide: its button reads "Start" at once and leads into the
// play (before, Next, Back and Escape all did nothing and the player was stuck on it).
TEST(ScreenFlow, AnOpeningOfOneSlideStartsThePlay) {
    namespace fs = std::filesystem;
    TempDir content;
    const fs::path data = GECKO_DEFAULT_DATA_DIR;
    for (const fs::directory_entry& e : fs::directory_iterator(data))
        if (e.path().filename() != "Cutscenes") fs::create_symlink(e.path(), content.Path() / e.path().filename());
    fs::create_directory(content.Path() / "Cutscenes");
    for (const fs::directory_entry& e : fs::directory_iterator(data / "Cutscenes"))
        if (e.path().filename() != "Cutscene_Opening.json")
            fs::create_symlink(e.path(), content.Path() / "Cutscenes" / e.path().filename());
    WriteFile(content.Path() / "Cutscenes" / "Cutscene_Opening.json",
              R"({"m_cutsceneName": "Cutscene_Opening",
                  "m_cutsceneItems": [{"m_cutsceneImage": "cutscene_0_1", "m_cutsceneText": "CUTSCENE_0_1"}]})");
    AppOptions o;
    o.resources = content.Path().string();
    GameRun run(o);
    ASSERT_TRUE(run.Booted());
    ASSERT_TRUE(run.Tap("PlayButton"));
    ASSERT_TRUE(run.Shows("CutscenePanel")) << Join(run.Screens());
    EXPECT_EQ((*run.FindButton("CutsceneNextButton"))["text"], "Start");
    ASSERT_TRUE(run.Tap("CutsceneNextButton"));
    EXPECT_EQ(run.Scene(), "GameplayScene");
}

// Every screen's close (X) clicks like every other button, in the menu and in the play scene.
TEST(ScreenFlow, EveryCloseButtonClicks) {
    for (bool story : {false, true}) {
        SCOPED_TRACE(story ? "play scene" : "menu");
        GameRun run(story ? Story() : AppOptions{});
        ASSERT_TRUE(run.Booted());
        SoundManager* sound = GameStateManager::SoundManager();
        int closes = 0;
        for (Button* b : run.App().GetEngine().FindObjectsOfType<Button>(true)) {
            if (b->gameObject().Name() != "CloseButton") continue;
            ++closes;
            const int before = sound->CountRequests("SFX_GENERIC_CLICK");
            b->Press();  // most screens are closed: their buttons are not interactable yet
            EXPECT_EQ(sound->CountRequests("SFX_GENERIC_CLICK"), before + 1)
                << "the close of " << b->transform().Root()->gameObject().Name();
        }
        EXPECT_GE(closes, 3);
    }
}

// A player hopping in rhythm (a tap every 40 frames at one spot) does not notice the popup that
// comes with the death until a tap lands on it: taps kept up through the death open nothing,
// the popup's buttons waiting for a moment without taps; then one tap on its button opens it.
TEST(ScreenFlow, HopTapsKeptUpThroughADeathOpenNoLinkOfThePopup) {
    TempDir scriptDir;
    const float x = 700.f, y = 1300.f;  // the play area's lower right, where the popup's button comes
    std::string script = "[";
    for (int i = 0; i < 40; ++i)
        script += (i ? "," : "") + std::string(R"({"frame": )") + std::to_string(40 + 40 * i) + R"(, "x": 700, "y": 1300})";
    WriteFile(scriptDir.Path() / "taps.json", script + "]");
    // Stage 2 with no shield: the first hit ends the run, and it is the third failure, which
    // brings the popup.
    AppOptions o = Story({{"STAGE_INDEX", 2}, {"LEVEL_INDEX", 3}, {"REMAINING_LIFE", 0}, {"NUMBER_OF_FAIL", 2}});
    o.script = (scriptDir.Path() / "taps.json").string();
    GameRun run(o);
    ASSERT_TRUE(run.Booted());
    bool underTheThumb = false;
    for (int frame = 2; frame < 40 + 40 * 40; ++frame) {
        run.Step(1);
        if (underTheThumb || !run.Shows("CTAPopup")) continue;
        if (std::optional<ordered_json> b = run.FindButton("CTAPopupButton")) {
            const float bx = (*b)["x"].get<float>(), by = (*b)["y"].get<float>();
            underTheThumb = x >= bx && x <= bx + (*b)["w"].get<float>() && y >= by && y <= by + (*b)["h"].get<float>();
        }
    }
    ordered_json dump = run.Dump();
    EXPECT_TRUE(dump["gameOver"].get<bool>()) << "the taps ran into an enemy";
    EXPECT_EQ(dump["openedLinks"], ordered_json::array()) << "no hop tap opened the link";
    EXPECT_TRUE(underTheThumb) << "the popup's button lies under the tapping thumb";
    ASSERT_TRUE(run.Shows("CTAPopup"));

    // The taps have stopped: a second later the button takes a tap.
    run.Step(70);
    ASSERT_TRUE(run.Tap("CTAPopupButton"));
    EXPECT_EQ(run.Dump()["openedLinks"], ordered_json::array({"https://geckorun.example/support"}));
}

// The settings switches say "On" for any stored level above 0, and opening the screen leaves
// the level (and the mixer) as it was.
TEST(ScreenFlow, TheSoundSwitchesReadOnForAnyLevelAboveZero) {
    struct Case {
        float level;
        const char* reads;
    };
    const Case cases[] = {{0.5f, "On"}, {0.3f, "On"}, {0.01f, "On"}, {1.f, "On"}, {0.f, "Off"}, {-0.5f, "Off"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        AppOptions o;
        o.prefs = {{"VolumeGroupLevel_ambiance", c.level}, {"VolumeGroupLevel_sfx", c.level}};
        GameRun run(o);
        ASSERT_TRUE(run.Tap("SettingsButton"));
        ASSERT_TRUE(run.Shows("SettingsOverlay"));
        EXPECT_EQ((*run.FindButton("MusicSwitch"))["text"], c.reads);
        EXPECT_EQ((*run.FindButton("SfxSwitch"))["text"], c.reads);
        const ordered_json mixer = run.Dump()["sound"]["mixer"];
        const double db = c.level > 0.f ? 20.0 * std::log10(c.level) : -80.0;
        EXPECT_NEAR(mixer["MusicVolume"].get<double>(), db, 1e-3);
        EXPECT_NEAR(mixer["SFXVolume"].get<double>(), db, 1e-3);
        EXPECT_FLOAT_EQ(PreferenceStore::Current().GetFloat("VolumeGroupLevel_ambiance", -1.f), c.level);
    }
}

// Reset progress asks before it wipes: no (or Escape) keeps the story, yes starts it over.
TEST(ScreenFlow, ResetProgressAsksBeforeItWipesTheStory) {
    GameRun run(Story({{"STAGE_INDEX", 3}}));
    ASSERT_TRUE(run.Tap("PauseButton"));
    ASSERT_TRUE(run.Tap("SettingsButton"));
    ASSERT_TRUE(run.Tap("ResetProgressButton"));
    EXPECT_TRUE(run.Shows("ResetProgressConfirm"));
    // One entry per drawn line; the label breaks its lines where its box ends.
    std::string drawn;
    const ordered_json dump = run.Dump();
    for (const ordered_json& t : dump["texts"]) drawn += t["text"].get<std::string>() + " ";
    EXPECT_NE(drawn.find("Start the story over from stage 1? "), std::string::npos)
        << "the question is in the player's words";
    EXPECT_EQ(Pref("STAGE_INDEX"), 3);

    ASSERT_TRUE(run.Tap("ResetConfirmNoButton"));
    EXPECT_FALSE(run.Shows("ResetProgressConfirm"));
    EXPECT_TRUE(run.Shows("SettingsOverlay")) << "no goes back to the settings";
    ASSERT_TRUE(run.Tap("ResetProgressButton"));
    run.App().GetEngine().Input().QueueKeyDown(KeyCode::Escape);
    run.Step(kSettle);
    EXPECT_FALSE(run.Shows("ResetProgressConfirm"));
    EXPECT_TRUE(run.Shows("SettingsOverlay")) << "Escape answers the question, not the screen under it";
    EXPECT_EQ(Pref("STAGE_INDEX"), 3);

    ASSERT_TRUE(run.Tap("ResetProgressButton"));
    ASSERT_TRUE(run.Tap("ResetConfirmYesButton"));
    EXPECT_EQ(Pref("STAGE_INDEX"), 1);
    EXPECT_EQ(run.Dump()["stage"], 1) << "the play scene starts again on stage 1";
}

// Every control of the settings screen can be tapped on its own, in both languages.
TEST(ScreenFlow, NoTwoSettingsControlsOverlap) {
    for (const char* language : {"en", "fr"}) {
        SCOPED_TRACE(language);
        AppOptions o;
        o.language = language;
        GameRun run(o);
        ASSERT_TRUE(run.Tap("SettingsButton"));
        const std::vector<std::string> names = {"MusicSwitch", "SfxSwitch", "HapticSwitch", "StatisticsSwitch",
                                                "PrevMusicButton", "NextMusicButton", "EnglishButton", "FrenchButton",
                                                "ResetProgressButton", "CloseButton"};
        std::vector<ordered_json> shown;
        for (const std::string& n : names) {
            std::optional<ordered_json> b = run.FindButton(n);
            ASSERT_TRUE(b) << n;
            shown.push_back(*b);
        }
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const ordered_json &a = shown[i], &b = shown[j];
                const bool apart = a["x"].get<int>() + a["w"].get<int>() <= b["x"].get<int>() ||
                                   b["x"].get<int>() + b["w"].get<int>() <= a["x"].get<int>() ||
                                   a["y"].get<int>() + a["h"].get<int>() <= b["y"].get<int>() ||
                                   b["y"].get<int>() + b["h"].get<int>() <= a["y"].get<int>();
                EXPECT_TRUE(apart) << a.dump() << " and " << b.dump();
            }
    }
}

// Every button of both scenes gives under the thumb, however its screen made it: a tap dips its
// scale and it springs back to exactly its own; one made outside the kit (the pause button)
// clicks like the kit's.
TEST(ScreenFlow, EveryButtonPressesUnderTheThumb) {
    for (bool story : {false, true}) {
        SCOPED_TRACE(story ? "play scene" : "menu");
        GameRun run(story ? Story() : AppOptions{});
        ASSERT_TRUE(run.Booted());
        std::vector<std::string> without;
        for (Button* b : run.App().GetEngine().FindObjectsOfType<Button>(true))
            if (!b->gameObject().GetComponent<ButtonPress>()) without.push_back(b->gameObject().Name());
        EXPECT_EQ(without, std::vector<std::string>{}) << "buttons without a press";
    }
    GameRun run(Story());
    ASSERT_TRUE(run.Booted());
    std::optional<ordered_json> pause = run.FindButton("PauseButton");
    ASSERT_TRUE(pause);
    Button* button = nullptr;
    for (Button* b : run.App().GetEngine().FindObjectsOfType<Button>())
        if (b->gameObject().Name() == "PauseButton") button = b;
    ASSERT_NE(button, nullptr);
    const Vector3 rest = button->transform().LocalScale();
    SoundManager* sound = GameStateManager::SoundManager();
    const int clicks = sound->CountRequests("SFX_GENERIC_CLICK");
    const float x = (*pause)["x"].get<float>() + (*pause)["w"].get<float>() * 0.5f;
    const float y = (*pause)["y"].get<float>() + (*pause)["h"].get<float>() * 0.5f;
    InputSystem& input = run.App().GetEngine().Input();
    input.QueuePointerMove(x, y);
    input.QueuePointerDown(x, y);
    run.Step(6);
    EXPECT_LT(button->transform().LocalScale().x, rest.x * 0.95f) << "held down, it has shrunk";
    input.QueuePointerUp(x, y);
    run.Step(20);
    EXPECT_EQ(button->transform().LocalScale().x, rest.x) << "and is its own size again";
    EXPECT_EQ(sound->CountRequests("SFX_GENERIC_CLICK"), clicks + 1);
    EXPECT_TRUE(run.Shows("PauseOverlay"));
}

// The opening's Skip: not on the first slide (it is always seen), then on every slide but the
// last, whose own button leads on; tapped, it leads into the play like that button.
TEST(ScreenFlow, TheOpeningsSkipLeadsIntoThePlay) {
    GameRun run;
    ASSERT_TRUE(run.Booted());
    ASSERT_TRUE(run.Tap("PlayButton"));
    ASSERT_TRUE(run.Shows("CutscenePanel"));
    EXPECT_FALSE(run.FindButton("CutsceneSkipButton")) << "the first slide has no Skip";
    ASSERT_TRUE(run.Tap("CutsceneNextButton"));
    std::optional<ordered_json> skip = run.FindButton("CutsceneSkipButton");
    ASSERT_TRUE(skip) << "the second slide has";
    EXPECT_EQ((*skip)["text"], "Skip");
    ASSERT_TRUE(run.Tap("CutsceneSkipButton"));
    EXPECT_EQ(run.Scene(), "GameplayScene");
}

// The leaderboard on a board nobody has run on says so and what to do; the open tab and the
// chosen list ("My rank", "Top") are the ones marked.
TEST(ScreenFlow, AnEmptyLeaderboardSaysSoAndTheOpenTabIsMarked) {
    GameRun run;
    ASSERT_TRUE(run.Booted());
    ASSERT_TRUE(run.Tap("LeaderboardButton"));
    run.Step(kSettle);
    ASSERT_TRUE(run.Shows("LeaderboardOverlay"));
    const ordered_json dump = run.Dump();
    bool said = false;
    for (const ordered_json& t : dump["texts"]) said |= t["text"] == "No runs on the board yet.";
    EXPECT_TRUE(said) << "the empty board says so";
    auto sprite = [&run](const std::string& name) {
        for (Button* b : run.App().GetEngine().FindObjectsOfType<Button>()) {
            if (b->gameObject().Name() == name && b->TargetGraphic()) return b->TargetGraphic()->sprite;
        }
        return std::string("(none)");
    };
    struct Step {
        const char* tap;  // nullptr: as the panel opens
        const char* distance;
        const char* score;
        const char* top;
        const char* mine;
    };
    const char* on = "ui_button_primary";
    const char* off = "ui_button_secondary";
    for (const Step& s : {Step{nullptr, on, off, off, on}, Step{"ScoreTab", off, on, off, on},
                          Step{"TopButton", off, on, on, off}, Step{"DistanceTab", on, off, off, on}}) {
        SCOPED_TRACE(s.tap ? s.tap : "opened");
        if (s.tap) {
            ASSERT_TRUE(run.Tap(s.tap));
        }
        EXPECT_EQ(sprite("DistanceTab"), s.distance);
        EXPECT_EQ(sprite("ScoreTab"), s.score);
        EXPECT_EQ(sprite("TopButton"), s.top);
        EXPECT_EQ(sprite("MyRankButton"), s.mine);
    }
}

// The vibration switch: its icon (which has no crossed-out face) greys out while vibration is off.
TEST(ScreenFlow, TheVibrationIconGreysOutWhenOff) {
    GameRun run;
    ASSERT_TRUE(run.Booted());
    ASSERT_TRUE(run.Tap("SettingsButton"));
    auto icon = [&run](const std::string& row) -> Image* {
        GameObject* r = run.App().GetEngine().Find(row);
        Transform* t = r ? r->transform().Find("Icon") : nullptr;
        return t ? t->gameObject().GetComponent<Image>() : nullptr;
    };
    Image* haptic = icon("HapticRow");
    ASSERT_NE(haptic, nullptr);
    EXPECT_EQ(haptic->color, Color::White());
    ASSERT_TRUE(run.Tap("HapticSwitch"));
    EXPECT_EQ(PreferenceStore::Current().GetInt("HapticOn", 1), 0);
    EXPECT_LT(haptic->color.a, 1.f) << "off: greyed";
    EXPECT_LT(haptic->color.r, 1.f);
    ASSERT_TRUE(run.Tap("HapticSwitch"));
    EXPECT_EQ(haptic->color, Color::White()) << "on again: in colour";
}
