/*
 * Checks how a typed event channel delivers a raised value to scene listeners, plain response
 * lists and its own OnRaise. The fixture creates the channel as an engine asset, and its listeners
 * append their name and the value to one shared list, so a single comparison covers who was
 * called, with what and in which order. Delays are tested by stepping the engine with fixed time
 * steps. The last test covers the publisher component, which raises an event from the other end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/GameEventListeners.h"
#include "platform/core/Engine.h"

using namespace gecko;

namespace {

struct ChannelTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> calls;
    // Needs the engine, so it is declared after it: members are initialised in declaration order.
    IntEvent& channel = engine.Assets().Create<IntEvent>("ch");

    IntEventListener& Listener(const std::string& name, bool active = true) {
        auto& o = engine.CreateObject(name);
        // The object is off while the listener is set up, so it is enabled only once its channel
        // and response are in place. With `active` false the caller can set further options before
        // switching it on.
        o.SetActive(false);
        auto& l = o.AddComponent<IntEventListener>();
        l.Event = &channel;
        // The name is captured by copy because the response outlives this call, and with it the
        // string the parameter refers to.
        l.ResponseList().AddListener([this, name](const int& v) { calls.push_back(name + std::to_string(v)); });
        if (active) o.SetActive(true);
        return l;
    }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
};

}  // namespace

TEST_F(ChannelTest, RaiseOrderIsNewestListenerFirstThenListsThenOnRaise) {
    Listener("A");
    Listener("B");
    IntResponseEvent list1, list2;
    list1.AddListener([&](const int&) { calls.push_back("list1"); });
    list2.AddListener([&](const int&) { calls.push_back("list2"); });
    channel.RegisterListener(&list1);
    channel.RegisterListener(&list2);
    channel.RegisterListener(&list2);  // no duplicates
    channel.OnRaise = std::make_shared<IntResponseEvent>();
    channel.OnRaise->AddListener([&](const int&) { calls.push_back("onRaise"); });
    channel.Raise(4);
    // B was registered after A and list2 after list1, so each group runs backwards, and list2
    // appears once despite its two registrations.
    EXPECT_EQ(calls, (std::vector<std::string>{"B4", "A4", "list2", "list1", "onRaise"}));
    EXPECT_EQ(channel.m_previousValue, 4);
}

TEST_F(ChannelTest, ListenersChangingDuringARaise) {
    Listener("A");
    auto& self = Listener("S");
    auto& c = Listener("C");
    // S switches itself off inside its own response; C, called first, registers D.
    self.ResponseList().AddListener([&](const int&) { self.gameObject().SetActive(false); });
    // Without this guard C would register another D on the second raise.
    bool added = false;
    c.ResponseList().AddListener([&](const int&) {
        if (!added) {
            added = true;
            Listener("D");
        }
    });
    channel.Raise(1);
    // D missed the raise it was registered in, and S leaving in the middle did not make the
    // channel skip A.
    EXPECT_EQ(calls, (std::vector<std::string>{"C1", "S1", "A1"}));
    calls.clear();
    channel.Raise(2);
    // D, now the newest, comes first, and S is no longer called.
    EXPECT_EQ(calls, (std::vector<std::string>{"D2", "C2", "A2"}));
}

TEST_F(ChannelTest, NoListenersOnlyUpdatesTheValueAndOnRaise) {
    int onRaise = 0;
    channel.OnRaise = std::make_shared<IntResponseEvent>();
    channel.OnRaise->AddListener([&](const int& v) { onRaise = v; });
    channel.Raise(9);
    EXPECT_EQ(channel.m_previousValue, 9);
    EXPECT_EQ(onRaise, 9);
}

TEST_F(ChannelTest, ReplayOnEnableUsesTheLastOrInitialValue) {
    // The same field holds the configured start value and later the last raised one, so a replay
    // before any raise gives -1 and one after Raise(7) gives 7.
    channel.m_previousValue = -1;  // configured initial value
    auto& l = Listener("R", false);
    l.invokeCheckWhenEnabled = true;
    l.gameObject().SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"R-1"}));
    channel.Raise(7);
    calls.clear();
    auto& late = Listener("L", false);
    late.invokeCheckWhenEnabled = true;
    late.gameObject().SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"L7"}));
}

TEST_F(ChannelTest, DisableFirstEventDropsOneRaiseOnly) {
    auto& l = Listener("F", false);
    l.invokeCheckWhenEnabled = true;
    l.m_disableFirstEvent = true;
    channel.m_previousValue = 3;
    l.gameObject().SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"F3"})) << "replay runs while the gate is still open";
    Frames(1, 0.01f);  // first frame closes the gate
    // This raise is swallowed and opens the gate, so the 2 that follows gets through.
    channel.Raise(1);
    channel.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"F3", "F2"}));
    l.gameObject().SetActive(false);
    l.gameObject().SetActive(true);
    calls.clear();
    channel.Raise(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"F5"})) << "re-enabling does not close the gate again";
}

TEST_F(ChannelTest, DelayedResponsesKeepTheirPayloadAndDieWithTheScene) {
    engine.RegisterScene("Other", 1, [](Engine&) {});
    auto& l = Listener("D");
    l.delay = 2.f;
    // Due at t = 2.0, while the 2 raised after five steps is due at t = 2.5. The checks at 1.9,
    // 2.1 and 2.6 lie on either side of those times, so rounding in the summed steps cannot change
    // the outcome.
    channel.Raise(1);
    Frames(5, 0.1f);
    channel.Raise(2);
    l.gameObject().SetActive(false);  // does not stop the pending responses
    Frames(14, 0.1f);                 // t = 1.9
    EXPECT_TRUE(calls.empty());
    Frames(2, 0.1f);                  // t = 2.1
    EXPECT_EQ(calls, (std::vector<std::string>{"D1"}));
    Frames(5, 0.1f);                  // t = 2.6
    EXPECT_EQ(calls, (std::vector<std::string>{"D1", "D2"}));

    l.gameObject().SetActive(true);
    channel.Raise(3);
    engine.LoadScene("Other");
    // Three seconds is well past the two-second delay, so a response that survived the scene
    // change would have shown up.
    Frames(30, 0.1f);
    EXPECT_EQ(calls.size(), 2u) << "a scene change cancels pending responses";
}

TEST_F(ChannelTest, DelayedResponsesFollowGameOrRealTime) {
    auto& game = Listener("G");
    game.delay = 0.5f;
    auto& real = Listener("R");
    real.delay = 0.5f;
    real.realTime = true;
    // Game time stands still, so G's half second never passes, while the ten steps add up to one
    // second of real time for R.
    Time::SetTimeScale(0.f);
    channel.Raise(1);
    Frames(10, 0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"R1"}));
}

TEST_F(ChannelTest, PublisherOnlyOnce) {
    auto& ev = engine.Assets().Create<GameEvent>("go");
    int raised = 0;
    ev.OnRaise = std::make_shared<ResponseEvent<Void>>();
    ev.OnRaise->AddListener([&](const Void&) { ++raised; });
    auto& p = engine.CreateObject("pub").AddComponent<GameEventPublisher>();
    p.Event = &ev;
    p._Invoke();
    p._Invoke();
    EXPECT_EQ(raised, 2);
    // The two earlier calls don't use up the single raise: the third call still raises and the
    // fourth does not, which gives 3.
    p.onlyOnce = true;
    p._Invoke();
    p._Invoke();
    EXPECT_EQ(raised, 3);
}
