/*
 * Builds the top bar in a UI wired to a null render device and checks what the player would see
 * and press. Frames are run through the environment, after which the device's last frame lists the
 * rectangles, texts and sprites drawn. Counts are changed through the economy and upgrade
 * managers, whose event channels update the labels; a further frame is needed only to see the new
 * text drawn. The channels must exist before the bar is built, so the tests create them when they
 * are absent. One more test covers the fading circle particle.
 */
#include <gtest/gtest.h>

#include "endless/EndlessModeStageManager.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "platform/render/null/NullRenderDevice.h"
#include "platform/render/scene/SceneRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIRaycaster.h"
#include "platform/ui/UISystem.h"
#include "progression/EconomyManager.h"
#include "progression/UpgradeManager.h"
#include "platform/render/scene/Renderer.h"
#include "screens/CircleParticle.h"
#include "screens/GameplayTopBar.h"
#include "screens/GameplayUIController.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "support/game/GameTestEnv.h"

namespace gecko {
namespace {

// The order of the members matters: the renderer is constructed from the engine inside env and
// from the device, so both have to be declared before it.
struct TopBar : ::testing::Test {
    test::GameTestEnv env;
    NullRenderDevice device;
    SceneRenderer renderer{env.engine, device};
    LevelController* level = nullptr;

    void SetUp() override {
        UISystem::Install(env.engine, renderer);
        level = &env.engine.CreateObject("LevelController").AddComponent<LevelController>();
        // Keeps the level controller from loading a stage in its first frame, which would add
        // objects to the frames examined here.
        level->m_isLevelEditor = true;
        GameStateManager::LevelsManager()->SetNumberOfLevels(10);
        level->SetCurrentStage(2);
        level->SetCurrentLevel(3);
        UpgradeManager* up = GameStateManager::UpgradeManager();
        // The call takes a change, not a total, so the difference from the current count gives
        // exactly 2 shields whatever the default is.
        up->UpdateRemainingLife(2 - up->GetRemainingLife());
        EconomyManager* eco = GameStateManager::EconomyManager();
        if (!eco->m_str_onEconomyChanged) eco->m_str_onEconomyChanged = &env.engine.Assets().Create<StringEvent>("Coins");
    }
};

TEST_F(TopBar, DrawsTheStoryBarAcrossTheTopOfThePortraitScreen) {
    GameplayTopBar& bar = BuildGameplayTopBar(env.engine, level);
    env.Frames(1);  // first frame: the controller fills the labels

    EXPECT_TRUE(device.LastFrameHasText("Stage 2"));
    EXPECT_TRUE(device.LastFrameHasText("Level 3 of 10"));
    EXPECT_FALSE(device.LastFrameHasText("Stage 1"));

    // The strip: full width, 140 high, at the top, dark and see-through, drawn first.
    ASSERT_FALSE(device.LastFrame().rects.empty());
    const auto& strip = device.LastFrame().rects[0];
    // Drawn rectangles count y downwards from the top edge, so the strip starts at 0. Being first
    // in the list means everything else is painted over it.
    EXPECT_EQ(strip.rect, (PixelRect{0, 0, 1080, 140}));
    EXPECT_LT(strip.color.r + strip.color.g + strip.color.b, 0.5f);
    EXPECT_GT(strip.color.a, 0.5f);
    EXPECT_LT(strip.color.a, 1.f);

    // Every text sits inside the strip, large, white and outlined (the forest shows through the
    // strip), none drawn outside the screen; the power-charge box hangs below it on the right
    // (checked after).
    const float powerBoxTop = 140.f + 18.f;
    for (const auto& t : device.LastFrame().texts) {
        EXPECT_GT(t.effect.outline, 0) << t.text;
        EXPECT_GE(t.position.y, 0.f) << t.text;
        // Texts at 158 (140 + 18) or lower belong to the power-charge box. For them only the
        // outline and the upper screen edge are checked.
        if (t.position.y >= powerBoxTop) continue;
        EXPECT_LE(t.position.y + device.MeasureText(t.text, t.fontPixelSize).y, 140.f) << t.text;
        EXPECT_EQ(t.color, Color::White()) << t.text;
    }
    const auto& texts = device.LastFrame().texts;
    // Compares the whole text, so "2" finds the shield count and not "Stage 2". The pointer refers
    // into the last frame's list, so use it before another frame is run.
    auto find = [&](const std::string& s) {
        for (const auto& t : texts)
            if (t.text == s) return &t;
        // The cast gives both return statements the same type, which a lambda without a declared
        // return type needs.
        return static_cast<const NullRenderDevice::TextDraw*>(nullptr);
    };
    const auto* stage = find("Stage 2");
    const auto* lvl = find("Level 3 of 10");
    const auto* shields = find("2");
    ASSERT_TRUE(stage && lvl && shields);
    EXPECT_EQ(stage->fontPixelSize, 48);
    EXPECT_LT(stage->position.x, 100.f) << "stage on the left";
    EXPECT_EQ(lvl->align, TextAlign::Center);
    // With centred alignment the position is the middle of the text: 1080 / 2 = 540.
    EXPECT_FLOAT_EQ(lvl->position.x, 540.f) << "level in the middle";
    EXPECT_GT(shields->position.x, 700.f) << "shields on the right";

    // The shield and coin icons, side by side on the right, inside the strip; under it the
    // power-charge box on the right and the pause and shop buttons on the left.
    std::vector<std::string> icons;
    std::vector<std::string> powerBox;
    std::vector<std::string> leftButtons;
    // Sorts the sprites by their first corner: left of 300 are the buttons, at 158 or lower on the
    // right is the power box, and what remains are the icons in the strip. A sprite anywhere else
    // fails one of the checks. The lists are compared as they were filled, so the draw order is
    // tested too.
    for (const auto& s : device.LastFrame().sprites) {
        if (s.corners[0].x < 300.f) {
            EXPECT_GE(s.corners[0].y, powerBoxTop);
            leftButtons.push_back(device.TextureFile(s.id).stem().string());
            continue;
        }
        EXPECT_GT(s.corners[0].x, 700.f);
        EXPECT_GE(s.corners[0].y, 0.f);
        if (s.corners[0].y >= powerBoxTop) {
            powerBox.push_back(device.TextureFile(s.id).stem().string());
            continue;
        }
        icons.push_back(device.TextureFile(s.id).stem().string());
        EXPECT_LE(s.corners[2].y, 140.f);
    }
    EXPECT_EQ(icons, (std::vector<std::string>{"hud_shield", "hud_coin"}));
    EXPECT_EQ(powerBox, (std::vector<std::string>{"hud_power_charge_button", "hud_power_charge"}));
    EXPECT_EQ(leftButtons, (std::vector<std::string>{"ui_icon_pause", "ui_icon_shop"}));

    // The bar is a UI element: taps on it are not jumps, taps below it are.
    EXPECT_TRUE(UIRaycaster::IsOverLayer(env.engine, {540, 1900}));
    EXPECT_FALSE(UIRaycaster::IsOverLayer(env.engine, {540, 1700}));
    EXPECT_NE(EventSystem::Current(), nullptr);
    EXPECT_TRUE(bar.m_storyGroup->ActiveSelf());
    EXPECT_FALSE(bar.m_endlessGroup->ActiveSelf());
}

TEST_F(TopBar, CoinCountFollowsTheWallet) {
    GameplayTopBar& bar = BuildGameplayTopBar(env.engine, level);
    EconomyManager* eco = GameStateManager::EconomyManager();
    env.Frames(1);
    EXPECT_EQ(bar.m_coinsText->text, eco->GetFormattedMoney(eco->Money()));
    eco->AddMoney(12.0, false);
    // No frame has run since the coins were added, so the label has to change through the
    // economy's event and not through a per-frame refresh.
    EXPECT_EQ(bar.m_coinsText->text, eco->GetFormattedMoney(eco->Money()));
    env.Frames(1);
    EXPECT_TRUE(device.LastFrameHasText(bar.m_coinsText->text));
}

// The power-charge box: its count follows the upgrade manager's channel, and it is a button
// the pointer presses (so a tap there is not a jump).
TEST_F(TopBar, PowerChargeBoxCountsChargesAndIsAButton) {
    UpgradeManager* up = GameStateManager::UpgradeManager();
    // Created before the bar is built, so that the bar has a channel to listen to.
    if (!up->m_onPowerChargeUpdated) up->m_onPowerChargeUpdated = &env.engine.Assets().Create<StringEvent>("Charges");
    up->IncreasePowerCharge(2 - up->GetRemainingPowerCharge());
    GameplayTopBar& bar = BuildGameplayTopBar(env.engine, level);
    env.Frames(1);
    ASSERT_TRUE(bar.m_powerChargeText && bar.m_powerChargeButton);
    EXPECT_EQ(bar.m_powerChargeText->text, "2");
    up->DecreaseRemainingPowerCharge(-1);
    EXPECT_EQ(bar.m_powerChargeText->text, "1");

    int presses = 0;
    bar.m_powerChargeButton->onClick.AddListener([&](const Void&) { ++presses; });
    const PixelRect box = bar.m_powerChargeBox->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_GT(box.y, GameplayTopBar::kBarHeight) << "below the bar";
    EXPECT_GT(box.x, 540.f) << "on the right";
    // ScreenRect counts y downwards while the raycaster counts it upwards, so the centre is
    // flipped. A box at y 158 and 100 high has its centre 208 below the top, which becomes
    // kReferenceHeight - 208.
    const Vector2 centreYUp{box.x + box.width * 0.5f, kReferenceHeight - (box.y + box.height * 0.5f)};
    EXPECT_TRUE(UIRaycaster::IsOverLayer(env.engine, centreYUp));
    // The hit must be the box itself: the icon and the count drawn on it may not catch the pointer
    // in its place.
    EXPECT_EQ(UIRaycaster::TopmostHit(env.engine, centreYUp), bar.m_powerChargeBox.Get());
    bar.m_powerChargeButton->Click();
    EXPECT_EQ(presses, 1);
    env.Frames(1);
    EXPECT_TRUE(device.LastFrameHasText("1"));
}

TEST_F(TopBar, EndlessModeShowsTheEndlessLabels) {
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    esm->m_currentStageIndex = 0;
    // The mode is on before the bar is built and its first frame runs. It is switched off again
    // before the assertions, so an early exit from ASSERT_TRUE cannot leave it on.
    esm->EnableEndlessMode();
    GameplayTopBar& bar = BuildGameplayTopBar(env.engine, level);
    env.Frames(1);
    esm->DisableEndlessMode();
    EXPECT_FALSE(bar.m_storyGroup->ActiveSelf());
    EXPECT_TRUE(bar.m_endlessGroup->ActiveSelf());
    GameplayUIController* ui = bar.m_controller.Get();
    ASSERT_TRUE(ui);
    // Stage index 0 is shown as 1.
    EXPECT_EQ(ui->m_endlessModeStageText->text, "Stage 1");
    EXPECT_EQ(ui->m_endlessModeNumberOfShieldsText->text, "2");
    EXPECT_TRUE(device.LastFrameHasText("Stage 1"));
    EXPECT_FALSE(device.LastFrameHasText("Level 3 of 10")) << "the story labels are hidden";
}

TEST_F(TopBar, CircleParticleFadesItsRendererOut) {
    GameObject& obj = env.engine.CreateObject("Circle");
    SpriteRenderer& r = obj.AddComponent<SpriteRenderer>();
    CircleParticle& p = obj.AddComponent<CircleParticle>();
    p.FadeOutParticle();
    env.Frames(24);  // 0.4 s
    EXPECT_GT(r.color.a, 0.f);
    EXPECT_LT(r.color.a, 1.f);
    // 54 frames in all, about 0.9 s at the same rate. The fade must have ended by then at exactly
    // 0, not merely close to it.
    env.Frames(30);
    EXPECT_EQ(r.color.a, 0.f);
}

}  // namespace
}  // namespace gecko
