/*
 * Runs tweens against a manager that is stepped by hand and checks values, callback counts and
 * lifetimes. The usual path is to create a tween through Tweens, feed time deltas to
 * manager.Update directly or through Frames, then read the plain variables that the setters write.
 * No real clock takes part, so expected numbers follow from the deltas alone. Tweens::To is given
 * no manager, yet its tweens land in the fixture's list, as the ActiveCount checks show. Variables
 * captured by reference must outlive the last update that can reach them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "TweenFixture.h"

using namespace gecko;

namespace {

struct TweenTest : TweenFixture {
    float x = 0.f;
    int starts = 0, updates = 0, steps = 0, completes = 0;

    // A float tween of x that counts its callbacks.
    std::shared_ptr<FloatTween> Counted(float end, float duration) {
        // Both lambdas go through this instead of copying x, so a test can change x after creation
        // and the tween will see it.
        auto t = Tweens::To([this] { return x; }, [this](float v) { x = v; }, end, duration);
        t->OnStart([this] { ++starts; })
            .OnUpdate([this] { ++updates; })
            .OnStepComplete([this] { ++steps; })
            .OnComplete([this] { ++completes; });
        return t;
    }
};

}  // namespace

// ---------------------------------------------------------------- start and timing

TEST_F(TweenTest, StartsLazilyReadingItsStartValueAtTheFirstUpdate) {
    auto t = Counted(10.f, 1.f);
    t->SetEase(Ease::Linear);
    float seenAtStart = -1.f;
    // Setting a callback again replaces the one from Counted, so this one has to count too. If
    // both ran, starts would be 2.
    t->OnStart([&] {
        ++starts;
        seenAtStart = x;
    });
    x = 4.f;  // changed after creation: the tween has not read anything yet
    EXPECT_FALSE(t->IsStarted());
    EXPECT_EQ(manager.ActiveCount(), 1);

    // The span is 10 - 4 = 6, so 0.25 s gives 5.5 and the two later frames bring x to 8.5.
    manager.Update(0.25f, 0.25f);
    EXPECT_TRUE(t->IsStarted());
    EXPECT_EQ(t->StartValue(), 4.f);
    EXPECT_EQ(seenAtStart, 4.f);               // start fires before the first value is written
    EXPECT_FLOAT_EQ(x, 4.f + 6.f * 0.25f);     // and the whole first delta is played
    EXPECT_EQ(starts, 1);

    Frames(2, 0.25f);
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(x, 4.f + 6.f * 0.75f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    auto t = Counted(1.f, 1.f);
    EXPECT_EQ(t->GetEase(), Ease::OutQuad);
    // Out-quad is 1 - (1 - t)^2, so halfway gives 1 - 0.25 = 0.75, where linear would give 0.5.
    manager.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(x, 0.75f);
}

TEST_F(TweenTest, FinishesExactlyOnItsEndAndFiresCompleteOnce) {
    x = 0.1f;
    auto t = Counted(0.7f, 0.5f);
    Frames(30, 1.f / 60.f);  // float frame times that sum to about 0.5 s
    // Compared exactly: 0.1 + (0.7 - 0.1) in floats may miss 0.7 by a rounding error, so the last
    // write has to be the end value itself. The count of 30 updates also means that rounding in
    // the summed frame times may not end the tween a frame early or late.
    EXPECT_EQ(x, 0.7f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(updates, 30);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(manager.ActiveCount(), 0);
    Frames(5, 0.1f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 30);
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEndAtTheFirstUpdate) {
    auto t = Counted(3.f, 0.f);
    // With no duration to divide by, the tween still goes through its whole life in one update:
    // start, final value, complete.
    manager.Update(0.016f, 0.016f);
    EXPECT_EQ(x, 3.f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, DelayPostponesTheStartAndItsLeftoverIsPlayed) {
    auto t = Counted(10.f, 1.f);
    t->SetEase(Ease::Linear).SetDelay(0.5f);
    manager.Update(0.25f, 0.25f);
    EXPECT_EQ(starts, 0);
    x = 2.f;  // read when the delay is over, not before
    manager.Update(0.5f, 0.5f);  // 0.25 s of delay left, 0.25 s played
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(t->StartValue(), 2.f);
    EXPECT_FLOAT_EQ(x, 2.f + 8.f * 0.25f);
    // Elapsed leaves the delay out: 0.75 s have passed since creation, 0.5 s of them waiting.
    EXPECT_FLOAT_EQ(t->Elapsed(), 0.25f);
}

TEST_F(TweenTest, TweensMadeDuringAPassStartInTheNextPass) {
    float y = 0.f;
    std::shared_ptr<FloatTween> second;
    auto first = Counted(1.f, 0.1f);
    first->OnComplete([&] {
        second = Tweens::To([&] { return y; }, [&](float v) { y = v; }, 1.f, 1.f);
        second->SetEase(Ease::Linear);
    });
    // 0.2 s overshoots the 0.1 s duration, so the callback adds a tween to the list while the
    // manager is still going through it.
    manager.Update(0.2f, 0.2f);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->IsStarted());
    EXPECT_EQ(y, 0.f);
    EXPECT_EQ(manager.ActiveCount(), 1);
    manager.Update(0.2f, 0.2f);
    EXPECT_TRUE(second->IsStarted());
    // One pass of 0.2 s on a linear 0 to 1. Had the tween also run in the pass that made it, y
    // would be 0.4.
    EXPECT_FLOAT_EQ(y, 0.2f);
}

TEST_F(TweenTest, AtTimeScaleZeroOrdinaryTweensFreezeWhileRealTimeOnesRun) {
    float real = 0.f;
    auto game = Counted(1.f, 1.f);
    game->SetEase(Ease::Linear);
    auto ui = Tweens::To([&] { return real; }, [&](float v) { real = v; }, 1.f, 1.f);
    // SetUpdate(true) makes the tween follow the second argument of Update, the unscaled delta.
    ui->SetEase(Ease::Linear).SetUpdate(true);

    Frames(5, 0.f, 0.1f);  // paused game
    EXPECT_EQ(x, 0.f);
    EXPECT_EQ(starts, 0);  // not even started
    EXPECT_FLOAT_EQ(real, 0.5f);

    Frames(2, 0.1f, 0.1f);
    EXPECT_FLOAT_EQ(x, 0.2f);
    EXPECT_FLOAT_EQ(real, 0.7f);

    // A real-time tween also ignores a scaled time that runs fast.
    Frames(1, 0.3f, 0.1f);
    // x gains the scaled 0.3 (0.2 to 0.5) while real gains the unscaled 0.1 (0.7 to 0.8).
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(real, 0.8f);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    auto t = Counted(1.f, 1.f);
    t->SetEase(Ease::Linear);
    manager.Update(0.25f, 0.25f);
    t->Pause();
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_TRUE(t->IsActive());
    // These 0.75 s would have finished the tween had they counted. Play does not catch up on them:
    // the next 0.25 s takes x from 0.25 to 0.5.
    Frames(3, 0.25f);
    EXPECT_FLOAT_EQ(x, 0.25f);
    t->Play();
    manager.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(x, 0.5f);
}

// ---------------------------------------------------------------- loops

TEST_F(TweenTest, LoopTypesShapeEachCycle) {
    struct Case {
        LoopType type;
        float at;        // seconds played
        float expected;  // 0 -> 10 over 1 s, linear, 3 cycles
    };
    // At 1.25 s the second cycle is a quarter done: Restart gives 2.5 and Yoyo, running back from
    // 10, gives 7.5. Incremental starts each cycle where the last one ended, so 1.5 s gives 10 + 5
    // = 15 and three full cycles give 30.
    const std::vector<Case> cases = {
        {LoopType::Restart, 1.25f, 2.5f},     {LoopType::Restart, 3.f, 10.f},
        {LoopType::Yoyo, 1.25f, 7.5f},        {LoopType::Yoyo, 2.f, 0.f},
        {LoopType::Yoyo, 3.f, 10.f},          {LoopType::Incremental, 1.5f, 15.f},
        {LoopType::Incremental, 3.f, 30.f},
    };
    for (const Case& c : cases) {
        // A case that stops before 3 s leaves its tween running, and that tween would go on
        // writing x during the next case.
        manager.KillAll();
        x = 0.f;
        auto t = Tweens::To([this] { return x; }, [this](float v) { x = v; }, 10.f, 1.f);
        t->SetEase(Ease::Linear).SetLoops(3, c.type);
        // 0.125 is exact in binary, so the frames add up without error and cases at 2 s and 3 s
        // land right on a cycle boundary. 1.25 s is 10 frames.
        const int frames = static_cast<int>(std::lround(c.at / 0.125f));
        Frames(frames, 0.125f);
        EXPECT_NEAR(x, c.expected, 1e-4f) << "loop type " << static_cast<int>(c.type) << " at " << c.at;
    }
}

TEST_F(TweenTest, YoyoRetracesTheForwardCurveBackwards) {
    auto t = Counted(10.f, 1.f);  // out-quad
    t->SetLoops(2, LoopType::Yoyo);
    manager.Update(0.25f, 0.25f);
    const float forwardAtQuarter = x;
    EXPECT_FLOAT_EQ(forwardAtQuarter, 10.f * (1.f - 0.75f * 0.75f));
    // The total is 1.75 s, so this single step also crosses the turning point. The way back
    // mirrors time, not the ease: position 1 - 0.75 = 0.25 gives 4.375 again. Easing the return
    // afresh would give 10 - 9.375 = 0.625.
    manager.Update(1.5f, 1.5f);  // 0.75 s into the way back = 0.25 s from the start of the curve
    EXPECT_NEAR(x, forwardAtQuarter, 1e-4f);
    manager.Update(0.25f, 0.25f);
    EXPECT_EQ(x, 0.f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, InfiniteLoopsNeverComplete) {
    auto t = Counted(1.f, 0.5f);
    t->SetLoops(-1, LoopType::Yoyo);
    Frames(100, 0.1f);  // 10 s = 20 cycles
    EXPECT_EQ(completes, 0);
    // The twentieth cycle ends on the very last frame, so rounding in the summed 0.1 s steps must
    // neither hold back its step nor add another.
    EXPECT_EQ(steps, 20);
    EXPECT_TRUE(t->IsActive());
    // Duration takes the loops into account: one cycle is 0.5 s, but -1 loops make the total
    // infinite.
    EXPECT_TRUE(std::isinf(t->Duration()));
    t->Complete();  // no effect on an endless tween
    EXPECT_TRUE(t->IsActive());
    EXPECT_EQ(completes, 0);
}

// ---------------------------------------------------------------- kill and complete

TEST_F(TweenTest, KillLeavesTheValueAndFiresNothing) {
    auto t = Counted(1.f, 1.f);
    t->SetEase(Ease::Linear);
    manager.Update(0.5f, 0.5f);
    t->Kill();
    // The tween reports itself dead at once, without waiting for the next pass.
    EXPECT_FALSE(t->IsActive());
    Frames(10, 0.5f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(manager.ActiveCount(), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndFirst) {
    auto t = Counted(1.f, 1.f);
    manager.Update(0.5f, 0.5f);
    t->Kill(true);
    EXPECT_EQ(x, 1.f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t->IsActive());
    // The handle keeps the object alive after its death, so calling it is still valid but must not
    // fire complete a second time.
    t->Kill(true);  // already dead
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, CompleteOnAnUnstartedTweenStartsItAndEndsIt) {
    x = 3.f;
    auto t = Counted(5.f, 2.f);
    t->SetLoops(3, LoopType::Yoyo);
    // No update has run yet, so Complete itself has to read the start value and fire start, then
    // fire a step for each of the three cycles. An even number of yoyo cycles would end back at 3.
    t->Complete();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(t->StartValue(), 3.f);
    EXPECT_EQ(x, 5.f);  // three yoyo cycles end on the far side
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, KillAllAndKillLinked) {
    auto a = std::make_shared<int>(1), b = std::make_shared<int>(2);
    float ya = 0.f, yb = 0.f;
    auto ta1 = Tweens::To([&] { return ya; }, [&](float v) { ya = v; }, 1.f, 1.f);
    ta1->SetLink(a);
    auto ta2 = Tweens::To([&] { return ya; }, [&](float v) { ya = v; }, 1.f, 1.f);
    ta2->SetLink(a);
    auto tb = Tweens::To([&] { return yb; }, [&](float v) { yb = v; }, 1.f, 1.f);
    tb->SetLink(b);
    // ta1 and ta2 share the link a, so both die here before their first update. That is why ya is
    // still 0 later while yb moves.
    EXPECT_EQ(manager.KillLinked(a), 2);
    EXPECT_EQ(manager.ActiveCount(), 1);
    manager.Update(0.5f, 0.5f);
    EXPECT_EQ(ya, 0.f);
    EXPECT_GT(yb, 0.f);
    manager.KillAll();
    EXPECT_EQ(manager.ActiveCount(), 0);
    EXPECT_FALSE(tb->IsActive());
}

// ---------------------------------------------------------------- callbacks that change the world

TEST_F(TweenTest, KillingItselfInsideItsUpdateSkipsTheCompletion) {
    std::shared_ptr<FloatTween> t = Counted(1.f, 0.1f);
    // t is captured by reference because a copy of the shared_ptr stored in the tween's own
    // callback would make the tween own itself.
    t->OnUpdate([&] { t->Kill(); });
    // The order within an update is value, update callback, completion. x is therefore already 1
    // when the callback kills the tween, and the completion that would follow is dropped.
    manager.Update(0.5f, 0.5f);  // reaches the end in this update
    EXPECT_EQ(x, 1.f);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, CompletingItselfInsideItsUpdateFinishesCleanly) {
    std::shared_ptr<FloatTween> t = Counted(1.f, 1.f);
    t->SetLoops(2, LoopType::Restart);
    // Complete runs nested inside the update that called this callback. It plays out both cycles,
    // and the outer update must then see that the tween is finished, or steps and completes would
    // be counted again.
    t->OnUpdate([&] {
        ++updates;
        t->Complete();
    });
    manager.Update(0.1f, 0.1f);
    EXPECT_EQ(x, 1.f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, ACallbackMayKillOthersDropHandlesAndMakeTweens) {
    float y = 0.f, z = 0.f;
    TweenHandle killer = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.f, 0.1f);
    TweenHandle victim = Tweens::To([&] { return y; }, [&](float v) { y = v; }, 1.f, 1.f);
    std::shared_ptr<FloatTween> made;
    // This closure is stored in the tween it lets go of, and it still uses its captures after
    // killer.reset() and KillAll. The pass must therefore keep the tween and its callback alive
    // until the call returns.
    killer->OnComplete([&] {
        victim->Kill();
        victim.reset();  // last outside handle to the victim gone mid-pass
        killer.reset();  // and to the tween whose callback this is
        manager.KillAll();
        made = Tweens::To([&] { return z; }, [&](float v) { z = v; }, 1.f, 1.f);
    });
    manager.Update(0.2f, 0.2f);
    EXPECT_EQ(x, 1.f);
    EXPECT_EQ(y, 0.f);  // killed before its turn in the same pass
    ASSERT_TRUE(made);
    EXPECT_EQ(manager.ActiveCount(), 1);  // only the tween made after KillAll survives
    manager.Update(0.2f, 0.2f);
    EXPECT_GT(z, 0.f);
}

TEST_F(TweenTest, ACallbackMayReplaceItself) {
    int first = 0, second = 0;
    auto t = Counted(1.f, 1.f);
    t->SetLoops(3);
    t->OnStepComplete([&] {
        ++first;
        // The new callback is assigned while the old one is still running, so the old closure must
        // survive until it returns. The new one takes over from the next cycle, which splits the
        // three steps into 1 and 2.
        t->OnStepComplete([&] { ++second; });
    });
    Frames(3, 1.f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(TweenTest, AFailingCallbackIsLoggedAndOnlyItsTweenDies) {
    LogCapture cap;
    float y = 0.f;
    auto bad = Counted(1.f, 1.f);
    bad->OnUpdate([] { throw std::runtime_error("boom"); });
    auto good = Tweens::To([&] { return y; }, [&](float v) { y = v; }, 1.f, 1.f);
    // The exception has to be caught inside the pass: if it escaped Update, it would end this loop
    // and fail the test. bad comes first in creation order, and good must still be played.
    Frames(2, 0.25f);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "boom"));
    EXPECT_FALSE(bad->IsActive());
    EXPECT_TRUE(good->IsActive());
    EXPECT_GT(y, 0.f);
}

TEST_F(TweenTest, UpdateFromInsideACallbackIsRefused) {
    LogCapture cap;
    auto t = Counted(1.f, 1.f);
    t->SetEase(Ease::Linear);
    // If the inner call ran, it would add 0.5 s and enter this same callback again. x staying at
    // 0.25 shows that just the outer delta was played.
    t->OnUpdate([&] { manager.Update(0.5f, 0.5f); });
    manager.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "TweenManager: Update called from inside a tween callback"));
}

// ---------------------------------------------------------------- links

TEST_F(TweenTest, AnExpiredLinkKillsQuietlyAtTheNextUpdate) {
    auto token = std::make_shared<int>(0);
    auto t = Counted(1.f, 1.f);
    t->SetEase(Ease::Linear).SetLink(token);
    manager.Update(0.25f, 0.25f);
    // token is the sole owner here, so this expires the link. The tween must hold it weakly, since
    // a strong reference would keep it alive forever.
    token.reset();
    EXPECT_TRUE(t->IsActive());  // noticed at the next update
    // This delta is long enough to finish the tween, so the link has to be checked before any time
    // is played. Otherwise x would reach 1 and complete would fire.
    manager.Update(1.f, 1.f);
    EXPECT_FALSE(t->IsActive());
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, ALinkGoneBeforeTheStartNeverReadsTheTarget) {
    int reads = 0;
    auto token = std::make_shared<int>(0);
    auto t = Tweens::To([&] { ++reads; return x; }, [&](float v) { x = v; }, 1.f, 1.f);
    t->OnStart([&] { ++starts; }).SetLink(token);
    token.reset();
    manager.Update(0.5f, 0.5f);
    // The link check comes before the getter is first called, which matters when the getter reads
    // from an object that died together with the link.
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(x, 0.f);
}

TEST_F(TweenTest, TransformTweensEndWithTheirObject) {
    GameObject& box = engine.CreateObject("box");
    box.transform().SetLocalPosition({1.f, 0.f, 0.f});
    // No SetLink is called here: Move and Scale tie the tween to the transform's object by
    // themselves.
    auto move = Tweens::Move(box.transform(), {3.f, 2.f, 0.f}, 1.f);
    move->SetEase(Ease::Linear);
    auto scale = Tweens::Scale(box.transform(), {2.f, 2.f, 2.f}, 1.f);
    manager.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(box.transform().Position().x, 2.f);
    EXPECT_FLOAT_EQ(box.transform().Position().y, 1.f);
    EXPECT_GT(box.transform().LocalScale().x, 1.f);

    engine.Destroy(&box);  // outside a frame: gone at once
    manager.Update(0.25f, 0.25f);  // must not touch the freed transform
    // box is a dangling reference by now, so the checks go through the tween handles, which are
    // still valid.
    EXPECT_FALSE(move->IsActive());
    EXPECT_FALSE(scale->IsActive());
    EXPECT_EQ(manager.ActiveCount(), 0);
}

TEST_F(TweenTest, TransformRotationTakesTheShortWayAndLandsOnTheTarget) {
    GameObject& gecko = engine.CreateObject("gecko");
    const Quaternion target = Quaternion::Euler(0.f, 90.f, 0.f);
    auto turn = Tweens::Rotate(gecko.transform(), target, 1.f);
    turn->SetEase(Ease::Linear);
    manager.Update(0.5f, 0.5f);
    // Halfway along the 90 degree arc is 45 degrees from both ends. Going the long way round would
    // put it 135 degrees from each.
    EXPECT_NEAR(Quaternion::Angle(gecko.transform().Rotation(), Quaternion::Identity()), 45.f, 0.05f);
    EXPECT_NEAR(Quaternion::Angle(gecko.transform().Rotation(), target), 45.f, 0.05f);
    manager.Update(0.5f, 0.5f);
    EXPECT_NEAR(Quaternion::Angle(gecko.transform().Rotation(), target), 0.f, 0.05f);
}

// ---------------------------------------------------------------- values

TEST_F(TweenTest, SnappingRoundsHalvesToEven) {
    struct Case {
        float from, to, expectedHalfway;
    };
    // The halfway values are 10.5, 11.5, -10.5, 2.5, 1.5 and 0.4. Rounding halves away from zero
    // would turn the first into 11, the third into -11 and the fourth into 3.
    const std::vector<Case> cases = {
        {10.f, 11.f, 10.f}, {11.f, 12.f, 12.f}, {-10.f, -11.f, -10.f}, {0.f, 5.f, 2.f}, {0.f, 3.f, 2.f}, {0.f, 0.8f, 0.f},
    };
    for (const Case& c : cases) {
        manager.KillAll();
        x = c.from;
        auto t = Tweens::To([this] { return x; }, [this](float v) { x = v; }, c.to, 1.f);
        t->SetEase(Ease::Linear).SetSnapping(true);
        manager.Update(0.5f, 0.5f);
        EXPECT_EQ(x, c.expectedHalfway) << c.from << " -> " << c.to;
    }
    Vector3 p{0.f, 0.f, 0.f};
    auto slide = Tweens::To([&] { return p; }, [&](Vector3 v) { p = v; }, Vector3{1500.f, 3.f, -1.f}, 0.3f);
    slide->SetEase(Ease::Linear).SetSnapping(true);
    // 0.3 s is 18 frames of 1/60 s. These 17 check that the values in between are whole, and the
    // last frame below must land on the exact end.
    for (int i = 0; i < 17; ++i) {
        manager.Update(1.f / 60.f, 1.f / 60.f);
        EXPECT_EQ(p.x, std::nearbyint(p.x));
        EXPECT_EQ(p.y, std::nearbyint(p.y));
    }
    manager.Update(1.f / 60.f, 1.f / 60.f);
    EXPECT_EQ(p, (Vector3{1500.f, 3.f, -1.f}));
}

TEST_F(TweenTest, RelativeAndFromSetTheEnds) {
    x = 2.f;
    auto rel = Counted(3.f, 1.f);
    // Relative turns the 3 into an offset from the start value: 2 + 3 = 5.
    rel->SetEase(Ease::Linear).SetRelative();
    manager.Update(1.f, 1.f);
    EXPECT_EQ(x, 5.f);

    float speed = 100.f;
    auto ramp = Tweens::To([&] { return speed; }, [&](float v) { speed = v; }, 2.f, 1.f);
    // From replaces the start value the getter would supply. Halfway from 10 to 2 is 6, while
    // starting from the current 100 would give 51.
    ramp->From(10.f).SetEase(Ease::Linear);
    manager.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(speed, 6.f);
}

TEST_F(TweenTest, VectorAndColourTweensMoveEveryComponent) {
    Vector2 a{0.f, 10.f};
    Color c{1.f, 1.f, 1.f, 1.f};
    auto ta = Tweens::To([&] { return a; }, [&](Vector2 v) { a = v; }, Vector2{4.f, 0.f}, 1.f);
    ta->SetEase(Ease::Linear);
    auto tc = Tweens::To([&] { return c; }, [&](Color v) { c = v; }, Color{0.f, 0.5f, 1.f, 0.f}, 1.f);
    tc->SetEase(Ease::Linear);
    // A quarter of the way, a.y has dropped from 10 to 7.5 and c.g from 1 to 0.875. c.b has equal
    // ends and must stay at 1.
    manager.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(a.x, 1.f);
    EXPECT_FLOAT_EQ(a.y, 7.5f);
    EXPECT_FLOAT_EQ(c.r, 0.75f);
    EXPECT_FLOAT_EQ(c.g, 0.875f);
    EXPECT_FLOAT_EQ(c.b, 1.f);
    EXPECT_FLOAT_EQ(c.a, 0.75f);
    manager.Update(0.75f, 0.75f);
    EXPECT_EQ(c, (Color{0.f, 0.5f, 1.f, 0.f}));
}

TEST_F(TweenTest, EmptyTargetsAreRefusedAndCustomEasesApply) {
    LogCapture cap;
    // The typed empty std::function selects the float version of To. A refused tween still comes
    // back as an object, not null, but it never enters the manager's list.
    auto broken = Tweens::To(std::function<float()>{}, [](float) {}, 1.f, 1.f);
    broken->SetEase(Ease::Linear);  // chaining on it stays safe
    EXPECT_FALSE(broken->IsActive());
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Tweens: a tween needs both a getter and a setter"));
    EXPECT_EQ(manager.ActiveCount(), 0);

    auto stepped = Counted(10.f, 1.f);
    // A custom ease maps progress to a fraction of the span: 0.4 gives 0 and 0.6 gives 1, so x
    // jumps to 10 before the tween has ended.
    stepped->SetEase([](float v) { return v < 0.5f ? 0.f : 1.f; });
    manager.Update(0.4f, 0.4f);
    EXPECT_EQ(x, 0.f);
    manager.Update(0.2f, 0.2f);
    EXPECT_EQ(x, 10.f);
}

TEST_F(TweenTest, CapacityOnlyPreSizes) {
    manager.SetCapacity(2, 1);
    EXPECT_GE(manager.Capacity(), 3u);
    std::vector<float> values(20, 0.f);
    // Twenty tweens go past the reserved size, so the list has to grow. The returned handles are
    // dropped, leaving the manager to keep the tweens alive. The lambdas refer to elements of
    // values, which must not be resized while they run.
    for (float& v : values) Tweens::To([&v] { return v; }, [&v](float nv) { v = nv; }, 1.f, 0.5f);
    EXPECT_EQ(manager.ActiveCount(), 20);
    Frames(5, 0.1f);
    for (float v : values) EXPECT_EQ(v, 1.f);
}
