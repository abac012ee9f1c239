/*
 * Plays FeedbackSequence objects inside a real engine and checks what their steps do as frames
 * pass. A test adds steps, calls Initialization, then PlayFeedbacks, and moves time on with
 * Engine::Step; steps that are already due start inside the play call, later ones during a frame.
 * Results are read from the target's transform, from recorded sounds and haptic pulses, and from
 * IsPlaying. Most tests share one fixture; the haptic routing test builds two engines of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/feedback/FeedbackSequence.h"

using namespace gecko;

namespace {

// Members are initialised in declaration order, so engine must stay first: the references below it
// are all obtained from it, and seq also needs holder.
struct FeedbackTest : ::testing::Test {
    Engine engine;
    GameObject& holder = engine.CreateObject("Feedbacks");
    FeedbackSequence& seq = holder.AddComponent<FeedbackSequence>();
    GameObject& target = engine.CreateObject("Target");
    std::vector<std::string> sounds;
    RecordingHapticDevice& haptics = engine.HapticRecorder();

    void SetUp() override {
        engine.Step(0.1f);  // everything started
    }

    // Adds a sound step that appends its name to sounds instead of playing anything, so a test can
    // compare both which steps started and in what order.
    SoundStep& Sound(const std::string& name, float delay = 0.f) {
        auto& s = seq.AddStep<SoundStep>();
        s.soundName = name;
        s.delay = delay;
        s.play = [this](const std::string& n) { sounds.push_back(n); };
        return s;
    }
};

TEST_F(FeedbackTest, RealTimeSequencePlaysThroughAPause) {
    auto& move = seq.AddStep<MoveStep>();
    move.target = &target;
    move.from = {0, 0, 0};
    move.to = {1, 0, 0};
    move.duration = 0.5f;
    seq.Initialization();

    // With a time scale of 0 game time stands still while Step still advances real time, which is
    // what this sequence runs on at first.
    Time::SetTimeScale(0.f);
    engine.Step(0.1f);
    seq.PlayFeedbacks();
    EXPECT_TRUE(seq.IsPlaying());
    std::vector<bool> playing;
    for (int i = 0; i < 6; ++i) {
        engine.Step(0.1f);
        playing.push_back(seq.IsPlaying());
    }
    // Each entry is read after a 0.1 s step. The move lasts 0.5 s, so it ends in the fifth step
    // and index 4 is the first false.
    EXPECT_EQ(playing, (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_EQ(target.transform().LocalPosition(), Vector3(1, 0, 0));

    // On game time the same sequence waits for the pause to end.
    seq.realTime = false;
    seq.PlayFeedbacks();
    // One second of real time, twice the move's length, but no game time: the target must still be
    // at from.
    for (int i = 0; i < 10; ++i) engine.Step(0.1f);
    EXPECT_TRUE(seq.IsPlaying());
    EXPECT_EQ(target.transform().LocalPosition(), Vector3(0, 0, 0));
    Time::SetTimeScale(1.f);
    // Seven steps give 0.7 s for a 0.5 s move, so rounding in the summed steps cannot decide the
    // result.
    for (int i = 0; i < 7; ++i) engine.Step(0.1f);
    EXPECT_FALSE(seq.IsPlaying());
    EXPECT_EQ(target.transform().LocalPosition(), Vector3(1, 0, 0));
}

TEST_F(FeedbackTest, StepsAfterAWaitStartWhenItEnds) {
    Sound("first");
    auto& wait = seq.AddStep<WaitStep>();
    wait.duration = 0.25f;
    Sound("second");
    Sound("third", 0.1f);
    seq.Initialization();
    EXPECT_NEAR(seq.TotalDuration(), 0.0, 1e-9) << "nothing laid out before a play";

    seq.PlayFeedbacks();
    EXPECT_EQ(sounds, (std::vector<std::string>{"first"})) << "due steps start inside the play call";
    // The wait's 0.25 s pushes back everything after it, and the third sound adds its own delay of
    // 0.1 s.
    EXPECT_NEAR(seq.TotalDuration(), 0.35, 1e-6);
    engine.Step(0.2f);
    EXPECT_EQ(sounds.size(), 1u);
    // Now at 0.3 s: past the wait's end at 0.25 but short of the third sound at 0.35, which the
    // next step to 0.4 s reaches.
    engine.Step(0.1f);
    EXPECT_EQ(sounds, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(seq.IsPlaying());
    engine.Step(0.1f);
    EXPECT_EQ(sounds, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_FALSE(seq.IsPlaying());
}

TEST_F(FeedbackTest, InactiveObjectPlaysNothingAndInitializationResets) {
    Sound("pop");
    seq.Initialization();
    holder.SetActive(false);
    seq.PlayFeedbacks();
    EXPECT_FALSE(seq.IsPlaying());
    EXPECT_EQ(seq.TimesPlayed(), 0);
    EXPECT_TRUE(sounds.empty());

    holder.SetActive(true);
    seq.PlayFeedbacks();
    seq.PlayFeedbacks();  // again while playing: allowed
    EXPECT_EQ(seq.TimesPlayed(), 2);
    EXPECT_EQ(sounds.size(), 2u);
    seq.Initialization();
    EXPECT_EQ(seq.TimesPlayed(), 0);
    EXPECT_FALSE(seq.IsPlaying());
}

TEST_F(FeedbackTest, StopEndsEveryStepWhereItIs) {
    auto& scale = seq.AddStep<ScaleStep>();
    scale.target = &target;
    scale.from = {1, 1, 1};
    scale.to = {2, 2, 2};
    scale.duration = 1.f;
    // Starts outside the range a fade would set, so a setter that is never called cannot pass.
    float alpha = -1.f;
    auto& fade = seq.AddStep<FadeStep>();
    fade.setAlpha = [&](float a) { alpha = a; };
    fade.duration = 1.f;
    seq.Initialization();
    seq.PlayFeedbacks();
    engine.Step(0.5f);
    seq.StopFeedbacks();
    EXPECT_FALSE(seq.IsPlaying());
    EXPECT_FALSE(scale.IsPlaying());
    EXPECT_NEAR(target.transform().LocalScale().x, 1.5f, 1e-5f);
    EXPECT_NEAR(alpha, 0.5f, 1e-5f);
    // A fade still running would reach 1 in this step; staying at 0.5 shows that the stop reached
    // the step and not just the sequence.
    engine.Step(0.5f);
    EXPECT_NEAR(alpha, 0.5f, 1e-5f);
}

TEST_F(FeedbackTest, HapticDrawsWithinItsBoundsAndEqualBoundsAreExact) {
    auto& h = seq.AddStep<HapticStep>();
    h.minAmplitude = h.maxAmplitude = 0.8f;
    h.minDuration = h.maxDuration = 0.15f;
    seq.Initialization();
    seq.PlayFeedbacks();
    ASSERT_EQ(haptics.pulses.size(), 1u);
    EXPECT_EQ(haptics.pulses[0].amplitude, 0.8f);
    EXPECT_EQ(haptics.pulses[0].duration, 0.15f);
    // A pulse keeps the sequence playing for its drawn duration: 0.15 s is still running at 0.1 s
    // and over at 0.2 s.
    engine.Step(0.1f);
    EXPECT_TRUE(seq.IsPlaying());
    engine.Step(0.1f);
    EXPECT_FALSE(seq.IsPlaying());

    h.minAmplitude = 0.2f;
    h.maxAmplitude = 0.4f;
    h.minDuration = 0.05f;
    h.maxDuration = 0.1f;
    // A fixed seed gives the same draws on each run, so the inequality after the loop cannot fail
    // by chance.
    Random::Seed(7);
    for (int i = 0; i < 20; ++i) seq.PlayFeedbacks();
    // Pulse 0 came from the first play, with the old bounds of 0.8 and 0.15, so the range checks
    // start at 1.
    for (size_t i = 1; i < haptics.pulses.size(); ++i) {
        EXPECT_GE(haptics.pulses[i].amplitude, 0.2f);
        EXPECT_LE(haptics.pulses[i].amplitude, 0.4f);
        EXPECT_GE(haptics.pulses[i].duration, 0.05f);
        EXPECT_LE(haptics.pulses[i].duration, 0.1f);
    }
    EXPECT_NE(haptics.pulses[1].amplitude, haptics.pulses[2].amplitude);
}

TEST(HapticDeviceTest, PulsesGoToTheDeviceOfTheSequencesEngine) {
    Engine first;
    GameObject& holder = first.CreateObject("Feedbacks");
    auto& seq = holder.AddComponent<FeedbackSequence>();
    seq.AddStep<HapticStep>();
    first.Step(0.1f);

    Engine second;  // newer, so the current engine from here on
    RecordingHapticDevice rumble;
    // Set after the step was added and the engine stepped, and while second is the current engine.
    // The pulse must therefore find its device through the sequence's own engine at the time of
    // play.
    first.SetHaptics(&rumble);
    seq.PlayFeedbacks();
    EXPECT_EQ(rumble.pulses.size(), 1u);
    EXPECT_TRUE(first.HapticRecorder().pulses.empty());
    EXPECT_TRUE(second.HapticRecorder().pulses.empty());

    first.SetHaptics(nullptr);  // back to the engine's own recorder
    seq.PlayFeedbacks();
    EXPECT_EQ(first.HapticRecorder().pulses.size(), 1u);
    EXPECT_TRUE(second.HapticRecorder().pulses.empty());
    EXPECT_EQ(rumble.pulses.size(), 1u);
}

TEST_F(FeedbackTest, ShakeMovesAroundTheStartAndEndsOnIt) {
    target.transform().SetLocalPosition({3, 4, 5});
    auto& shake = seq.AddStep<ShakeStep>();
    shake.target = &target;
    shake.duration = 0.5f;
    shake.strength = 0.3f;
    seq.Initialization();
    Random::Seed(42);
    seq.PlayFeedbacks();
    float maxOffset = 0.f;
    // 29 frames of 1/60 s make about 0.483 s, so each sample falls inside the 0.5 s shake. The two
    // steps after the loop bring it to about 0.517 s, past the end.
    for (int i = 0; i < 29; ++i) {
        engine.Step(1.f / 60.f);
        maxOffset = std::max(maxOffset, (target.transform().LocalPosition() - Vector3(3, 4, 5)).Magnitude());
    }
    EXPECT_GT(maxOffset, 0.05f);
    EXPECT_LE(maxOffset, 0.3f + 1e-4f);
    engine.Step(1.f / 60.f);
    engine.Step(1.f / 60.f);
    EXPECT_FALSE(seq.IsPlaying());
    EXPECT_EQ(target.transform().LocalPosition(), Vector3(3, 4, 5));

    // Stopping (or restarting) mid-shake never leaves the target displaced.
    seq.PlayFeedbacks();
    engine.Step(0.1f);
    // Restarting while displaced is the hard case: if the new play took the current position as
    // its start, the stop below would not return the target to (3, 4, 5).
    seq.PlayFeedbacks();
    engine.Step(0.1f);
    seq.StopFeedbacks();
    EXPECT_EQ(target.transform().LocalPosition(), Vector3(3, 4, 5));
}

TEST_F(FeedbackTest, ActivateStepAndDestroyedTargetsAreSafe) {
    auto& act = seq.AddStep<ActivateStep>();
    act.target = &target;
    act.active = false;
    auto& move = seq.AddStep<MoveStep>();
    move.target = &target;
    move.delay = 0.1f;
    move.to = {5, 5, 5};
    seq.Initialization();
    seq.PlayFeedbacks();
    EXPECT_FALSE(target.ActiveSelf());
    // Destroyed after the play call but before the move's 0.1 s delay is up, so the move comes due
    // with its target gone. The sequence must still run to its end.
    engine.Destroy(&target);
    engine.Step(0.2f);
    engine.Step(0.5f);
    EXPECT_FALSE(seq.IsPlaying());
}

}  // namespace
