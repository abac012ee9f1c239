/*
 * Plays the headless game to the end of a stage, or to a menu popup or a progress reset, and
 * checks which screens come on, what they say and what gets stored. A test builds a GameRun with
 * preferences that put the game just before the event, advances it frame by frame until a screen
 * is logged, then clicks buttons or queues keys. Two views of the screens are used: the log keeps
 * the order in which they came on, while the engine tells what is showing now. Input and timed
 * changes take effect only as frames are run, at 60 to the second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/ScreenLog.h"
#include "app/StateDump.h"
#include "platform/core/EngineFinders.h"
#include "platform/input/Input.h"
#include "platform/render/scene/ParticleBurst.h"
#include "screens/CutsceneUIController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/null/NullDeviceInfo.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "foundation/ApplicationManager.h"
#include "foundation/GameStateManager.h"
#include "services/SettingController.h"
#include "services/SoundManager.h"
#include "support/TestEnv.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// The real game, headless, on its own data, with stored values set before start-up.
struct GameRun {
    // Declared before the app because members are destroyed in reverse order: the app goes first,
    // while its data folder still exists.
    TempDir data;
    std::unique_ptr<GameApp> app;
    // The preferences are taken by value and moved on, so a caller can start several runs from one
    // list.
    GameRun(bool story, bool autoplay, std::vector<PrefSetting> prefs, std::string language = {}) {
        AppOptions o;
        o.language = std::move(language);
        o.headless = true;
        o.story = story;
        o.autoplay = autoplay;
        o.dataDir = data.Path().string();
        o.prefs = std::move(prefs);
        app = std::make_unique<GameApp>(o);
        // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
        // cannot be used in a constructor. A failed boot is recorded, but the test body still
        // runs.
        EXPECT_TRUE(app->Boot());
    }
    // Done in the destructor so that the app is also shut down when a failed ASSERT leaves the
    // test early.
    ~GameRun() { app->Shutdown(); }
    // Screen names in the order of the log's entries. A screen entered twice appears twice, which
    // lets the tests count and order them.
    std::vector<std::string> Log() const {
        std::vector<std::string> out;
        for (const ScreenLog::Entry& e : app->Screens()->Entries()) out.push_back(e.screen);
        return out;
    }
    // Looks at the whole history, so it stays true after the screen has closed; Shows answers for
    // the present moment.
    bool Logged(const std::string& screen) const {
        auto l = Log();
        return std::find(l.begin(), l.end(), screen) != l.end();
    }
    // Frames until the screen has come on (at most `limit`).
    bool Until(const std::string& screen, int limit) {
        // The log is checked before each step, so a screen already logged costs no frames, and the
        // run stops right after the frame that brought the screen on.
        for (int i = 0; i < limit && !Logged(screen); ++i) app->RunFrames(1);
        return Logged(screen);
    }
    bool Shows(const std::string& screen) {
        auto s = ScreenLog::ShownScreens(app->GetEngine());
        return std::find(s.begin(), s.end(), screen) != s.end();
    }
    bool Drawn(const std::string& prefix) {
        for (Label* l : app->GetEngine().FindObjectsOfType<Label>()) {
            std::string text = l->PlainText();
            std::replace(text.begin(), text.end(), '\n', ' ');  // as read, across its lines
            // rfind from position 0 can match only at the start, so this is a prefix test. Text
            // after the prefix is ignored: "Coins earned: 70" also satisfies "Coins earned: 7".
            if (text.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
    // Clicks the first interactable button of that name, then lets half a second pass so the
    // screens can change. If there is none it returns false and runs no frames.
    bool Press(const std::string& name) {
        for (Button* b : app->GetEngine().FindObjectsOfType<Button>())
            if (b->gameObject().Name() == name && b->IsInteractable()) {
                b->Click();
                app->RunFrames(30);
                return true;
            }
        return false;
    }
};

// Reads the current store at the moment of the call, so a value can be compared before and after
// frames are run.
int Pref(const char* key) { return PreferenceStore::Current().GetInt(key); }

}  // namespace

// Stage 1's end: its skin, then once per install the notice that its endless run is open, then
// the story of stage 2. Escape on the notice and the slides goes back, never pausing behind them.
TEST(StageEnd, TheFirstStageEndTellsOnceThatItsEndlessRunIsOpen) {
    GameRun run(true, true, {});
    // 8000 frames are about 133 s of play, the longest wait here, since this run starts without
    // stored progress.
    ASSERT_TRUE(run.Until("EndlessStageUnlockedOverlay", 8000)) << "stage 1 ends within its ten levels";
    EXPECT_EQ(Pref("isEndlessStageNotificationShown_2"), 1) << "stored under the stage now in play";
    EXPECT_TRUE(run.Drawn("Congratulations! You have unlocked endless mode for stage 1"));
    // This key carries the number of the finished stage, unlike the notice's key above, which ends
    // in the next stage's number.
    EXPECT_EQ(Pref("ENDLESS_MODE_STAGE_1"), 1);
    InputSystem& input = run.app->GetEngine().Input();
    // The key is only queued here; the frames run next are what deliver it to the screens.
    input.QueueKeyDown(KeyCode::Escape);
    run.app->RunFrames(2);
    EXPECT_FALSE(run.Shows("EndlessStageUnlockedOverlay")) << "Escape leads on from the notice";
    ASSERT_TRUE(run.Shows("CutscenePanel"));
    EXPECT_FALSE(run.Shows("PauseOverlay"));

    // Next, then Escape: back on the first slide, the play behind not paused.
    CutsceneUIController* c = run.app->GetEngine().FindObjectOfType<CutsceneUIController>();
    ASSERT_NE(c, nullptr);
    c->m_nextButton->Click();
    // Must hold before Escape is sent: if Next had not moved the slide, the index would be 0
    // anyway and the check after Escape would prove nothing.
    ASSERT_EQ(c->m_currentIndex, 1);
    input.QueueKeyDown(KeyCode::Escape);
    run.app->RunFrames(1);
    EXPECT_EQ(c->m_currentIndex, 0);
    EXPECT_FALSE(run.Shows("PauseOverlay"));
    // Checked apart from the overlay, since time could be stopped without the pause screen being
    // shown.
    EXPECT_GT(Time::TimeScale(), 0.f);

    // Up to 15 s for the bot to go through the slides; the loop ends as soon as the panel closes.
    for (int i = 0; i < 900 && run.Shows("CutscenePanel"); ++i) run.app->RunFrames(1);
    EXPECT_FALSE(run.Shows("CutscenePanel"));
    const auto log = run.Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "EndlessStageUnlockedOverlay"), 1);
    const auto notice = std::find(log.begin(), log.end(), "EndlessStageUnlockedOverlay");
    // If the skin screen was not logged, find gives end(), which is not before the notice, so its
    // absence fails here too.
    EXPECT_LT(std::find(log.begin(), log.end(), "SkinUnlockedOverlay"), notice);
    EXPECT_LT(notice, std::find(log.begin(), log.end(), "CutscenePanel"));
}

TEST(StageEnd, AFinishedStageShowsItsSkinsThenTellsTheNextStagesStoryThenThePlayGoesOn) {
    // The endless notice of stage 2 was already shown: it does not come again.
    GameRun run(true, true, {{"STAGE_INDEX", 2}, {"LEVEL_INDEX", 10}, {"isEndlessStageNotificationShown_3", 1}});
    ASSERT_TRUE(run.Until("SkinUnlockedOverlay", 3000)) << "stage 2 ends within 50 s of play";
    // Escape on the skin notice is its button, not a pause behind it.
    run.app->GetEngine().Input().QueueKeyDown(KeyCode::Escape);
    run.app->RunFrames(2);
    EXPECT_FALSE(run.Shows("PauseOverlay"));
    ASSERT_TRUE(run.Until("CutscenePanel", 120));
    // The whole log is compared, so an extra screen fails the test as well. This is what shows
    // that the endless notice was left out and that Escape brought up no pause.
    EXPECT_EQ(run.Log(), (std::vector<std::string>{"GameplayTopBar", "StageCompleteOverlay", "SkinUnlockedOverlay",
                                                   "CutscenePanel"}));
    EXPECT_EQ(Pref("STAGE_INDEX"), 3);
    EXPECT_TRUE(run.Drawn("Smoke on the wind!")) << "the cutscene after stage 2 tells of the fire";
    SoundManager* sound = GameStateManager::SoundManager();
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->IsLooping("AMBIENT_SOUND_FOREST")) << "the story is told without the forest's sounds";
    // The bot reads each slide and leads on; stage 3 is played behind the closed panel.
    for (int i = 0; i < 600 && run.Shows("CutscenePanel"); ++i) run.app->RunFrames(1);
    EXPECT_FALSE(run.Shows("CutscenePanel"));
    EXPECT_TRUE(sound->IsLooping("AMBIENT_SOUND_FOREST")) << "and heard again after it";
    // Taken after the story has closed, so the 25 s that follow must raise the level by play in
    // stage 3 itself.
    const int level = Pref("LEVEL_INDEX");
    run.app->RunFrames(1500);
    EXPECT_GT(Pref("LEVEL_INDEX"), level) << "the gecko plays on in stage 3";
}

// The stage-complete screen comes first: what the stage gave (the bugs the bot ate on it, their
// coins, the shields left) and the next stage's name; the gecko waits behind it until its button.
TEST(StageEnd, TheStageCompleteScreenTellsWhatTheStageGaveAndWhatComesNext) {
    GameRun run(true, true, {{"STAGE_INDEX", 2}, {"LEVEL_INDEX", 10}, {"REMAINING_LIFE", 3}});
    ASSERT_TRUE(run.Until("StageCompleteOverlay", 3000));
    run.app->RunFrames(1);
    const nlohmann::ordered_json dump = CollectState(*run.app);
    // Each bugsPaid entry is one eaten bug with the coins it paid, so the list's size and the sum
    // of its payments are the two figures the screen has to show.
    int coins = 0;
    for (const auto& b : dump["bugsPaid"]) coins += b["paid"].get<int>();
    ASSERT_GT(dump["bugsPaid"].size(), 0u) << "the bot ate bugs on the way";
    EXPECT_TRUE(run.Drawn("Stage 2 cleared, well done!"));
    EXPECT_TRUE(run.Drawn("Bugs eaten: " + std::to_string(dump["bugsPaid"].size())));
    EXPECT_TRUE(run.Drawn("Coins earned: " + std::to_string(coins)));
    // Compared with the stored count as it is now, not with the 3 the run began with, because hits
    // on the way may have used some up.
    EXPECT_TRUE(run.Drawn("Shields left: " + std::to_string(Pref("REMAINING_LIFE"))));
    EXPECT_TRUE(run.Drawn("The Burnt Clearing")) << "stage 3's name";
    EXPECT_FALSE(run.Logged("SkinUnlockedOverlay")) << "the notices wait for its button";
    ApplicationManager* app = GameStateManager::ApplicationManager();
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->IsUIPanelOpened()) << "its taps are not the gecko's";
    // The upgrades open over it and give it back (quickly: the bot leads on after reading it).
    auto click = [&run](const std::string& name) {
        for (Button* b : run.app->GetEngine().FindObjectsOfType<Button>())
            if (b->gameObject().Name() == name && b->IsInteractable()) {
                b->Click();
                // 14 frames instead of the 30 that Press runs, to finish both clicks before the
                // bot presses the button itself.
                run.app->RunFrames(14);
                return true;
            }
        return false;
    };
    ASSERT_TRUE(click("UpgradesButton"));
    EXPECT_TRUE(run.Shows("UpgradesOverlay"));
    ASSERT_TRUE(click("CloseButton"));
    EXPECT_FALSE(run.Shows("UpgradesOverlay"));
    EXPECT_TRUE(run.Shows("StageCompleteOverlay"));
    // Closing the upgrades must not clear the flag while the stage screen is still up, or taps
    // would reach the gecko behind it.
    EXPECT_TRUE(app->IsUIPanelOpened()) << "still its own taps";
    ASSERT_TRUE(run.Press("NextStageButton"));
    EXPECT_FALSE(run.Shows("StageCompleteOverlay"));
    EXPECT_TRUE(run.Shows("SkinUnlockedOverlay")) << "stage 2's skin comes next";
    EXPECT_EQ(Pref("STAGE_INDEX"), 3);
}

// The last stage's screen names the journey's end, in French too.
TEST(StageEnd, TheLastStagesScreenNamesTheEndOfTheJourney) {
    GameRun run(true, true, {{"STAGE_INDEX", 4}, {"LEVEL_INDEX", 10}}, "French");
    ASSERT_TRUE(run.Until("StageCompleteOverlay", 4000));
    run.app->RunFrames(1);
    EXPECT_TRUE(run.Drawn("La fin du voyage"));
    EXPECT_TRUE(run.Drawn("Étape 4 franchie"));
    // The journey's end is named on the stage-complete screen, before the game-complete screen has
    // come on.
    EXPECT_FALSE(run.Logged("GameCompleteOverlay"));
}

// The game-complete screen celebrates: stars burst out of it and it adds up the story (the
// stages before this run had 40 bugs and 700 coins; the bot ate the rest on stage 4).
TEST(StageEnd, TheLastStageEndsWithTheEndingThenTheGameCompleteScreen) {
    GameRun run(true, true, {{"STAGE_INDEX", 4}, {"LEVEL_INDEX", 10}, {"STORY_BUGS_EATEN", 40}, {"STORY_COINS_EARNED", 700}});
    ASSERT_TRUE(run.Until("GameCompleteOverlay", 4000));
    {
        const nlohmann::ordered_json dump = CollectState(*run.app);
        int coins = 0;
        for (const auto& b : dump["bugsPaid"]) coins += b["paid"].get<int>();
        EXPECT_TRUE(run.Drawn("4 stages crossed"));
        // Stored total plus this run's bugs: with 5 eaten here, the screen has to read "Bugs
        // eaten: 45".
        EXPECT_TRUE(run.Drawn("Bugs eaten: " + std::to_string(40 + dump["bugsPaid"].size())));
        EXPECT_TRUE(run.Drawn("Coins earned: " + std::to_string(700 + coins)));
        EXPECT_TRUE(run.Drawn("Skins unlocked: "));
        const ParticleBurst* stars = run.app->GetEngine().FindObjectOfType<ParticleBurst>();
        int flying = 0;
        // Summed over all bursts found. The test runs no frame between the screen coming on and
        // this count, so the stars are counted at that point.
        for (ParticleBurst* b : run.app->GetEngine().FindObjectsOfType<ParticleBurst>()) flying += b->FlyingCount();
        EXPECT_NE(stars, nullptr);
        EXPECT_EQ(flying, 24) << "two stars on each of the twelve rays";
    }
    const auto log = run.Log();
    const auto cutscene = std::find(log.begin(), log.end(), "CutscenePanel");
    const auto done = std::find(log.begin(), log.end(), "GameCompleteOverlay");
    ASSERT_NE(cutscene, log.end());
    EXPECT_LT(cutscene, done) << "the ending comes before the game-complete screen";
    EXPECT_EQ(Pref("GAME_COMPLETE"), 1);
    const nlohmann::ordered_json dump = CollectState(*run.app);
    EXPECT_EQ(dump["stage"], 4) << "the last stage, not one past it";
    EXPECT_EQ(dump["gameComplete"], true);
    // Its button starts the story over, totals included.
    ASSERT_TRUE(run.Press("GameCompleteButton"));
    EXPECT_EQ(Pref("STORY_BUGS_EATEN"), 0);
    EXPECT_EQ(Pref("STORY_COINS_EARNED"), 0);
}

TEST(StageEnd, AStartUpPopupOnTheMenuLeadsIntoTheStoryWhenClosed) {
    // Shared by the two runs below. Each run sits in its own block, so the first game is shut down
    // before the second boots with the same values in a fresh folder.
    const std::vector<PrefSetting> due = {{"NUMBER_OF_LAUNCH", 5}, {"LAST_LAUNCH", std::string("2026-01-01")},
                                          {"NUMBER_OF_BOOT", 9}, {"IS_FIRST_CUTSCENE_PLAYED", 1}};
    {
        GameRun run(false, false, due);
        run.app->RunFrames(20);
        ASSERT_TRUE(run.Shows("CTAPopup"));
        // The boot count was stored as 9, so 0 shows that it has been started over by the time the
        // popup is up.
        EXPECT_EQ(Pref("NUMBER_OF_BOOT"), 0);
        EXPECT_TRUE(run.Drawn("Gecko Run is free")) << "the first popup in turn, the donation";
        // The play button waits for the popup.
        ASSERT_TRUE(run.Press("PlayButton"));
        // Press did find and click the play button, yet 30 frames later the menu is still the
        // active scene.
        EXPECT_EQ(run.app->GetEngine().ActiveScene().Name(), "Main_Game_Menu_Screen");
        ASSERT_TRUE(run.Press("CTACloseButton"));
        EXPECT_EQ(run.app->GetEngine().ActiveScene().Name(), "GameplayScene");
    }
    {
        GameRun run(false, false, due);
        run.app->RunFrames(20);
        // The second way out of the popup: its own button opens a link and also leads into the
        // story, without the close button.
        ASSERT_TRUE(run.Press("CTAPopupButton"));
        EXPECT_EQ(run.app->GetEngine().ActiveScene().Name(), "GameplayScene");
        // The cast is unchecked and relies on the headless run having NullDeviceInfo as its
        // current device, which records links instead of opening them.
        const auto& links = static_cast<const NullDeviceInfo&>(DeviceInfo::Current()).OpenedLinks();
        // Has to stop the test when the list is empty, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(links.empty());
        EXPECT_EQ(links.back(), "https://geckorun.example/support") << "the first popup in turn, the donation page";
    }
}

TEST(StageEnd, ResettingAllProgressEndsThePromptsRests) {
    // All four values start at 1, so a 0 afterwards can only come from the reset, and the
    // remaining 1 shows a value it left alone.
    GameRun run(false, false, {{"FEEDBACK_ON_RATING_ROTATION_DAYS", 1}, {"FEEDBACK_RATING_ROTATION_DAYS", 1},
                           {"FEEDBACK_ON_REVIEW_ROTATION_DAYS", 1}, {"FEEDBACK_NUMBER_OF_ROUNDS", 1}});
    run.app->RunFrames(5);
    // Passing true includes inactive objects, so the controller is found without opening the
    // settings screen.
    SettingController* settings = run.app->GetEngine().FindObjectOfType<SettingController>(true);
    ASSERT_NE(settings, nullptr);
    settings->ResetAllProgress();
    EXPECT_EQ(Pref("FEEDBACK_ON_RATING_ROTATION_DAYS"), 0);
    EXPECT_EQ(Pref("FEEDBACK_RATING_ROTATION_DAYS"), 0);
    EXPECT_EQ(Pref("FEEDBACK_ON_REVIEW_ROTATION_DAYS"), 0);
    EXPECT_EQ(Pref("FEEDBACK_NUMBER_OF_ROUNDS"), 1) << "the counters stay";
}
