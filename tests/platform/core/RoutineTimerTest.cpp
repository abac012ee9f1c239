/*
 * Checks work that spans frames, namely routines and timers, along with response events and the
 * random ranges. The routine and timer tests share a fixture whose host behaviour owns the
 * routines, and they advance time only through Frames, 0.1 s at a time by default. Expected
 * results therefore follow from counting frames and from the time scale.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/ResponseEvent.h"

using namespace gecko;

namespace {
struct Host : Behaviour {};

struct RoutineTest : ::testing::Test {
    Engine engine;
    Host* host = nullptr;
    // Routines are started on this behaviour, so destroying its object ends them.
    void SetUp() override { host = &engine.CreateObject("host").AddComponent<Host>(); }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
};
}  // namespace

TEST_F(RoutineTest, WaitsResumeOnTheirFrames) {
    std::vector<long long> marks;
    auto body = [&]() -> Routine {
        marks.push_back(Time::FrameCount());  // runs at once
        co_await NextFrame();
        marks.push_back(Time::FrameCount());
        co_await WaitForSeconds(0.25f);
        marks.push_back(Time::FrameCount());
    };
    Frames(1);  // frame 1
    engine.Routines().Start(host, body());
    // The second wait begins in frame 2. Frames 3, 4 and 5 add 0.1 s each, and 0.3 s is the first
    // total to reach 0.25 s, so the last mark is 5.
    Frames(5);
    // Started in frame 1; next frame is 2; 0.25 s of 0.1 s frames later is frame 5.
    EXPECT_EQ(marks, (std::vector<long long>{1, 2, 5}));
}

TEST_F(RoutineTest, GameWaitStallsAtZeroScaleButRealWaitRuns) {
    bool game = false, real = false;
    // Coroutine lambdas must outlive their routine: keep them named.
    auto gameWait = [&]() -> Routine { co_await WaitForSeconds(0.3f); game = true; };
    auto realWait = [&]() -> Routine { co_await WaitForSecondsRealtime(0.3f); real = true; };
    engine.Routines().Start(host, gameWait());
    engine.Routines().Start(host, realWait());
    Time::SetTimeScale(0.f);
    // Ten frames are one second of unscaled time, well past the 0.3 s real wait, while game time
    // has not moved. The game wait is only held up, and the four frames at scale 1 complete it.
    Frames(10);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    Time::SetTimeScale(1.f);
    Frames(4);
    EXPECT_TRUE(game);
}

TEST_F(RoutineTest, RoutineEndsWithItsOwnerAndChildRoutinesAreAwaited) {
    int steps = 0;
    bool childDone = false, after = false;
    auto child = [&]() -> Routine { co_await NextFrame(); co_await NextFrame(); childDone = true; };
    auto parent = [&]() -> Routine {
        co_await child();
        // Copies childDone instead of setting true, so the check passes only if the parent resumed
        // after the child had finished both of its waits.
        after = childDone;
    };
    auto forever = [&]() -> Routine {
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    };
    engine.Routines().Start(host, parent());
    engine.Routines().Start(host, forever());
    Frames(4);
    EXPECT_TRUE(after);
    // Taken before the owner is destroyed; the endless routine would raise steps in each further
    // frame if it were still alive.
    int seen = steps;
    engine.Destroy(&host->gameObject());
    Frames(3);
    EXPECT_EQ(steps, seen);
    EXPECT_EQ(engine.Routines().Count(), 0);
}

TEST_F(RoutineTest, TimersHonourRealTimeCancelAndSceneChange) {
    engine.RegisterScene("A", 0, [](Engine&) {});
    std::vector<std::string> fired;
    TimerScheduler::Options real;
    real.realTime = true;
    engine.Timers().Register(0.5f, [&] { fired.push_back("game"); });
    engine.Timers().Register(0.5f, [&] { fired.push_back("real"); }, real);
    long long cancelled = engine.Timers().Register(0.1f, [&] { fired.push_back("cancelled"); });
    engine.Timers().Cancel(cancelled);
    Time::SetTimeScale(0.f);
    // 0.6 s pass in real time and none in game time, so of the two 0.5 s timers only the real-time
    // one fires. The cancelled one stays silent throughout.
    Frames(6);
    EXPECT_EQ(fired, (std::vector<std::string>{"real"}));
    Time::SetTimeScale(1.f);
    Frames(6);
    EXPECT_EQ(fired, (std::vector<std::string>{"real", "game"}));
    engine.Timers().Register(0.2f, [&] { fired.push_back("lost"); });
    TimerScheduler::Options keep;
    keep.cancelOnSceneChange = false;
    engine.Timers().Register(0.2f, [&] { fired.push_back("kept"); }, keep);
    // Happens before either 0.2 s timer is due. Timers are dropped on a scene change by default,
    // and only the one that opted out survives to fire.
    engine.LoadScene("A");
    Frames(3);
    EXPECT_EQ(fired.back(), "kept");
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "lost"), 0);
}

TEST(ResponseEventTest, InvokesInOrderAndSkipsDestroyedTargets) {
    Engine engine;
    std::vector<int> calls;
    IntResponseEvent ev;
    auto& target = engine.CreateObject("t");
    ev.AddListener([&](const int& v) { calls.push_back(v); });
    ev.AddListener(target, [&](const int& v) { calls.push_back(v * 10); });
    ev.Invoke(1);
    // No Step follows, so the listener bound to the target is skipped as soon as Destroy is
    // called. The unbound listener still receives 2.
    engine.Destroy(&target);
    ev.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 10, 2}));
}

TEST(RandomTest, RangesFollowTheEngineRulesAndSeedRepeats) {
    Engine engine;  // Random:: draws from the current engine's generator
    Random::Seed(42);
    // The integer range leaves out its upper bound, giving 0, 1 or 2, while the float range may
    // return its upper bound.
    for (int i = 0; i < 10000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        float f = Random::Range(1.f, 2.f);
        ASSERT_GE(f, 1.f);
        ASSERT_LE(f, 2.f);
    }
    // An empty integer range returns its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::Seed(7);
    int a = Random::Range(0, 1000);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 1000), a);
}
