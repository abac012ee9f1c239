/*
 * Checks the endless mode's progress meter and its run-end screen on small UI trees built by hand.
 * In both tests the stored bests go into PreferenceStore first, the tree is built inactive and the
 * controller's fields are wired, and only then is it activated and given a frame, because the
 * controller picks up those values on waking. Rows of a case table run in a fresh GameTestEnv, so
 * the bests of one row don't reach the next. The meter's scale is the static bestDistance, shared
 * by all instances of the controller, and the tests read it through the class.
 */
#include <gtest/gtest.h>

#include <string>

#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeScoreManager.h"
#include "endless/EndlessModeStageManager.h"
#include "foundation/GameStateManager.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UISystem.h"
#include "screens/EndlessModeFailScreenUIController.h"
#include "screens/EndlessModeGPUIController.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// Full scale on the meter, so an expected marker position is its fraction times this: 20/24 of the
// scale lies at y = 800.
constexpr float kMeterHeight = 960.f;

// The meter as the HUD has it: a slider whose fill area is kMeterHeight tall, and markers.
struct Meter {
    EndlessModeGPUIController* c = nullptr;
    Slider* slider = nullptr;
    RectTransform *yours = nullptr, *world = nullptr, *gecko = nullptr;
    GameObject* nextBox = nullptr;

    // Leaves the meter inactive: the caller stores the bests before building it and activates it
    // afterwards. The pointers refer to objects living in the engine, so a Meter must not be used
    // after its environment is gone.
    explicit Meter(Engine& e) {
        GameObject& canvas = UISystem::CreateCanvas(e, "HUD");
        GameObject& meter = UISystem::CreateElement(e, "Meter", &canvas.transform());
        meter.SetActive(false);  // woken with the stored values in place
        GameObject& s = UISystem::CreateElement(e, "Slider", &meter.transform());
        // Both anchors sit at the centre, so the height is fixed and does not follow the canvas
        // size; the stretched fill area below takes the same height.
        s.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {40.f, kMeterHeight});
        GameObject& area = UISystem::CreateElement(e, "FillArea", &s.transform());
        area.GetComponent<RectTransform>()->Stretch();
        GameObject& fill = UISystem::CreateElement(e, "Fill", &area.transform());
        slider = &s.AddComponent<Slider>();
        slider->fillRect = fill.GetComponent<RectTransform>();
        // Markers are children of the fill area, not of the slider, so their anchoredPosition.y is
        // measured along the height the fill covers.
        auto marker = [&](const char* name) {
            return UISystem::CreateElement(e, name, &area.transform()).GetComponent<RectTransform>();
        };
        yours = marker("Yours");
        world = marker("World");
        gecko = marker("Gecko");
        nextBox = &UISystem::CreateElement(e, "NextBox", &meter.transform());
        Label& next = UISystem::CreateElement(e, "NextText", &nextBox->transform()).AddComponent<Label>();
        // Added while the object is inactive, so the fields assigned next are in place before the
        // controller wakes.
        c = &meter.AddComponent<EndlessModeGPUIController>();
        c->m_distanceSlider = slider;
        c->m_nextBoxText = &next;
        c->m_yourBestProgressBox = yours;
        c->m_worldBestProgressBox = world;
        c->m_gecko = gecko;
    }
};

}  // namespace

// The scale is the world best plus 4 until the run reaches it, then the run's own distance.
// Positions are distance / scale * height: with a world best of 46 the scale is 50, so a best of
// 10 sits at y = 192 and the world marker at 883.2.
TEST(EndlessProgressMeter, ScalesToTheWorldBestPlusFourAndRescalesWhenPassed) {
    struct Case {
        int world, yours;
        bool worldBoxShown;
        float yoursY, worldY;  // fractions of the meter height
    };
    // The world marker is hidden when it would coincide with the player's own best (20 and 20, or
    // 0 and 0), and worldY is read only in the row that shows it.
    const Case cases[] = {
        {20, 20, false, 20.f / 24.f, 0.f},
        {46, 10, true, 10.f / 50.f, 46.f / 50.f},
        {0, 0, false, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        GameTestEnv env;
        PreferenceStore::Current().SetInt("WORLD_BEST_DISTANCE", c.world);
        PreferenceStore::Current().SetInt("YOUR_BEST_DISTANCE", c.yours);
        Meter m(env.engine);
        m.c->gameObject().SetActive(true);
        env.Frames(1);
        EXPECT_EQ(EndlessModeGPUIController::bestDistance, c.world + 4);
        EXPECT_EQ(m.world->gameObject().ActiveSelf(), c.worldBoxShown) << c.world << "/" << c.yours;
        EXPECT_NEAR(m.yours->anchoredPosition.y, c.yoursY * kMeterHeight, 0.01f);
        if (c.worldBoxShown) {
            EXPECT_NEAR(m.world->anchoredPosition.y, c.worldY * kMeterHeight, 0.01f);
        }
        EXPECT_FALSE(m.nextBox->ActiveSelf()) << "no leaderboard: no next distance to show";
        // A distance of 2 on a scale of 24 gives a slider value of 0.083 and puts the gecko at y =
        // 80; slider and gecko must agree.
        m.c->UpdateProgressMeter(2);
        EXPECT_NEAR(m.slider->Value(), 2.f / static_cast<float>(c.world + 4), 1e-5f);
        EXPECT_NEAR(m.gecko->anchoredPosition.y, kMeterHeight * 2.f / static_cast<float>(c.world + 4), 0.01f);
    }
    // World best 0: the scale is 4; reaching 4 rescales it to the run's distance.
    GameTestEnv env;
    // No bests are stored in this environment, so the meter starts from a world best of 0.
    Meter m(env.engine);
    m.c->gameObject().SetActive(true);
    env.Frames(1);
    m.c->UpdateProgressMeter(4);
    EXPECT_EQ(EndlessModeGPUIController::bestDistance, 4);
    EXPECT_NEAR(m.gecko->anchoredPosition.y, kMeterHeight, 0.01f) << "the gecko stays at the top";
    // Passing the scale moves it along: 5 of 5 keeps the slider at exactly full instead of running
    // over.
    m.c->UpdateProgressMeter(5);
    EXPECT_EQ(EndlessModeGPUIController::bestDistance, 5);
    EXPECT_NEAR(m.slider->Value(), 1.f, 1e-5f);
    // Initialising again must empty the slider even though the last run had filled it.
    m.c->InitProgressMeter();
    EXPECT_EQ(m.slider->Value(), 0.f);
}

// The run always covers a distance of 17. Online, each stored best becomes the larger of itself
// and 17: 5 rises to 17 while 40 stays, and 20 stays while 10 rises to 17. Offline both keep their
// values, even though 17 beats them.
TEST(EndlessRunEndScreen, ShowsTheRunAndRaisesTheStoredBestsOnlyOnline) {
    struct Case {
        bool online;
        int yoursBefore, worldBefore;
        int yoursAfter, worldAfter;
    };
    const Case cases[] = {
        {true, 5, 40, 17, 40},
        {true, 20, 10, 20, 17},
        {false, 5, 10, 5, 10},
    };
    for (const Case& c : cases) {
        GameTestEnv env;
        PreferenceStore::Current().SetInt("YOUR_BEST_DISTANCE", c.yoursBefore);
        PreferenceStore::Current().SetInt("WORLD_BEST_DISTANCE", c.worldBefore);
        EndlessModeManager* em = GameStateManager::EndlessModeManager();
        // Reset before counting, so that the 17 single steps below give a distance of exactly 17.
        em->InitDistance();
        for (int i = 0; i < 17; ++i) em->IncreaseDistance();
        GameStateManager::EndlessModeScoreManager()->Init();
        GameStateManager::EndlessModeScoreManager()->AddScore(321);
        // The stage index is 0-based, so index 2 must appear on the screen as stage 3.
        GameStateManager::EndlessModeStageManager()->SelectEndlessStage(2);

        GameObject& canvas = UISystem::CreateCanvas(env.engine, "RunEnd");
        // Kept inactive until the labels, the button and the reachability check are wired; waking
        // earlier would find them unset.
        canvas.SetActive(false);
        auto label = [&](const char* n) { return &UISystem::CreateElement(env.engine, n, &canvas.transform()).AddComponent<Label>(); };
        Label* distance = label("Distance");
        Label* score = label("Score");
        Label* stage = label("Stage");
        Button& board = UISystem::CreateElement(env.engine, "Board", &canvas.transform()).AddComponent<Button>();
        auto& end = canvas.AddComponent<EndlessModeFailScreenUIController>();
        end.m_distanceText = distance;
        end.m_scoreText = score;
        end.m_stageText = stage;
        end.m_leaderboardButton = &board;
        // A local copy lets the callback hold the value itself rather than a reference to the row.
        const bool online = c.online;
        end.m_isNetworkReachable = [online] { return online; };
        canvas.SetActive(true);
        env.Frames(1);
        // Searching for the number leaves room for other words in the label.
        EXPECT_NE(distance->PlainText().find("17"), std::string::npos) << distance->PlainText();
        EXPECT_NE(score->PlainText().find("321"), std::string::npos) << score->PlainText();
        EXPECT_NE(stage->PlainText().find("3"), std::string::npos) << stage->PlainText();
        EXPECT_EQ(board.interactable, c.online);
        EXPECT_EQ(PreferenceStore::Current().GetInt("YOUR_BEST_DISTANCE"), c.yoursAfter);
        EXPECT_EQ(PreferenceStore::Current().GetInt("WORLD_BEST_DISTANCE"), c.worldAfter);
    }
}
