/*
 * Plays sequences on the fixture's manager and checks both the values written and the order in
 * which callbacks fire. Tweens made by Logged write to x, y or z and record their start and
 * completion in events, where Mark adds its own names, so one list shows the whole timeline.
 * Appending a tween hands it from the manager to the sequence, which from then on drives it by its
 * own time, ease and loops. Time moves when a test calls Frames or manager.Update.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "TweenFixture.h"

using namespace gecko;

namespace {

// Googletest builds a new fixture for each test, so events starts empty and the targets at zero.
// Tweens and callbacks hold references to these members, which is why they live here and not in
// the helpers.
struct TweenSequenceTest : TweenFixture {
    std::vector<std::string> events;
    float x = 0.f, y = 0.f, z = 0.f;

    // A linear float tween that logs "<name> start" and "<name> complete".
    std::shared_ptr<FloatTween> Logged(const std::string& name, float& target, float end, float duration) {
        // The getter is called when the tween starts, not here, so a target changed before then is
        // picked up.
        auto t = Tweens::To([&target] { return target; }, [&target](float v) { target = v; }, end, duration);
        // A linear ease makes the value follow the share of time passed, which lets the tests work
        // out expected values by hand.
        t->SetEase(Ease::Linear)
            .OnStart([this, name] { events.push_back(name + " start"); })
            .OnComplete([this, name] { events.push_back(name + " complete"); });
        return t;
    }
    std::function<void()> Mark(const std::string& name) {
        return [this, name] { events.push_back(name); };
    }

    // a: x 0->1 over [0,1]; callback at 1; b: z ->3 over [1,2] (read when reached);
    // c: y 0->1 over [1,1.5] (joined with b); interval to 2.5; callback at 2.5.
    std::shared_ptr<Sequence> Build() {
        // The length is 1 + 1 + 0.5 = 2.5; c ends at 1.5, inside b, and adds nothing.
        auto s = Tweens::NewSequence();
        s->Append(Logged("a", x, 1.f, 1.f))
            .AppendCallback(Mark("cb"))
            .Append(Logged("b", z, 3.f, 1.f))
            .Join(Logged("c", y, 1.f, 0.5f))
            .AppendInterval(0.5f)
            .AppendCallback(Mark("end"));
        s->OnStart(Mark("seq start")).OnComplete(Mark("seq complete"));
        return s;
    }

    // Order for small frames: c ends at 1.5 and so completes before b, which ends at 2.
    const std::vector<std::string> fullOrder = {"seq start", "a start",    "a complete", "cb",
                                                "b start",   "c start",    "c complete", "b complete",
                                                "end",       "seq complete"};
    // One move over the whole timeline brings each item to its end in
    // timeline order, so b (placed before c at the same time) finishes first.
    const std::vector<std::string> jumpOrder = {"seq start", "a start",    "a complete", "cb",
                                                "b start",   "b complete", "c start",    "c complete",
                                                "end",       "seq complete"};
};

}  // namespace

TEST_F(TweenSequenceTest, PlaysItsItemsInTimelineOrder) {
    auto s = Build();
    EXPECT_FLOAT_EQ(s->Duration(), 2.5f);
    EXPECT_EQ(s->GetEase(), Ease::Linear);
    // The three tweens count as children; the callbacks and the interval do not.
    EXPECT_EQ(s->ChildCount(), 3);
    EXPECT_EQ(manager.ActiveCount(), 1);  // the children belong to the sequence

    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    z = 5.f;  // b has not started: it reads z when the timeline reaches it
    Frames(4, 0.25f);  // t = 1.5
    EXPECT_EQ(x, 1.f);
    // b started from the 5 set above and is half way to 3 at t = 1.5, hence 4.
    EXPECT_FLOAT_EQ(z, 4.f);
    EXPECT_EQ(y, 1.f);
    // The last frame lands exactly on the end, where the "end" callback must still fire before the
    // sequence completes.
    Frames(4, 0.25f);  // t = 2.5
    EXPECT_EQ(z, 3.f);
    EXPECT_EQ(events, fullOrder);
    EXPECT_FALSE(s->IsActive());
}

TEST_F(TweenSequenceTest, OneLongFrameStillPlaysEverythingInOrder) {
    auto s = Build();
    manager.Update(10.f, 10.f);
    EXPECT_EQ(events, jumpOrder);
    EXPECT_EQ(x, 1.f);
    EXPECT_EQ(y, 1.f);
    EXPECT_EQ(z, 3.f);
}

TEST_F(TweenSequenceTest, InsertPlacesAtATimeAndChildDelaysShiftTheirPlace) {
    auto s = Tweens::NewSequence();
    auto late = Logged("late", y, 1.f, 1.f);
    late->SetDelay(0.5f);
    // Append goes to the end of the timeline, at 2, although a was placed with Insert. The
    // callback is added last but fires first, because the place in time decides, not the order of
    // the calls.
    s->Insert(1.f, Logged("a", x, 1.f, 1.f)).Append(late).InsertCallback(0.25f, Mark("quarter"));
    EXPECT_FLOAT_EQ(s->Duration(), 3.5f);  // a ends at 2, late waits 0.5 then runs 1
    Frames(1, 0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"quarter"}));
    EXPECT_EQ(x, 0.f);
    Frames(4, 0.5f);  // t = 2.5: a done, late just starting
    EXPECT_EQ(x, 1.f);
    EXPECT_EQ(y, 0.f);
    Frames(1, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.5f);
}

TEST_F(TweenSequenceTest, ItsEaseBendsTheWholeTimeline) {
    auto s = Tweens::NewSequence();
    s->Append(Logged("a", x, 1.f, 1.f));
    s->SetEase(Ease::InQuad);
    manager.Update(0.5f, 0.5f);
    // Half the time eased by InQuad is 0.25 of the one second timeline, and the linear child turns
    // that into x = 0.25.
    EXPECT_FLOAT_EQ(x, 0.25f);
}

TEST_F(TweenSequenceTest, YoyoPlaysBackwardsCallbacksIncluded) {
    auto s = Tweens::NewSequence();
    s->InsertCallback(0.f, Mark("zero")).Append(Logged("a", x, 1.f, 1.f)).AppendCallback(Mark("one"));
    s->SetLoops(2, LoopType::Yoyo);
    s->OnStepComplete(Mark("step"));
    manager.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    // This single frame crosses the turning point: it finishes the forward cycle with "a
    // complete", "one" and "step", then plays half a second backwards.
    manager.Update(1.f, 1.f);  // t = 1.5: half way back
    EXPECT_FLOAT_EQ(x, 0.5f);
    manager.Update(0.5f, 0.5f);
    EXPECT_EQ(x, 0.f);
    // "zero" fires again on the way back, while "one" at the turning point fires once. The tween
    // does not log a second start or completion when it runs backwards.
    EXPECT_EQ(events, (std::vector<std::string>{"zero", "a start", "a complete", "one", "step", "zero", "step"}));
    EXPECT_FALSE(s->IsActive());
}

TEST_F(TweenSequenceTest, RestartLoopsRewindEveryTweenBeforeTheNextCycle) {
    auto s = Tweens::NewSequence();
    s->Append(Logged("a", x, 1.f, 1.f)).Append(Logged("b", y, 2.f, 1.f));
    s->SetLoops(2, LoopType::Restart);
    // A cycle takes 2 seconds, so 2.25 is a quarter second into the second one, where a is a
    // quarter done and b has not been reached again.
    manager.Update(2.25f, 2.25f);  // through the first cycle into the second
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_EQ(y, 0.f);             // rewound to the value it read the first time
    manager.Update(2.f, 2.f);
    EXPECT_EQ(x, 1.f);
    EXPECT_EQ(y, 2.f);
    // Start values are read once; each cycle completes its tweens again.
    EXPECT_EQ(events, (std::vector<std::string>{"a start", "a complete", "b start", "b complete", "a complete",
                                                "b complete"}));
}

TEST_F(TweenSequenceTest, NestedSequencesPlayAsOneItem) {
    auto inner = Tweens::NewSequence();
    inner->Append(Logged("a", x, 1.f, 0.5f)).Append(Logged("b", y, 1.f, 0.5f));
    auto outer = Tweens::NewSequence();
    outer->Append(inner).Append(Logged("c", z, 1.f, 1.f));
    EXPECT_FLOAT_EQ(outer->Duration(), 2.f);
    // t = 1.5: the inner sequence took the first second, so c is half done.
    Frames(3, 0.5f);
    EXPECT_EQ(x, 1.f);
    EXPECT_EQ(y, 1.f);
    EXPECT_FLOAT_EQ(z, 0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"a start", "a complete", "b start", "b complete", "c start"}));
}

TEST_F(TweenSequenceTest, ANestedSequenceRunsBackwardsWithAYoyoParent) {
    auto inner = Tweens::NewSequence();
    inner->Append(Logged("a", x, 1.f, 0.5f)).AppendCallback(Mark("mid")).Append(Logged("b", y, 1.f, 0.5f));
    inner->SetLoops(2, LoopType::Restart);
    auto outer = Tweens::NewSequence();
    outer->Append(inner).SetLoops(2, LoopType::Yoyo);
    // The inner sequence takes 1 second twice, and the outer plays those 2 seconds forward and
    // back, which makes 4.
    EXPECT_FLOAT_EQ(outer->Duration(), 4.f);
    manager.Update(1.25f, 1.25f);  // inner: second cycle, a half way again
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(y, 0.f);
    // Time 2.25 maps to 4 - 2.25 = 1.75, which is 0.75 into the inner's second cycle: a is done
    // and b half way.
    manager.Update(1.f, 1.f);  // t = 2.25: on the way back, inner timeline at 1.75
    EXPECT_EQ(x, 1.f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    manager.Update(1.f, 1.f);  // t = 3.25: back across the inner's restart, timeline 0.75
    EXPECT_EQ(x, 1.f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    manager.Update(0.5f, 0.5f);  // t = 3.75: timeline 0.25
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(y, 0.f);
    manager.Update(0.25f, 0.25f);
    EXPECT_EQ(x, 0.f);
    EXPECT_EQ(y, 0.f);
    EXPECT_FALSE(outer->IsActive());
    // "mid" forward twice, then backward twice.
    EXPECT_EQ(std::count(events.begin(), events.end(), "mid"), 4);
}

TEST_F(TweenSequenceTest, KillingTheSequenceFromAChildCallbackStopsEverything) {
    auto s = Tweens::NewSequence();
    auto a = Logged("a", x, 1.f, 1.f);
    auto b = Logged("b", y, 1.f, 1.f);
    s->Append(a).Append(b).OnComplete(Mark("seq complete"));
    // Replaces the completion callback set by Logged, so the event is pushed by hand to keep the
    // list comparable.
    a->OnComplete([&] {
        events.push_back("a complete");
        s->Kill();
    });
    // The frame would carry b half way, but the kill comes in the middle of it, when a completes.
    // So y stays 0, and the sequence does not report completion.
    manager.Update(1.5f, 1.5f);
    EXPECT_EQ(x, 1.f);
    EXPECT_EQ(y, 0.f);
    EXPECT_EQ(events, (std::vector<std::string>{"a start", "a complete"}));
    EXPECT_FALSE(s->IsActive());
    EXPECT_FALSE(b->IsActive());
    manager.Update(1.f, 1.f);
    EXPECT_EQ(y, 0.f);
}

TEST_F(TweenSequenceTest, CompleteAndKillWithCompleteRunTheRest) {
    auto s = Build();
    manager.Update(0.5f, 0.5f);
    // Killing with true first plays what is left, so the events match those of one long frame even
    // though half a second had already been played.
    s->Kill(true);
    EXPECT_EQ(events, jumpOrder);
    EXPECT_FALSE(s->IsActive());
    EXPECT_EQ(z, 3.f);
}

TEST_F(TweenSequenceTest, ChildLinkedToAGoneObjectIsSkippedQuietly) {
    auto token = std::make_shared<int>(0);
    auto s = Tweens::NewSequence();
    auto a = Logged("a", x, 1.f, 1.f);
    a->SetLink(token);
    s->Append(a).Append(Logged("b", y, 1.f, 1.f));
    manager.Update(0.5f, 0.5f);
    // Dropping the last owner ends the link between frames, while a is half way.
    token.reset();
    manager.Update(1.f, 1.f);
    // x stays where the last frame left it and a never reports completion. Its second on the
    // timeline is kept, so b still starts at 1 and is half done at 1.5.
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"a start", "b start"}));
}

TEST_F(TweenSequenceTest, RefusesItemsThatCannotBelongToIt) {
    LogCapture cap;
    auto started = Logged("started", x, 1.f, 1.f);
    // This update starts the tween on the manager, which makes it too late to add.
    manager.Update(0.1f, 0.1f);
    auto s = Tweens::NewSequence();
    // A refused item leaves the sequence usable: the chain goes on to the next Append, and each
    // refusal logs its own reason.
    s->Append(started).Append(nullptr).Append(s);
    EXPECT_EQ(s->ChildCount(), 0);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Sequence: cannot add a tween that has started"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Sequence: cannot add an empty tween"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Sequence: cannot add a sequence to itself"));

    auto inner = Tweens::NewSequence();
    s->Append(inner);
    inner->Append(s);  // would put s inside itself
    EXPECT_EQ(inner->ChildCount(), 0);
    auto taken = Logged("taken", y, 1.f, 1.f);
    s->Append(taken);
    inner->Append(taken);  // already in s
    EXPECT_EQ(inner->ChildCount(), 0);
    // The two are inner and taken; the refused attempts changed neither sequence.
    EXPECT_EQ(s->ChildCount(), 2);

    manager.Update(0.1f, 0.1f);
    s->AppendInterval(1.f);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Sequence: cannot add to a sequence that has started"));

    auto endless = Logged("endless", z, 1.f, 1.f);
    endless->SetLoops(-1, LoopType::Yoyo);
    auto t = Tweens::NewSequence();
    t->Append(endless);
    // A warning, not an error: the tween is still added but plays once, since an endless child
    // would leave the sequence without a length.
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "Sequence: infinite loops inside a sequence play once"));
    EXPECT_FLOAT_EQ(t->Duration(), 1.f);
    manager.Update(2.f, 2.f);
    EXPECT_EQ(z, 1.f);
    EXPECT_FALSE(t->IsActive());
}
