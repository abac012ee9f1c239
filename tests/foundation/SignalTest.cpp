/*
 * Tests a signal whose handlers live exactly as long as the subscriptions returned for them. Most
 * handlers append a name and the raised value to a shared list, which shows both order and
 * absence. The cases cover dropping, cancelling, moving and replacing a subscription, changes made
 * during a raise, and a signal destroyed before its subscription.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Signal.h"

using namespace gecko;

namespace {

struct SignalTest : ::testing::Test {
    Signal<int> signal;
    std::vector<std::string> calls;

    Subscription Record(const std::string& _name) {
        // The caller must keep the result, since discarding it takes the handler straight off
        // again.
        return signal.Subscribe([this, _name](int v) { calls.push_back(_name + std::to_string(v)); });
    }
};

}  // namespace

TEST_F(SignalTest, HandlersRunAtOnceInTheOrderTheySubscribed) {
    Subscription a = Record("a");
    Subscription b = Record("b");
    Subscription c = Record("c");
    signal.Raise(1);
    // Coming last in the list, this marker shows that Raise returns only after its handlers have
    // run.
    calls.push_back("after");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "after"}));
}

TEST_F(SignalTest, ASubscriptionDroppedOrCancelledTakesItsHandlerOff) {
    Subscription kept = Record("kept");
    {
        Subscription gone = Record("gone");
        signal.Raise(1);
    }
    Subscription cancelled = Record("cancelled");
    cancelled.Cancel();
    Subscription moved = Record("moved");
    // The handler follows the move, so two subscribers remain: kept and target.
    Subscription target = std::move(moved);
    signal.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept1", "gone1", "kept2", "moved2"}));
    EXPECT_EQ(signal.SubscriberCount(), 2u);
    // Assigning over a subscription ends the one it held.
    target = Subscription();
    signal.Raise(3);
    EXPECT_EQ(calls.back(), "kept3");
    EXPECT_EQ(signal.SubscriberCount(), 1u);
}

TEST_F(SignalTest, ChangesDuringARaiseTakeEffectFromTheNextOne) {
    Subscription late;
    Subscription second;
    Subscription first = signal.Subscribe([&](int v) {
        calls.push_back("first" + std::to_string(v));
        second.Cancel();  // not called by this raise
        if (v == 1) late = Record("late");  // waits for the next raise
    });
    // Subscribed after first, so its turn is still to come when first cancels it.
    second = Record("second");
    signal.Raise(1);
    signal.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "first2", "late2"}));
}

TEST(SignalLifetime, ASubscriptionMayOutliveItsSignal) {
    int calls = 0;
    Subscription sub;
    {
        auto signal = std::make_unique<Signal<>>();
        sub = signal->Subscribe([&] { ++calls; });
        signal->Raise();
    }
    sub.Cancel();  // the signal is gone: nothing to take off, nothing touched (ASan)
    EXPECT_EQ(calls, 1);
}
