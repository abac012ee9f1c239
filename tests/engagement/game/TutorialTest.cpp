/*
 * Exercises the tutorial popups from the choice of a level to the hiding of its panel. A test
 * first asks the manager to display a level, then has the controller fill in and show the content,
 * and steps frames to let slides finish. The fixture builds the controller, its panels and the
 * tutorial texts by hand on stage 1, and all of them share the managers reached through
 * GameStateManager. Events are observed through a small counting listener.
 */
#include <gtest/gtest.h>

#include "endless/EndlessModeStageManager.h"
#include "engagement/TutoPopupController.h"
#include "foundation/GameEventListeners.h"
#include "foundation/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "progression/UpgradeManager.h"
#include "services/AnalyticsManager.h"
#include "story/LevelController.h"
#include "support/game/GameTestEnv.h"

namespace gecko {
namespace {

// Counts the raises of a channel.
struct Count : IGameEventListener<Void> {
    // Refers to a counter in the test body, which must outlive the listener.
    int& n;
    explicit Count(int& c) : n(c) {}
    void OnEventRaised(Void) override { ++n; }
};

// A controller with six bare panels (each with a label) and the power-charge box.
struct Tutorials : ::testing::Test {
    // Declared first, so the engine exists before the pointers below are filled in and is
    // destroyed after the other members.
    test::GameTestEnv env;
    TutoPopupController* tc = nullptr;
    TutoPopupManager* manager = nullptr;
    LevelController* level = nullptr;
    int topBarHidden = 0;

    GameObject& Obj(const char* name, GameObject* parent = nullptr) {
        return env.engine.CreateObject(name, parent ? &parent->transform() : nullptr);
    }
    void SetUp() override {
        level = &Obj("Level").AddComponent<LevelController>();
        // The stage matters: the tests below expect nothing to be announced for level 2 while the
        // stage is 2.
        level->SetCurrentStage(1);
        tc = &Obj("Tutorials").AddComponent<TutoPopupController>();
        // Holds the addresses of the controller's references, so that the assignment in the loop
        // writes into the controller itself.
        Ref<GameObject>* panels[] = {&tc->m_tapToMoveTutoUI, &tc->m_timeYourMovementTutoUI, &tc->m_tapToChargeTutoUI,
                                     &tc->m_choosingDirectionTutoUI, &tc->m_tapToLandOnBugTutoUI, &tc->m_buyUpgradeTutoUI};
        for (Ref<GameObject>* p : panels) {
            GameObject& panel = Obj("Panel");
            Obj("Text", &panel).AddComponent<Label>();
            // Panels start switched off, so an active one later on was switched on by the code
            // under test.
            panel.SetActive(false);
            *p = &panel;
        }
        tc->m_powerChargeBox = &Obj("PowerChargeBox");
        // The outline is a child found by name, and it also starts off so that the level three
        // test can see it come on.
        Obj(TutoPopupController::OUTLINE, tc->m_powerChargeBox.Get()).SetActive(false);
        // Only counts the calls. It captures the fixture, so it must not be called after the
        // fixture is gone.
        tc->m_disableAllTopUI = [this] { ++topBarHidden; };
        manager = GameStateManager::TutoPopupManager();
        manager->m_tutoVersion = "v1";
        // Emptied first, so levels 1 to 6 are the only ones with content and level 7 has none.
        manager->m_tutoContents.clear();
        for (int l = 1; l <= 6; ++l) manager->m_tutoContents.push_back({l, "T", "TUTO text " + std::to_string(l)});
    }
    // Levels count from 1 and the list from 0. Level 0 would turn into a huge index, so callers
    // pass 1 or more.
    GameObject& Panel(int level) { return *tc->Panels()[static_cast<size_t>(level - 1)]; }
};

TEST_F(Tutorials, LevelOneTopsThePowerChargesUpHidesTheTopBarAndReportsTheStep) {
    UpgradeManager* u = GameStateManager::UpgradeManager();
    // Starting at 1 shows the increase to 3, while the 5 set near the end must stay 5 rather than
    // become 7.
    u->m_remainingPowerCharge.Set(1);
    manager->DisplayTutoByLevel(1);
    tc->InitContent();
    EXPECT_EQ(u->GetRemainingPowerCharge(), 3) << "two added";
    EXPECT_EQ(topBarHidden, 1);
    EXPECT_TRUE(Panel(1).ActiveSelf());
    const AnalyticsManager::Event* e = GameStateManager::AnalyticsManager()->LastEvent("FTUE");
    ASSERT_NE(e, nullptr);
    // Vectors compare in order, so the parameters must be sent in this sequence. The description
    // is the content text with its spaces replaced: "TUTO text 1" becomes "TUTO_text_1".
    const std::vector<std::pair<std::string, std::string>> expected{
        {"ftue_version", "v1"}, {"ftue_step", "1"}, {"ftue_step_description", "TUTO_text_1"}};
    std::vector<std::pair<std::string, std::string>> sent;
    for (const EventParameter& p : e->parameters) sent.emplace_back(p.name, p.ValueText());
    EXPECT_EQ(sent, expected);
    u->m_remainingPowerCharge.Set(5);
    tc->IncreaseRemainingLife();
    EXPECT_EQ(u->GetRemainingPowerCharge(), 5) << "never taken down";
}

TEST_F(Tutorials, LevelThreeSlidesInWithItsOutlineAndTheHidesUndoIt) {
    manager->DisplayTutoByLevel(3);
    tc->InitContent();
    EXPECT_TRUE(Panel(3).ActiveSelf());
    // Read before any frame has run, so the panel is still at the start of its slide.
    EXPECT_EQ(Panel(3).transform().LocalPosition().x, TutoPopupController::OFF_SCREEN_X) << "starts off to the right";
    env.Frames(30);
    EXPECT_EQ(Panel(3).transform().LocalPosition().x, 0.f) << "and rests where it stood";
    EXPECT_TRUE(tc->m_powerChargeBox->transform().Find("Outline")->gameObject().ActiveSelf());
    tc->HideTutoByLevel(3);
    // The outline goes off at once, with no frame in between, whereas the panel needs frames to
    // slide out before it is switched off.
    EXPECT_FALSE(tc->m_powerChargeBox->transform().Find("Outline")->gameObject().ActiveSelf());
    env.Frames(30);
    EXPECT_FALSE(Panel(3).ActiveSelf()) << "slid out, then off";
}

TEST_F(Tutorials, LevelFourClosesOnlyThroughItsOwnHide) {
    manager->DisplayTutoByLevel(4);
    tc->InitContent();
    env.Frames(30);
    tc->HideTutoByLevel(4);
    // Frames run here too, so that a slide started by the general hide would have time to finish
    // and fail the check.
    env.Frames(30);
    EXPECT_TRUE(Panel(4).ActiveSelf());
    tc->HideChooseDirectionTuto();
    env.Frames(30);
    EXPECT_FALSE(Panel(4).ActiveSelf());
}

TEST_F(Tutorials, NothingShowsInEndlessModeOnOtherStagesWithoutContentOrWithItsFlag) {
    // Each case sets up one reason for showing nothing, and takes back the previous one where it
    // would get in the way.
    GameStateManager::EndlessModeStageManager()->m_isEndlessModeEnabled = true;
    manager->DisplayTutoByLevel(2);
    tc->InitContent();
    EXPECT_FALSE(Panel(2).ActiveSelf()) << "endless";
    GameStateManager::EndlessModeStageManager()->m_isEndlessModeEnabled = false;
    EXPECT_EQ(GameStateManager::AnalyticsManager()->CountEvents("FTUE"), 0);

    int announced = 0;
    GameEvent shown;
    manager->m_onDisplayTutoPopup = &shown;
    Count count(announced);
    shown.RegisterListener(&count);
    // Index 4 is the fifth entry, level 5. Level 7 never had one, and level 2 still has its
    // content but is asked for on stage 2.
    manager->m_tutoContents.erase(manager->m_tutoContents.begin() + 4);  // no level 5
    manager->DisplayTutoByLevel(5);
    manager->DisplayTutoByLevel(7);
    level->SetCurrentStage(2);
    manager->DisplayTutoByLevel(2);
    EXPECT_EQ(announced, 0);
    // The listener is declared after the event and so is destroyed before it; taking it off here
    // keeps the event from holding a dangling pointer.
    shown.UnregisterListener(&count);

    // Back on stage 1, with endless mode off and the content for level 2 present, the stored flag
    // is the only obstacle left.
    level->SetCurrentStage(1);
    tc->m_timeYourMovementTuto.Set(true);
    manager->DisplayTutoByLevel(2);
    tc->InitContent();
    EXPECT_FALSE(Panel(2).ActiveSelf()) << "its stored flag";
}

TEST_F(Tutorials, OnlyLevelSevenOfStageOneEndsTheTutorial) {
    int completed = 0;
    GameEvent done;
    manager->m_onFTUECompleted = &done;
    Count count(completed);
    done.RegisterListener(&count);
    // The first pair has the wrong level, the second the wrong stage, and the third meets both
    // conditions. If either condition were ignored, the count would be 2.
    for (auto [stage, lvl] : {std::pair{1, 6}, std::pair{2, 7}, std::pair{1, 7}}) {
        level->SetCurrentStage(stage);
        level->SetCurrentLevel(lvl);
        manager->EndFTUE();
    }
    EXPECT_EQ(completed, 1);
    done.UnregisterListener(&count);
    tc->HideTutoByLevel(6);
    EXPECT_TRUE(tc->m_tutoCompleted.Get());
}

}  // namespace
}  // namespace gecko
