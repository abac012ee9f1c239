/*
 * Drives the screen controllers against scene objects made in a test engine, and reads the outcome
 * back from those objects: play counts, active flags, colours, alpha and child counts. The fixture
 * builds one controller with five separate sequences, and the tests then assign the overlays,
 * boxes or icons of their case straight to its members. Most results can be read right after the
 * call. The flying heart needs frames to pass, because the controller first has to start listening
 * and the copy then moves over time.
 */
#include <gtest/gtest.h>

#include "endless/EndlessModeStageManager.h"
#include "foundation/GameStateManager.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "progression/UpgradeManager.h"
#include "screens/SubMenuUIController.h"
#include "screens/UIController.h"
#include "support/game/GameTestEnv.h"

namespace gecko {
namespace {

// A UIController with each sequence a separate, empty one, so a test reads which one played.
struct Screens : ::testing::Test {
    test::GameTestEnv env;
    UIController* ui = nullptr;

    // A null parent makes a root object. The engine hands back a reference to what it creates, so
    // the tests keep plain pointers and delete nothing.
    GameObject* Obj(const char* name, GameObject* parent = nullptr) {
        return &env.engine.CreateObject(name, parent ? &parent->transform() : nullptr);
    }
    // The sequences all sit on the controller's own object, so a test tells them apart by the
    // member that refers to them and not by looking up the component.
    FeedbackSequence* Seq() { return &ui->gameObject().AddComponent<FeedbackSequence>(); }
    // An overlay whose first child (its content) is on or off.
    GameObject* Overlay(const char* name, bool contentShown) {
        // Only the child is switched and the overlay object itself is left as created, so the two
        // cases of a result screen differ in nothing but this child.
        GameObject* o = Obj(name);
        Obj("Content", o)->SetActive(contentShown);
        return o;
    }

    // gtest calls this before each test, and the first test also calls it once per case. It
    // therefore puts a new controller in ui and does not rely on the old one's state.
    void SetUp() override {
        ui = &Obj("UIController")->AddComponent<UIController>();
        ui->m_showUpgradeFeedback = Seq();
        ui->m_hideUpgradeFeedback = Seq();
        ui->m_showLevelFailInFailedScreenFeedback = Seq();
        ui->m_hideUpgradeInFailedScreenFeedback = Seq();
        ui->m_hideUpgradeInStageCompleteFeedback = Seq();
    }
};

// Each case shows and hides the overlay once, then compares the play counts of all five sequences
// with the one pair expected for the screen underneath.
TEST_F(Screens, TheUpgradeOverlayPicksItsSequencesByTheResultScreenUnderIt) {
    struct Case {
        const char* from;
        bool levelFail, stageComplete;
        // Pointers to members, not to sequences, because the controller they are applied to is
        // only made inside the loop.
        Ref<FeedbackSequence> UIController::*show;
        Ref<FeedbackSequence> UIController::*hide;
    } cases[] = {
        {"play", false, false, &UIController::m_showUpgradeFeedback, &UIController::m_hideUpgradeFeedback},
        {"level fail", true, false, &UIController::m_showLevelFailInFailedScreenFeedback,
         &UIController::m_hideUpgradeInFailedScreenFeedback},
        // From the stage-complete screen only the hide sequence differs.
        {"stage complete", false, true, &UIController::m_showUpgradeFeedback,
         &UIController::m_hideUpgradeInStageCompleteFeedback},
    };
    for (const Case& c : cases) {
        // A new controller starts with counts of zero. Without it the plain show sequence would
        // stand at 2 in the third case, having played in the first as well.
        SetUp();
        ui->m_levelFailOverlay = Overlay("LevelFail", c.levelFail);
        ui->m_stageCompleteOverlay = Overlay("StageComplete", c.stageComplete);
        ui->ShowUpgradeOverlay();
        ui->HideUpgradeOverlay();
        // The sequences that should stay silent are checked too, so playing an extra one fails.
        // From the level-fail screen the counts have to read 0, 0, 1, 1, 0.
        for (auto member : {&UIController::m_showUpgradeFeedback, &UIController::m_hideUpgradeFeedback,
                            &UIController::m_showLevelFailInFailedScreenFeedback,
                            &UIController::m_hideUpgradeInFailedScreenFeedback,
                            &UIController::m_hideUpgradeInStageCompleteFeedback})
            EXPECT_EQ((ui->*member)->TimesPlayed(), (member == c.show || member == c.hide) ? 1 : 0) << c.from;
    }
}

TEST_F(Screens, AfterTheTutorialsTheBoxesHiddenForThemStayAsTheyAre) {
    GameObject* boxes[] = {Obj("LevelInfo"), Obj("Energy"), Obj("BuyUpgrade"), Obj("PowerCharge"), Obj("Life")};
    ui->m_LevelInfoBox = boxes[0];
    ui->m_EnergyBox = boxes[1];
    ui->m_BuyUpgradeButtonBox = boxes[2];
    ui->m_PowerChargeBox = boxes[3];
    ui->m_LifeBox = boxes[4];
    // All five boxes go off first, so a box found on further down was switched on by the second
    // call.
    ui->DisableAllTopUIForFTUE();
    for (GameObject* b : boxes) EXPECT_FALSE(b->ActiveSelf()) << b->Name();
    ui->ActivateAllTopUIForFTUE();
    // Same order as boxes: the level info and life boxes stay hidden, and the three between them
    // return.
    const bool expected[] = {false, true, true, true, false};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(boxes[i]->ActiveSelf(), expected[i]) << boxes[i]->Name();
}

TEST_F(Screens, EndlessModeWithoutNetworkSwitchesTheContainersButNotTheBar) {
    GameObject* bar = Obj("EndlessBar");
    GameObject* endlessInfo = Obj("EndlessInfo");
    GameObject* endlessShield = Obj("EndlessShield");
    GameObject* storyInfo = Obj("StoryInfo");
    GameObject* storyShield = Obj("StoryShield");
    ui->m_endlessModeUI = bar;
    ui->m_levelInfoContainerEndlessMode = endlessInfo;
    ui->m_shieldContainerEndlessMode = endlessShield;
    ui->m_levelInfoContainerNormalMode = storyInfo;
    ui->m_shieldContainerNormalMode = storyShield;
    // The bar starts off, so the check after the next call shows that passing false did not switch
    // it on.
    bar->SetActive(false);
    // The argument decides about the bar alone. The endless containers come on and the story ones
    // go off even when it is false.
    ui->EnableAllEndlessModeUI(false);
    EXPECT_FALSE(bar->ActiveSelf());
    EXPECT_TRUE(endlessInfo->ActiveSelf() && endlessShield->ActiveSelf());
    EXPECT_FALSE(storyInfo->ActiveSelf() || storyShield->ActiveSelf());
    ui->EnableAllEndlessModeUI(true);
    EXPECT_TRUE(bar->ActiveSelf());
    // The way back has no argument: it hides the bar with the endless containers and brings the
    // story ones back.
    ui->DisableAllEndlessModeUI();
    EXPECT_FALSE(bar->ActiveSelf() || endlessInfo->ActiveSelf() || endlessShield->ActiveSelf());
    EXPECT_TRUE(storyInfo->ActiveSelf() && storyShield->ActiveSelf());
    // ShowUI does nothing at all without a top bar; the parts it would switch are missing too.
    ui->ShowUI();
    ui->HideUI();
}

TEST_F(Screens, TabsShowOnePageAndAnIndexPastTheLastShowsNone) {
    GameObject* buttons = Obj("Buttons");
    GameObject* pages = Obj("Pages");
    for (int i = 0; i < 3; ++i) {
        Obj("Tab", buttons)->AddComponent<Image>();
        Obj("Page", pages)->AddComponent<CanvasGroup>();
    }
    SubMenuUIController& tabs = Obj("Tabs")->AddComponent<SubMenuUIController>();
    tabs.m_tabsButtonsContainer = buttons;
    tabs.m_tabsContainer = pages;
    tabs.m_selectedTabColor = Color{1.f, 0.f, 0.f, 1.f};
    tabs.m_defaultTabColor = Color{0.f, 0.f, 1.f, 1.f};
    // Pages and tabs are found by child position, so the order in which the loop above created
    // them is their tab index.
    auto page = [&](int i) { return pages->transform().Children()[i]->gameObject().GetComponent<CanvasGroup>(); };
    auto tab = [&](int i) { return buttons->transform().Children()[i]->gameObject().GetComponent<Image>(); };
    // Goes forwards and backwards through the valid tabs before trying one index past the end and
    // one below zero, so the last two calls have an open page to close.
    for (int open : {1, 0, 2, 3, -1}) {
        tabs.OpenTab(open);
        EXPECT_EQ(tabs.OpenedTab(), open >= 0 && open < 3 ? open : -1) << open;
        for (int i = 0; i < 3; ++i) {
            // For 3 and -1 no i matches, so all pages must be hidden and all tabs back in the
            // default look.
            const bool shown = i == open;
            EXPECT_EQ(page(i)->alpha, shown ? 1.f : 0.f) << open << "/" << i;
            EXPECT_EQ(page(i)->blocksRaycasts, shown) << open << "/" << i;
            EXPECT_EQ(tab(i)->color, shown ? tabs.m_selectedTabColor : tabs.m_defaultTabColor) << open << "/" << i;
            EXPECT_EQ(tab(i)->sprite, shown ? "ui_tab_on" : "ui_tab_off") << open << "/" << i;
        }
    }
}

TEST_F(Screens, ALostLifeSendsAHeartUpToThePowerChargeBoxAndClearsIt) {
    GameObject* bar = Obj("Bar");
    GameObject* heart = Obj("Heart", bar);
    // Heart and box share a parent, so their local positions compare directly: the box is 600 to
    // the right and 130 lower.
    heart->transform().SetLocalPosition({-300.f, 0.f, 0.f});
    GameObject* box = Obj("PowerChargeBox", bar);
    box->transform().SetLocalPosition({300.f, -130.f, 0.f});
    ui->m_heartIcon = heart;
    ui->m_PowerChargeBox = box;
    env.Frames(1);  // the controller listens from its first frame on
    UpgradeManager* up = GameStateManager::UpgradeManager();
    // The loss goes through the upgrade manager and not through ui, so a copy appears only if the
    // controller is listening to it.
    up->UpdateRemainingLife(-1);
    env.Frames(1);
    // The heart and the box make two children, and the copy is the third.
    ASSERT_EQ(bar->transform().Children().size(), 3u) << "a copy of the heart";
    // A Ref can be tested for whether its object still exists, which the checks during the flight
    // do before they read the position.
    Ref<GameObject> flying(&bar->transform().Children().back()->gameObject());
    env.Frames(6);  // 0.1 s of the 0.15 s drift: up and sideways
    ASSERT_TRUE(flying);
    EXPECT_GT(flying->transform().LocalPosition().y, 0.f);
    // A height below zero shows that the copy has turned from its upward drift towards the box at
    // -130.
    env.Frames(18);  // on its way to the box's height (0.4 s)
    ASSERT_TRUE(flying);
    EXPECT_LT(flying->transform().LocalPosition().y, 0.f);
    env.Frames(30);
    EXPECT_EQ(bar->transform().Children().size(), 2u) << "the copy is gone once it arrived";
    EXPECT_TRUE(heart->ActiveSelf());
}

}  // namespace
}  // namespace gecko
