/*
 * Checks the controller that writes stage, level and shield counts into labels, without building a
 * bar or drawing anything. The fixture wires a controller to bare labels filled with placeholder
 * texts, so a test can tell a label that was written from one that was left alone. Refreshes come
 * either from a direct UpdateGameplayUI call or from raising the levels manager's channel, which
 * works only once the controller has run a frame and while it is enabled. The last test follows
 * the button that ends the game back to the menu.
 */
#include <gtest/gtest.h>

#include "endless/EndlessModeStageManager.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Label.h"
#include "progression/UpgradeManager.h"
#include "screens/GameplayUIController.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "support/game/GameTestEnv.h"

namespace gecko {
namespace {

struct GameplayUI : ::testing::Test {
    test::GameTestEnv env;
    LevelController* level = nullptr;
    GameplayUIController* ui = nullptr;
    // The labels belong to objects in the engine; these are plain pointers and must not be deleted
    // here.
    Label *stage = nullptr, *levelText = nullptr, *shields = nullptr, *endlessStage = nullptr, *endlessShields = nullptr;

    Label* NewLabel(const char* name, const char* text) {
        Label& l = env.engine.CreateObject(name).AddComponent<Label>();
        l.text = text;
        return &l;
    }

    void SetUp() override {
        GameObject& lcObj = env.engine.CreateObject("LevelController");
        level = &lcObj.AddComponent<LevelController>();
        level->m_isLevelEditor = true;  // keeps its first frame from loading a stage
        GameStateManager::LevelsManager()->SetNumberOfLevels(10);
        level->SetCurrentStage(2);
        level->SetCurrentLevel(3);
        UpgradeManager* up = GameStateManager::UpgradeManager();
        up->UpdateRemainingLife(2 - up->GetRemainingLife());

        stage = NewLabel("Stage", "-");
        levelText = NewLabel("Level", "-");
        shields = NewLabel("Shields", "-");
        // Different from the "-" of the story labels, and not a text the controller would write,
        // so any write to an endless label shows.
        endlessStage = NewLabel("EndlessStage", "untouched");
        endlessShields = NewLabel("EndlessShields", "untouched");
        ui = &env.engine.CreateObject("GameplayUI").AddComponent<GameplayUIController>();
        // The references are set after the component is added but before any frame runs, so the
        // controller's first refresh already finds them.
        ui->m_levelController = level;
        ui->m_currentStageText = stage;
        ui->m_currentLevelText = levelText;
        ui->m_numberOfShieldsText = shields;
        ui->m_endlessModeStageText = endlessStage;
        ui->m_endlessModeNumberOfShieldsText = endlessShields;
    }
};

TEST_F(GameplayUI, StoryTopBarReadsStageLevelOfLevelsAndShields) {
    ui->UpdateGameplayUI();
    EXPECT_EQ(stage->text, "Stage 2");
    EXPECT_EQ(levelText->text, "Level 3 of 10");
    EXPECT_EQ(shields->text, "2");
    EXPECT_EQ(endlessStage->text, "untouched") << "story mode leaves the endless labels alone";
    EXPECT_EQ(endlessShields->text, "untouched");
}

TEST_F(GameplayUI, RaisingTheGameplayUIChannelRefreshesTheBar) {
    // Gives the controller its first frame, so that it is listening before the channel is raised.
    env.Frames(1);
    level->SetCurrentLevel(4);
    GameStateManager::UpgradeManager()->UpdateRemainingLife(-1);
    GameStateManager::LevelsManager()->m_onGameplayUIUpdated->Raise();
    EXPECT_EQ(levelText->text, "Level 4 of 10");
    EXPECT_EQ(shields->text, "1");

    // A disabled controller no longer listens.
    ui->SetEnabled(false);
    level->SetCurrentStage(3);
    GameStateManager::LevelsManager()->m_onGameplayUIUpdated->Raise();
    // The stage is now 3, but the label keeps the text of the last refresh, which shows that the
    // raise did not reach the controller.
    EXPECT_EQ(stage->text, "Stage 2");
}

TEST_F(GameplayUI, EndlessModeAlsoWritesTheEndlessLabels) {
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    esm->m_currentStageIndex = 2;
    esm->EnableEndlessMode();
    ui->UpdateGameplayUI();
    // The labels keep what was written, so the mode can be switched off before the checks and does
    // not stay on if one of them fails.
    esm->DisableEndlessMode();
    EXPECT_EQ(endlessStage->text, "Stage 3") << "the endless stage counts from 1";
    EXPECT_EQ(endlessShields->text, "2");
    EXPECT_EQ(stage->text, "Stage 2");
}

TEST_F(GameplayUI, MissingLabelsAndLevelControllerAreSurvived) {
    // Only one label is removed: the stage must still be filled in, so a missing label skips its
    // own text and not the whole refresh.
    ui->m_currentLevelText.Reset();
    ui->UpdateGameplayUI();
    EXPECT_EQ(stage->text, "Stage 2");
    EXPECT_EQ(levelText->text, "-");

    LogCapture cap;
    ui->m_levelController.Reset();
    // Clearing the reference alone would leave a level controller in the scene. Destroying its
    // object and running a frame makes sure there is none left to use.
    env.engine.Destroy(&level->gameObject());
    env.Frames(1);
    // Back to the placeholder, because earlier refreshes wrote "Stage 2" and a new write of the
    // same text would go unnoticed.
    stage->text = "-";
    ui->UpdateGameplayUI();
    EXPECT_EQ(stage->text, "-");
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "no level controller"));
}

TEST_F(GameplayUI, GameCompleteClearsTheStageSaveAndGoesToTheMenu) {
    bool menuBuilt = false;
    env.engine.RegisterScene(GameplayUIController::MAIN_MENU, 0, [&](Engine&) { menuBuilt = true; });
    // Values other than 1, so that the reset to 1 below is visible for both keys.
    PreferenceStore::Current().SetInt("STAGE_INDEX", 4);
    PreferenceStore::Current().SetInt("LEVEL_INDEX", 7);
    ui->GameCompleteBtn();
    EXPECT_EQ(PreferenceStore::Current().GetInt("STAGE_INDEX"), 1);
    EXPECT_EQ(PreferenceStore::Current().GetInt("LEVEL_INDEX"), 1);
    // The scene is checked after a frame has run, which gives the engine the chance to carry out
    // the change the button asked for.
    env.Frames(1);
    EXPECT_TRUE(menuBuilt);
    // Spelled out instead of using the constant, so a changed scene name fails here.
    EXPECT_EQ(env.engine.ActiveScene().Name(), "Main_Game_Menu_Screen");
}

}  // namespace
}  // namespace gecko
