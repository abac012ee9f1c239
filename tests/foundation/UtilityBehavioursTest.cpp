/*
 * Checks small helper behaviours by stepping a bare Engine with fixed frame times. Listeners count
 * or collect what is fired, and Ref handles tell whether an object still exists. Frame counts are
 * chosen so that checks fall clearly before and after each deadline.
 */
#include <gtest/gtest.h>

#include "foundation/UtilityBehaviours.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

using namespace gecko;

namespace {
// Advances n * dt seconds in equal steps, so timings in the tests can be worked out by
// multiplying.
void Frames(Engine& e, int n, float dt) {
    for (int i = 0; i < n; ++i) e.Step(dt);
}
}  // namespace

TEST(UtilityBehaviours, LifecycleEventsRespectThePlatformFilterAndPause) {
    Engine engine;
    // The 5 is one call each for wake, enable, first frame, quit and disable. A test run does not
    // count as the editor, hence 0 for OnlyEditor.
    for (auto [platform, expected] : {std::pair{LifecycleEvents::Platform::OnlyEditor, 0},
                                      std::pair{LifecycleEvents::Platform::NotEditor, 5},
                                      std::pair{LifecycleEvents::Platform::Both, 5}}) {
        int count = 0;
        auto& o = engine.CreateObject("o");
        // The object is inactive while the component is added, so wake and enable wait until the
        // listeners are attached.
        o.SetActive(false);
        auto& le = o.AddComponent<LifecycleEvents>();
        le.TargetedPlatform = platform;
        for (auto* list : {&le.OnWake, &le.OnFirstFrame, &le.OnEnabled, &le.OnDisabled, &le.OnQuit})
            list->AddListener([&] { ++count; });
        o.SetActive(true);                  // wake + enable
        Frames(engine, 1, 0.01f);           // first frame
        engine.SendApplicationPause(true);  // counts as quit
        engine.SendApplicationPause(false); // resuming does not
        o.SetActive(false);                 // disable
        EXPECT_EQ(count, expected);
        // The listeners hold a reference to this pass's count, so the object must not go on firing
        // into the next pass.
        engine.Destroy(&o);
    }
}

TEST(UtilityBehaviours, DelayedEventRunsOnRealTimeWhilePaused) {
    Engine engine;
    auto& d = engine.CreateObject("d").AddComponent<DelayedEvent>();
    d._delay = 1.f;
    int fired = 0;
    d._event.AddListener([&] { ++fired; });
    Time::SetTimeScale(0.f);
    d.Invoke();
    d.Invoke();
    // Nine steps make 0.9 s, short of the 1 s delay; two more make 1.1 s. Neither check depends on
    // a rounded sum landing exactly on 1.
    Frames(engine, 9, 0.1f);
    EXPECT_EQ(fired, 0);
    Frames(engine, 2, 0.1f);
    EXPECT_EQ(fired, 2) << "each call schedules its own callback";
}

TEST(UtilityBehaviours, TimedDestructorModes) {
    Engine engine;
    auto& o = engine.CreateObject("timed");
    auto& t = o.AddComponent<TimedObjectDestructor>();
    t.whenToCountdown = TimedObjectDestructor::WhenToCountdown::onWake;
    t.onWakeTimeOut = 3.f;
    Ref<GameObject> ref(&o);
    LogCapture cap;
    Frames(engine, 1, 0.25f);  // first frame at t = 0.25: countdown starts
    // Had this call been accepted, the object would be gone at about 1.25 s and the check at 3.0 s
    // would fail.
    t.Destroy(1.f);
    EXPECT_TRUE(cap.Contains(LogLevel::Warning,
                             "whenToCountdown is set to OnWake. Calling this method only works if set to onTriggering"));
    // The countdown began at 0.25 s and lasts 3 s, so the object is due at 3.25 s.
    Frames(engine, 11, 0.25f);  // t = 3.0
    EXPECT_TRUE(ref);
    Frames(engine, 2, 0.25f);  // t = 3.5 > 3.25
    EXPECT_FALSE(ref);

    auto& o2 = engine.CreateObject("triggered");
    // With whenToCountdown left at its default the call is accepted: alive after 0.75 s, gone
    // after 1.25 s.
    o2.AddComponent<TimedObjectDestructor>().Destroy(1.f);
    Ref<GameObject> ref2(&o2);
    Frames(engine, 3, 0.25f);
    EXPECT_TRUE(ref2);
    Frames(engine, 2, 0.25f);
    EXPECT_FALSE(ref2);
}

TEST(UtilityBehaviours, ButtonClickIgnoresInteractable) {
    Engine engine;
    auto& o = engine.CreateObject("b");
    auto& b = o.AddComponent<Button>();
    b.interactable = false;
    int clicks = 0;
    b.onClick.AddListener([&] { ++clicks; });
    o.AddComponent<ButtonClickEvent>().Click();
    EXPECT_EQ(clicks, 1);
}

TEST(UtilityBehaviours, LevelProgressionFloatTextIsShortest) {
    Engine engine;
    auto& l = engine.CreateObject("l").AddComponent<LevelProgressionFloatEvent>();
    std::vector<std::string> texts;
    l.InvokeEvent.AddListener([&](const std::string& s) { texts.push_back(s); });
    // The text is the value times ten without trailing zeros: 0.25 gives 2.5, and 3 gives 30
    // rather than 30.0.
    l.Invoke(0.25f);
    l.Invoke(0.1f);
    l.Invoke(3.f);
    EXPECT_EQ(texts, (std::vector<std::string>{"2.5", "1", "30"}));
}
