// The story slice as the real scene builders make it: what the player meets on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "app/GameApp.h"
#include "app/StateDump.h"
#include "foundation/GameStateManager.h"
#include "platform/core/EngineFinders.h"
#include "world/ShimmerEffect.h"
#include "platform/core/GameObject.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/CreatureMeshRenderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "progression/EconomyManager.h"
#include "progression/UpgradeManager.h"
#include "screens/GameplayTopBar.h"
#include "screens/GameplayUIController.h"
#include "world/TextLabel.h"
#include "services/SoundManager.h"
#include "story/NodeController.h"
#include "story/PlayerController.h"
#include "support/TestEnv.h"
#include "world/ParalaxEffect.h"

using namespace gecko;
using namespace gecko::test;

namespace {

AppOptions Headless(const TempDir& data) {
    AppOptions o;
    o.headless = true;
    o.story = true;
    o.seed = 7;
    o.dataDir = data.Path().string();
    return o;
}

// The texts of the last frame that read exactly `text`.
std::vector<nlohmann::ordered_json> TextsReading(GameApp& app, const std::string& text) {
    std::vector<nlohmann::ordered_json> out;
    const nlohmann::ordered_json state = CollectState(app);
    for (const auto& t : state["texts"])
        if (t["text"] == text) out.push_back(t);
    return out;
}

}  // namespace

// The level-start node the gecko stands on shows its number inside the badge, where the
// badge is on screen (1080x1920 pixels from the top-left), and the dump lists it.
TEST(Slice, LevelNumberIsDrawnOnTheLevelStartBadge) {
    TempDir data;
    GameApp app(Headless(data));
    ASSERT_TRUE(app.Boot());
    app.RunFrames(5);
    PlayerController* player = PlayerController::FindInScene();
    ASSERT_TRUE(player && player->GetCurrentNode());
    NodeController& start = *player->GetCurrentNode();
    ASSERT_TRUE(start.m_isLevelStart);
    TextLabel* label = start.m_levelNumberText.Get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "1");

    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    Vector3 s = cam->WorldToScreenPoint(label->transform().Position());
    const float badgeX = s.x, badgeY = static_cast<float>(kReferenceHeight) - s.y;
    bool found = false;
    for (const auto& t : TextsReading(app, "1")) {
        const float cx = t["x"].get<float>() + t["w"].get<float>() * 0.5f;
        const float cy = t["y"].get<float>() + t["h"].get<float>() * 0.5f;
        if (std::abs(cx - badgeX) < 3.f && std::abs(cy - badgeY) < 3.f) found = true;
    }
    EXPECT_TRUE(found) << "no \"1\" drawn at the badge " << badgeX << "," << badgeY << ": "
                       << CollectState(app)["texts"].dump();
}

// A scripted tap on the power-charge box (found in the dump, as a tester would) spends one
// charge, sends the gecko running and the box's count drops; a second tap while it runs
// spends nothing.
TEST(Slice, TappingThePowerChargeBoxSpendsOneCharge) {
    TempDir data;
    AppOptions o = Headless(data);
    o.prefs = {{"STAGE_INDEX", 2}, {"REMAINING_POWER_CHARGE", 2}};
    // The box's place comes from a first run's dump.
    int bx = 0, by = 0;
    {
        TempDir probeData;
        AppOptions p = Headless(probeData);
        p.prefs = o.prefs;
        GameApp probe(p);
        ASSERT_TRUE(probe.Boot());
        probe.RunFrames(2);
        nlohmann::ordered_json buttons = CollectState(probe)["buttons"];
        for (const auto& b : buttons)
            if (b["name"] == "PowerChargeBox") {
                EXPECT_EQ(b["text"], "2");
                EXPECT_TRUE(b["interactable"].get<bool>());
                bx = b["x"].get<int>() + b["w"].get<int>() / 2;
                by = b["y"].get<int>() + b["h"].get<int>() / 2;
            }
        ASSERT_GT(bx, 0) << buttons.dump();
    }
    const auto script = data.Path() / "taps.json";
    std::ofstream(script) << "[{\"frame\":60,\"x\":" << bx << ",\"y\":" << by << "},{\"frame\":66,\"x\":" << bx
                          << ",\"y\":" << by << "}]";
    o.script = script.string();
    GameApp app(o);
    ASSERT_TRUE(app.Boot());
    app.RunFrames(59);
    PlayerController* player = PlayerController::FindInScene();
    ASSERT_NE(player, nullptr);
    ASSERT_FALSE(player->IsGeckoMoving());
    ASSERT_GT(player->GetTarget() ? player->GetTarget()->GetNumberOfEnemies() : 0, 0)
        << "the first node of stage 2 has enemies, so the charge is used";
    app.RunFrames(3);
    nlohmann::ordered_json state = CollectState(app);
    EXPECT_EQ(state["powerCharges"], 1);
    EXPECT_TRUE(state["player"]["moving"].get<bool>());
    EXPECT_TRUE(player->IsUsingPowerCharge());
    for (const auto& b : state["buttons"])
        if (b["name"] == "PowerChargeBox") {
            EXPECT_EQ(b["text"], "1");
        }
    EXPECT_EQ(GameStateManager::SoundManager()->CountRequests("SFX_PLAYER_USES_POWER_CHARGE"), 1);
    app.RunFrames(6);
    EXPECT_EQ(CollectState(app)["powerCharges"], 1) << "a tap while running uses nothing";
}

// Eating a bug in the real scene: the number and eight coin copies fly to the coin counter at
// the bar's right end; the counter ticks when they land, the energy sound is asked for once and
// the counter shakes, then settles back where it was.
TEST(Slice, EatingABugFliesItsNumberToTheCoinBox) {
    TempDir data;
    AppOptions o = Headless(data);
    o.autoplay = true;
    GameApp app(o);
    ASSERT_TRUE(app.Boot());
    EconomyManager* eco = GameStateManager::EconomyManager();
    SoundManager* sound = GameStateManager::SoundManager();
    ASSERT_TRUE(eco && sound);
    const double before = eco->Money();
    int frames = 0;
    while (eco->Money() == before && frames < 60 * 120) {
        app.RunFrames(1);
        ++frames;
    }
    ASSERT_GT(eco->Money(), before) << "the bot ate a bug within two minutes";
    const std::string amount = std::to_string(static_cast<int>(eco->Money() - before));
    const int arrivalsBefore = sound->CountRequests("SFX_PLAYER_ENERGY_INCREASES");

    auto* bar = app.GetEngine().FindObjectOfType<GameplayTopBar>();
    ASSERT_TRUE(bar && bar->m_collectibleText && bar->m_coinBox);
    GameObject& number = *bar->m_collectibleText.Get();
    EXPECT_TRUE(number.ActiveInHierarchy());
    const float startY = RectTransform::LayoutOf(number).ScreenRectYUp().y;
    // Drawn: the dump lists the number where the flying label is.
    const PixelRect at = RectTransform::LayoutOf(number).ToDevice(static_cast<float>(kReferenceHeight));
    bool drawn = false;
    for (const auto& t : TextsReading(app, amount)) {
        const float cx = t["x"].get<float>() + t["w"].get<float>() * 0.5f;
        const float cy = t["y"].get<float>() + t["h"].get<float>() * 0.5f;
        drawn |= cx > at.x && cx < at.x + at.width && cy > at.y && cy < at.y + at.height;
    }
    EXPECT_TRUE(drawn) << CollectState(app)["texts"].dump() << " label at " << at.x << "," << at.y << " " << at.width
                       << "x" << at.height;

    const std::string walletBefore = eco->GetFormattedMoney(before);
    const std::string walletAfter = eco->GetFormattedMoney(eco->Money());
    EXPECT_EQ(bar->m_coinsText->PlainText(), walletBefore) << "the counter waits for the coins";
    auto copies = [&] {
        std::vector<GameObject*> out;
        for (Transform* t : bar->transform().Children())
            if (t->gameObject().Name() == "CollectibleEffectIcon(Clone)") out.push_back(&t->gameObject());
        return out;
    };
    ASSERT_EQ(copies().size(), 8u);
    for (GameObject* c : copies()) EXPECT_TRUE(c->ActiveInHierarchy());
    EXPECT_FALSE(bar->m_collectibleIcon->ActiveSelf()) << "the template stays hidden";

    app.RunFrames(12);  // half-way: it rises toward the bar
    EXPECT_GT(RectTransform::LayoutOf(number).ScreenRectYUp().y, startY + 100.f);
    EXPECT_EQ(bar->m_coinsText->PlainText(), walletBefore);
    app.RunFrames(14);
    EXPECT_FALSE(number.ActiveInHierarchy()) << "arrived and hidden";
    EXPECT_EQ(bar->m_coinsText->PlainText(), walletAfter) << "landed: the counter ticks";
    // They landed on the counter, at the bar's right end, not on the bar's middle.
    const UIRect counter = RectTransform::LayoutOf(*bar->m_coinBox.Get()).ScreenRectYUp();
    EXPECT_GT(counter.x, kReferenceWidth * 0.7f);
    EXPECT_LT(counter.width, kReferenceWidth * 0.3f);
    for (GameObject* c : copies()) {
        EXPECT_FALSE(c->ActiveSelf()) << "parked for the next bug";
        const UIRect r = RectTransform::LayoutOf(*c).ScreenRectYUp();
        EXPECT_TRUE(counter.Contains({r.x + r.width * 0.5f, r.y + r.height * 0.5f}))
            << r.x << "," << r.y << " on " << counter.x << "," << counter.y << " " << counter.width << "x" << counter.height;
    }
    EXPECT_EQ(sound->CountRequests("SFX_PLAYER_ENERGY_INCREASES"), arrivalsBefore + 1);
    Vector3 shake = bar->m_coinBox->transform().LocalPosition();
    EXPECT_GT(std::abs(shake.x) + std::abs(shake.y), 0.f) << "the coin box shakes";
    app.RunFrames(60);
    shake = bar->m_coinBox->transform().LocalPosition();
    EXPECT_NEAR(std::abs(shake.x) + std::abs(shake.y), 0.f, 1e-3f) << "and settles back";
}

// The hit flash as the mesh draws it: red over the skin, back to the skin after the flash.
TEST(Slice, HitFlashTurnsTheGeckoMeshRed) {
    TempDir data;
    GameApp app(Headless(data));
    ASSERT_TRUE(app.Boot());
    app.RunFrames(3);
    PlayerController* player = PlayerController::FindInScene();
    auto* mesh = app.GetEngine().FindObjectOfType<CreatureMeshRenderer>();
    ASSERT_TRUE(player && mesh);
    const Color skin = mesh->SkinColor();
    EXPECT_GT(skin.g, skin.r) << "the default skin is green";

    player->ChangeGeckoColor();  // what an enemy contact does
    app.RunFrames(1);
    Color hit = mesh->SkinColor();
    EXPECT_GT(hit.r, 0.7f);
    EXPECT_GT(hit.r, hit.g * 2.f);
    bool redTriangle = false;
    for (const auto& t : mesh->BuildWorldTriangles()) redTriangle |= t.color.r > 0.7f && t.color.r > 2.f * t.color.g;
    EXPECT_TRUE(redTriangle);

    app.RunFrames(30);  // the flash lasts 0.3 s
    EXPECT_EQ(mesh->SkinColor(), skin);
    EXPECT_FALSE(player->HasEnemyTouchedPlayer());
}

// The chosen skin's material colours the mesh from the first frame.
TEST(Slice, ChosenSkinColoursTheMesh) {
    TempDir data;
    AppOptions o = Headless(data);
    // The ember gecko, unlocked and bought: a skin not owned would be taken off at start-up.
    o.prefs = {{"CURRENT_SELECTED_SKIN", 2}, {"SKIN_UNLOCKED2", 1}, {"SKIN_BOUGHT2", 1}};
    GameApp app(o);
    ASSERT_TRUE(app.Boot());
    app.RunFrames(2);
    auto* mesh = app.GetEngine().FindObjectOfType<CreatureMeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    ASSERT_FALSE(mesh->materials.empty());
    EXPECT_EQ(mesh->materials.front().name, "gecko_red");
    EXPECT_GT(mesh->SkinColor().r, mesh->SkinColor().g * 2.f);
}

// Stage 1, level 1 is the tap-to-move tutorial: it tops the power charges up to 3.
TEST(Slice, FirstLevelOfStageOneTopsPowerChargesUpToThree) {
    struct Case {
        int stage, charges, expected;
    };
    for (Case c : {Case{1, 1, 3}, Case{1, 5, 5}, Case{2, 1, 1}}) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + ", " + std::to_string(c.charges) + " charges");
        TempDir data;
        AppOptions o = Headless(data);
        o.prefs = {{"STAGE_INDEX", c.stage}, {"REMAINING_POWER_CHARGE", c.charges}};
        GameApp app(o);
        ASSERT_TRUE(app.Boot());
        app.RunFrames(3);
        EXPECT_EQ(CollectState(app)["powerCharges"], c.expected);
        auto* bar = app.GetEngine().FindObjectOfType<GameplayTopBar>();
        ASSERT_TRUE(bar && bar->m_powerChargeText);
        EXPECT_EQ(bar->m_powerChargeText->Text(), std::to_string(c.expected));
        app.Shutdown();
    }
}

// A hit's lost shield shows in the top bar at once, not only at the next level.
TEST(Slice, ShieldLabelFollowsTheCount) {
    TempDir data;
    AppOptions o = Headless(data);
    o.prefs = {{"STAGE_INDEX", 2}, {"REMAINING_LIFE", 3}};
    GameApp app(o);
    ASSERT_TRUE(app.Boot());
    app.RunFrames(2);
    auto* ui = app.GetEngine().FindObjectOfType<GameplayUIController>();
    ASSERT_TRUE(ui && ui->m_numberOfShieldsText);
    EXPECT_EQ(ui->m_numberOfShieldsText->Text(), "3");
    GameStateManager::UpgradeManager()->UpdateRemainingLife(-1);  // what a survivable hit does
    EXPECT_EQ(ui->m_numberOfShieldsText->Text(), "2");
}

// Shimmer on the stage's art: foreground pieces sway along x, the rest stays still.
TEST(Slice, ForegroundArtShimmers) {
    TempDir data;
    GameApp app(Headless(data));
    ASSERT_TRUE(app.Boot());
    app.RunFrames(2);
    int swaying = 0, still = 0;
    for (ShimmerEffect* s : app.GetEngine().FindObjectsOfType<ShimmerEffect>(true)) {
        ParalaxEffect* p = s->gameObject().GetComponent<ParalaxEffect>();
        ASSERT_NE(p, nullptr);
        const ENVIRONMENT_LAYER layer = p->GetEnvironmentLayer();
        const bool foreground = layer == ENVIRONMENT_LAYER::FOREGROUND_LAYER_1 ||
                                layer == ENVIRONMENT_LAYER::FOREGROUND_LAYER_2 ||
                                layer == ENVIRONMENT_LAYER::FOREGROUND_LAYER_3;
        if (!s->gameObject().ActiveInHierarchy()) continue;
        EXPECT_EQ(s->GetTween() != nullptr, foreground) << s->gameObject().Name();
        (foreground ? swaying : still) += 1;
    }
    EXPECT_GT(swaying, 0) << "stage 1 has foreground art";
    EXPECT_GT(still, 0);
}
