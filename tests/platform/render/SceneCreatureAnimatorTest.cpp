/*
 * Drives a creature animator and checks the pose it reports for running, jumping, turning and
 * frozen time. Some tests step the engine, which applies the time scale, and others call Advance
 * directly to control the elapsed time exactly. The pose depends on the calls made and the time
 * passed, so a second animator fed the same sequence must match it bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/scene/CreatureAnimator.h"

using namespace gecko;

namespace {

struct SceneCreatureAnimatorTest : ::testing::Test {
    Engine engine;
    // Built from engine, so engine has to stay declared above it: members are initialised in
    // declaration order.
    CreatureAnimator& anim = engine.CreateObject("Gecko").AddComponent<CreatureAnimator>();
    void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
};

TEST_F(SceneCreatureAnimatorTest, RunBlendsInAndOutSmoothly) {
    anim.Run(true);
    Frames(1);
    float first = anim.GetPose().runBlend;
    EXPECT_GT(first, 0.f);
    EXPECT_LT(first, 0.5f) << "no snap to full run";
    Frames(60);
    EXPECT_FLOAT_EQ(anim.GetPose().runBlend, 1.f);
    float phase = anim.GetPose().runPhase;
    Frames(1);
    // Tested for change rather than growth, because the phase wraps round within one turn and may
    // come out smaller.
    EXPECT_NE(anim.GetPose().runPhase, phase);
    EXPECT_GE(anim.GetPose().runPhase, 0.f);
    EXPECT_LT(anim.GetPose().runPhase, 2.f * 3.1416f);

    anim.Run(false);
    anim.Move(0, 0);
    Frames(60);
    EXPECT_FLOAT_EQ(anim.GetPose().runBlend, 0.f);
    phase = anim.GetPose().runPhase;
    Frames(5);
    EXPECT_FLOAT_EQ(anim.GetPose().runPhase, phase) << "idle legs stay put";
}

TEST_F(SceneCreatureAnimatorTest, JumpIsOneArcPeakingHalfway) {
    anim.jumpDuration = 0.4f;
    anim.jumpPeak = 0.5f;
    anim.Jump();
    EXPECT_EQ(anim.JumpCount(), 1);
    anim.Advance(0.1f);
    // The heights fit the parabola 4 * peak * t * (1 - t): a quarter of the way through, 4 * 0.5 *
    // 0.25 * 0.75 = 0.375.
    EXPECT_NEAR(anim.GetPose().jumpHeight, 0.375f, 1e-5f);
    anim.Advance(0.1f);
    EXPECT_NEAR(anim.GetPose().jumpHeight, 0.5f, 1e-5f);
    // This brings the total to 0.45 s, past the 0.4 s duration, so the height must end at exactly
    // 0 and not go below it.
    anim.Advance(0.25f);
    EXPECT_EQ(anim.GetPose().jumpHeight, 0.f);
    EXPECT_FALSE(anim.IsJumping());
}

TEST_F(SceneCreatureAnimatorTest, TurnsReachTheirSideAndInitTurnComesBack) {
    anim.TurnLeft();
    anim.Advance(0.1f);
    EXPECT_NEAR(anim.GetPose().turn, -0.6f, 1e-5f);
    anim.Advance(0.1f);
    // At the pace of the first 0.1 s the turn would reach -1.2 here, so the exact -1 shows that it
    // stops at its side.
    EXPECT_EQ(anim.GetPose().turn, -1.f);
    anim.TurnRight();
    anim.Advance(1.f);
    EXPECT_EQ(anim.GetPose().turn, 1.f);
    anim.InitTurn();
    anim.Advance(1.f);
    EXPECT_EQ(anim.GetPose().turn, 0.f);
}

TEST_F(SceneCreatureAnimatorTest, FreezesAtTimeScaleZeroAndRepeatsExactly) {
    anim.Run(true);
    anim.Move(1.f, -0.5f);
    Frames(10);
    Time::SetTimeScale(0.f);
    Frames(1);
    CreatureAnimator::Pose frozen = anim.GetPose();
    Frames(20);
    EXPECT_EQ(anim.GetPose().runPhase, frozen.runPhase);
    EXPECT_EQ(anim.GetPose().forward, frozen.forward);

    CreatureAnimator copy;  // the same calls and times give the same pose
    copy.Run(true);
    copy.Move(1.f, -0.5f);
    for (int i = 0; i < 10; ++i) copy.Advance(1.f / 60.f);
    // Exact equality also shows that the 21 frames stepped at time scale 0 added nothing to the
    // first animator's phase.
    EXPECT_EQ(copy.GetPose().runPhase, anim.GetPose().runPhase);
    EXPECT_EQ(copy.GetPose().sideways, anim.GetPose().sideways);
    EXPECT_LT(copy.GetPose().sideways, 0.f);
}

}  // namespace
