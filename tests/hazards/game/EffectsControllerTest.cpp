/*
 * Plays haptics, camera shake, trails, coin flights and the art shimmer, then reads the results
 * from a recording haptic device, a fake play link and the scene objects. The fixture wires the
 * cameras, coin box and bug; each test adds the players, icon or text its effect needs, then steps
 * time in 0.02 s frames. A coin effect starts at the bug's screen point, flies to the box, rings
 * once on landing and shakes the box, so the frame counts between checks decide which phase is
 * seen.
 */
#include <gtest/gtest.h>

#include "foundation/GameStateManager.h"
#include "hazards/EffectsController.h"
#include "world/ShimmerEffect.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/ParticleBurst.h"
#include "platform/storage/PreferenceStore.h"
#include "world/TextLabel.h"
#include "support/game/GameTestEnv.h"
#include "world/EnvironmentArtManager.h"
#include "world/ParalaxEffect.h"
#include "world/WorldTestSupport.h"

using namespace gecko;

namespace {

class EffectsTest : public ::testing::Test {
protected:
    test::GameTestEnv env;
    test::FakePlayLink link;
    RecordingHapticDevice haptics;
    // These three point at objects created through env.engine; the fixture does not delete them.
    EffectsController* fx = nullptr;
    GameObject* coinBox = nullptr;
    GameObject* bug = nullptr;

    void SetUp() override {
        env.engine.SetHaptics(&haptics);
        GameObject& mainCam = env.engine.CreateObject("Main Camera");
        mainCam.SetTag("MainCamera");
        // High above the origin and pitched 90 degrees to look straight down, which puts the bug
        // at the centre of the screen.
        mainCam.transform().SetPosition({0, 20, 0});
        mainCam.transform().SetEulerAngles({90, 0, 0});
        mainCam.AddComponent<Camera>();

        GameObject& root = env.engine.CreateObject("EffectsController");
        fx = &root.AddComponent<EffectsController>();
        GameObject& canvasCam = env.engine.CreateObject("Canvas Camera");
        canvasCam.transform().SetPosition({0, 0, -10});
        fx->m_canvasCamera = &canvasCam.AddComponent<Camera>();
        fx->m_canvasCamera->depth = -1;

        coinBox = &env.engine.CreateObject("EnergyBox");
        // Shares the canvas camera's z of -10, so a flight from the screen centre runs from (0, 0,
        // -10) to (3, 4, -10) and only x and y change.
        coinBox->transform().SetPosition({3, 4, -10});
        link.coinBox = coinBox;
        bug = &env.engine.CreateObject("Bug");
        bug->transform().SetPosition({0, 2, 0});  // straight below the main camera
    }

    // Creates the number label and hands it to the controller. It starts inactive, so a test can
    // tell whether the effect switched it on.
    GameObject& MakeText() {
        GameObject& text = env.engine.CreateObject("CollectibleText");
        text.AddComponent<TextLabel>();
        text.SetActive(false);
        fx->m_CollectibleText = &text;
        return text;
    }

    // Fixed steps make elapsed time countable: 50 frames are 1 s.
    void Frames(int n) { env.Frames(n, 0.02f); }
};

TEST_F(EffectsTest, HapticPulseFollowsTheStrengthRowsAndTheSwitch) {
    GameObject& seqObj = env.engine.CreateObject("Haptics");
    auto& seq = seqObj.AddComponent<FeedbackSequence>();
    seq.AddStep<HapticStep>();
    // The first four rows follow the enum's values, so the loop below can use i both as strength
    // and as row. The fifth repeats HARD; a pulse with a 9 in it would mean the wrong row was
    // taken.
    fx->m_effectIntensities = {{EFFECT_INTENSITY::VERY_SOFT, 0.05f, 0.1f},
                               {EFFECT_INTENSITY::SOFT_MEDIUM, 0.1f, 0.4f},
                               {EFFECT_INTENSITY::SOFT_SHORT, 0.07f, 0.6f},
                               {EFFECT_INTENSITY::HARD, 0.3f, 1.f},
                               {EFFECT_INTENSITY::HARD, 9.f, 9.f}};
    // Called before a player is assigned: this must do nothing rather than fail.
    fx->PlayHapticEffect(EFFECT_INTENSITY::HARD);
    EXPECT_TRUE(haptics.pulses.empty()) << "no sequence, no pulse";
    fx->m_hapticPlayer = &seq;

    for (size_t i = 0; i < 4; ++i) {
        fx->PlayHapticEffect(static_cast<EFFECT_INTENSITY>(i));
        // Stops the test on a missing pulse, since back() on an empty list is undefined.
        ASSERT_EQ(haptics.pulses.size(), i + 1);
        EXPECT_FLOAT_EQ(haptics.pulses.back().amplitude, fx->m_effectIntensities[i].m_intensity);
        EXPECT_FLOAT_EQ(haptics.pulses.back().duration, fx->m_effectIntensities[i].m_duration)
            << "the first row of a strength wins";
    }

    PreferenceStore::Current().SetInt("HapticOn", 0);  // the settings screen switches haptics off
    for (int i = 0; i < 4; ++i) fx->PlayHapticEffect(static_cast<EFFECT_INTENSITY>(i));
    // Still the four pulses from the loop above.
    EXPECT_EQ(haptics.pulses.size(), 4u) << "silent whatever the strength";
    PreferenceStore::Current().SetInt("HapticOn", 1);
    // Switching back on works with the same controller and sequence, so this call adds the fifth
    // pulse.
    fx->PlayHapticEffect(EFFECT_INTENSITY::SOFT_MEDIUM);
    EXPECT_EQ(haptics.pulses.size(), 5u);
}

TEST_F(EffectsTest, ScreenShakeIsSkippedInTheLevelEditor) {
    GameObject& seqObj = env.engine.CreateObject("Shake");
    auto& seq = seqObj.AddComponent<FeedbackSequence>();
    seq.AddStep<ShakeStep>().target = &env.engine.CreateObject("Cam");
    fx->m_shakeCameraPlayer = &seq;
    // The flag is the only thing that changes between the two calls, so a play count going from 0
    // to 1 ties the skipping to it.
    link.levelEditor = true;
    fx->ShakeScreen();
    EXPECT_EQ(seq.TimesPlayed(), 0);
    link.levelEditor = false;
    fx->ShakeScreen();
    EXPECT_EQ(seq.TimesPlayed(), 1);
    EXPECT_TRUE(seq.IsPlaying());
}

TEST_F(EffectsTest, TrailsSwitchOnAndOff) {
    // A plain Behaviour is enough here, because only its enabled flag is checked.
    auto& trail = env.engine.CreateObject("Trail").AddComponent<Behaviour>();
    fx->m_trailRenderer = &trail;
    fx->DisableTrails();
    EXPECT_FALSE(trail.Enabled());
    fx->EnableTrails();
    EXPECT_TRUE(trail.Enabled());
}

TEST_F(EffectsTest, CoinNumberFliesToTheBoxWhichThenShakes) {
    GameObject& icon = env.engine.CreateObject("CoinIcon");  // not a particle icon
    fx->m_CollectibleEffectIcon = &icon;
    GameObject& text = MakeText();
    // Counted after the icon and label exist, so a difference later could only come from the
    // effect.
    int objects = env.engine.ObjectCount();

    fx->PlayCollectibleEffect(bug->transform(), 12.0);
    EXPECT_EQ(text.GetComponent<TextLabel>()->text, "12");
    EXPECT_TRUE(text.ActiveSelf());
    // The bug's screen point taken to the canvas camera, at the canvas camera's z.
    EXPECT_NEAR(icon.transform().Position().x, 0.f, 1e-4);
    EXPECT_NEAR(icon.transform().Position().y, 0.f, 1e-4);
    EXPECT_NEAR(icon.transform().Position().z, -10.f, 1e-4);
    EXPECT_EQ(env.engine.ObjectCount(), objects) << "no copies of a plain icon";

    Frames(10);  // 0.2 s: halfway, linear
    // Halfway between (0, 0) and the box at (3, 4) is (1.5, 2).
    EXPECT_NEAR(text.transform().Position().x, 1.5f, 0.1f);
    EXPECT_NEAR(text.transform().Position().y, 2.f, 0.15f);
    EXPECT_TRUE(link.sfx.empty());
    // 21 frames are 0.42 s, just past the 0.4 s flight: the number is hidden and the sound has
    // rung.
    Frames(11);
    EXPECT_FALSE(text.ActiveSelf());
    ASSERT_EQ(link.sfx, (std::vector<std::string>{"SFX_PLAYER_ENERGY_INCREASES"}));

    // At 0.72 s the shake is about 0.3 s old, so the box is away from its place.
    Frames(15);
    EXPECT_NE(coinBox->transform().Position(), Vector3(3, 4, -10)) << "the box shakes";
    // 66 frames are 1.32 s, past the shake's end at 0.4 + 0.8 = 1.2 s.
    Frames(30);  // the 0.8 s shake is over
    EXPECT_EQ(coinBox->transform().Position(), Vector3(3, 4, -10));
    EXPECT_EQ(link.sfx.size(), 1u);
    EXPECT_EQ(fx->ArrivalCount(), 1);
}

TEST_F(EffectsTest, IconBurstFliesEightCopiesWithTheNumberAndRingsOncePerBug) {
    GameObject& icon = env.engine.CreateObject("CoinIcon");
    icon.SetActive(false);
    fx->m_CollectibleEffectIcon = &icon;
    auto& burst = env.engine.CreateObject("Coins").AddComponent<ParticleBurst>();
    burst.m_template = &icon;
    fx->m_collectibleBurst = &burst;
    GameObject& text = MakeText();
    int landings = 0;
    fx->m_onCollectibleLanded.AddListener([&] { ++landings; });

    fx->PlayCollectibleEffect(bug->transform(), 3.0);
    EXPECT_EQ(burst.FlyingCount(), 8);
    EXPECT_FALSE(icon.ActiveSelf()) << "the template stays hidden";
    // Counts the bug's value, not the icons: eight copies carry 3 coins.
    EXPECT_DOUBLE_EQ(fx->CoinsInFlight(), 3.0);
    Frames(10);
    // Starts at 0.2 s and so lands at 0.6 s; until the first flight lands, both values add up to
    // 7.
    fx->PlayCollectibleEffect(bug->transform(), 4.0);  // the next bug while the first flight is up
    EXPECT_DOUBLE_EQ(fx->CoinsInFlight(), 7.0);
    // At 0.42 s only the first flight is down, which takes 3 from 7 and leaves 4.
    Frames(11);
    EXPECT_EQ(landings, 1);
    EXPECT_DOUBLE_EQ(fx->CoinsInFlight(), 4.0) << "the first bug's coins have landed";
    EXPECT_EQ(link.sfx, (std::vector<std::string>{"SFX_PLAYER_ENERGY_INCREASES"})) << "one ring per bug";
    // 31 frames are 0.62 s, just after the second landing.
    Frames(10);
    EXPECT_EQ(landings, 2);
    EXPECT_DOUBLE_EQ(fx->CoinsInFlight(), 0.0);
    EXPECT_EQ(link.sfx.size(), 2u);
    EXPECT_FALSE(text.ActiveSelf());
    // The second burst began while the first eight copies were still flying, so it could not reuse
    // them: 8 + 8 are parked.
    EXPECT_EQ(burst.PooledCount(), 16) << "both bursts' copies parked for the next bugs";
    // 76 frames are 1.52 s, and the second shake ends at 1.4 s. It began while the box was still
    // shaking, so this also shows that the box returns to its true place and not to a shaken one.
    Frames(45);  // the shakes are over: the second took over from the first
    EXPECT_EQ(coinBox->transform().Position(), Vector3(3, 4, -10)) << "the box rests where it was";
}

TEST_F(EffectsTest, NoIconTemplateMeansNoEffectAtAll) {
    GameObject& text = MakeText();
    // The icon is left unset on purpose; label, text and sound must all stay untouched.
    fx->PlayCollectibleEffect(bug->transform(), 5.0);
    Frames(30);
    EXPECT_FALSE(text.ActiveSelf());
    EXPECT_EQ(text.GetComponent<TextLabel>()->text, "");
    EXPECT_TRUE(link.sfx.empty());
    // A fraction keeps its decimals, whereas the whole 12.0 above shows as "12".
    EXPECT_EQ(EffectsController::EnergyText(0.5), "0.5");
}

TEST_F(EffectsTest, ShimmerSwaysForegroundArtOnly) {
    EnvironmentArtManager* art = GameStateManager::EnvironmentArtManager();
    struct Case {
        ENVIRONMENT_LAYER layer;
        bool moves;
    };
    // One layer each from the foreground, middleground and background; only the first may sway.
    for (Case c : {Case{ENVIRONMENT_LAYER::FOREGROUND_LAYER_2, true}, Case{ENVIRONMENT_LAYER::MIDDLEGROUND_LAYER_1, false},
                   Case{ENVIRONMENT_LAYER::BACKGROUND_LAYER_3, false}}) {
        GameObject* o = env.engine.Instantiate(art->m_artTemplate);
        o->GetComponent<ParalaxEffect>()->SetLayer(c.layer);  // placed, not moving
        // Set before the shimmer is added, so the sway runs from x = 1 to 1.25.
        o->transform().SetLocalPosition({1, 0, 0});
        auto& shimmer = o->AddComponent<ShimmerEffect>();
        Frames(50);  // first frame, then 1 s of a 2 s sweep
        float x = o->transform().LocalPosition().x;
        if (c.moves) {
            EXPECT_NEAR(x, 1.125f, 0.01f) << "half of 0.25 with in-out sine at mid-sweep";
            // 150 frames are 3 s: 2 s out to 1.25, then half of the way back, which is 1.125
            // again.
            Frames(100);  // back again at 3 s: yoyo
            EXPECT_NEAR(o->transform().LocalPosition().x, 1.125f, 0.01f);
            EXPECT_TRUE(shimmer.GetTween());
        } else {
            EXPECT_FLOAT_EQ(x, 1.f) << EnvironmentLayerName(c.layer);
            // Art that does not sway has no tween at all, not merely one that stands still.
            EXPECT_FALSE(shimmer.GetTween());
        }
    }
}

}  // namespace
