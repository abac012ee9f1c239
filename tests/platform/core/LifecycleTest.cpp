/*
 * Checks when an engine calls the lifecycle hooks of behaviours: waking, starting, the passes of a
 * frame, enabling, destruction, pause, quit, scene loads and cloning. Recorder behaviours append
 * "id:Hook" strings to the fixture's event list through a global pointer, and tests compare that
 * list with the exact expected sequence. Events are logged as soon as objects are set up, so tests
 * clear the list before the part they measure. Frame lengths are chosen around the 0.02 s physics
 * step, because they decide whether FixedUpdate entries appear.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

#include "platform/core/EngineFinders.h"

using namespace gecko;

namespace {

// Points at the running fixture's list, or is null when nothing should be recorded. A global is
// used because recorders are created deep inside scene builders and other behaviours that know
// nothing of the fixture.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Behaviour {
public:
    explicit Recorder(std::string i) : id(std::move(i)) {}
    std::string id;
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void OnApplicationPause(bool p) override { Log(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Log("Quit"); }

private:
    // Drops the event when no list is set, which is the case while the fixture's engine is being
    // destroyed.
    void Log(const char* e) {
        if (g_events) g_events->push_back(id + ":" + e);
    }
};

Recorder& AddRecorder(GameObject& o, const std::string& id) {
    return o.AddComponent<Recorder>(id);
}

// Members are destroyed in reverse order, so events goes before engine. TearDown clears g_events
// ahead of both, and hooks fired by the engine's destruction then find null instead of a dead
// vector.
struct LifecycleTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> events;
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    void Clear() { events.clear(); }
};

}  // namespace

TEST_F(LifecycleTest, SceneObjectsAllWakeBeforeAnyStartAndFrameOrderIsFixed) {
    engine.RegisterScene("S", 0, [](Engine& e) {
        auto& parent = e.CreateObject("parent");
        AddRecorder(parent, "parent");
        auto& child = e.CreateObject("child", &parent.transform());
        AddRecorder(child, "child");
    });
    // Loading wakes the objects but does not start them; Start waits for the first Step, after
    // both objects have had Awake and OnEnable.
    engine.LoadScene("S");
    // Nothing wakes while the builder is still creating objects.
    EXPECT_EQ(events, (std::vector<std::string>{"parent:Awake", "parent:OnEnable", "child:Awake", "child:OnEnable"}));
    Clear();
    engine.Step(0.02f);  // exactly one physics step
    EXPECT_EQ(events, (std::vector<std::string>{"parent:Start", "child:Start", "parent:FixedUpdate", "child:FixedUpdate",
                                                "parent:Update", "child:Update", "parent:LateUpdate",
                                                "child:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndEnablesEachTime) {
    auto& o = engine.CreateObject("o");
    o.SetActive(false);
    // Attached while the object is off, so not even Awake runs. It comes with the first
    // activation, and later activations bring OnEnable only.
    AddRecorder(o, "o");
    EXPECT_TRUE(events.empty());
    o.SetActive(true);
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"o:Awake", "o:OnEnable", "o:OnDisable", "o:OnEnable"}));
}

TEST_F(LifecycleTest, ActivationPropagatesThroughHierarchy) {
    auto& root = engine.CreateObject("root");
    auto& child = engine.CreateObject("child", &root.transform());
    AddRecorder(child, "child");
    Clear();
    root.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    // The child is already off through its parent, so changing its own flag logs nothing, and
    // neither does switching the root back on. Only the last SetActive makes it active again,
    // hence one OnDisable and one OnEnable in total.
    child.SetActive(false);
    root.SetActive(true);  // child stays off by its own flag
    EXPECT_FALSE(child.ActiveInHierarchy());
    child.SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"child:OnDisable", "child:OnEnable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndSkipsNeverActiveObjects) {
    auto& a = engine.CreateObject("a");
    AddRecorder(a, "a");
    auto& never = engine.CreateObject("never");
    never.SetActive(false);
    AddRecorder(never, "never");
    // These handles turn false once their objects are gone, so destruction can be checked without
    // touching freed objects.
    Ref<GameObject> ra(&a), rn(&never);

    struct Killer : Behaviour {
        GameObject* a = nullptr;
        GameObject* n = nullptr;
        void Update() override {
            Engine::Current().Destroy(a);
            Engine::Current().Destroy(n);
        }
    };
    // Created after a, so its Update runs after a's. That is why a:Update is logged, while
    // a:LateUpdate, due later in the same frame, is not.
    auto& k = engine.CreateObject("killer").AddComponent<Killer>();
    k.a = &a;
    k.n = &never;
    Clear();
    // At 0.01 s the frame is shorter than a physics step, so no FixedUpdate is expected. The
    // object that was never active logs nothing, not even OnDestroy, because it never woke.
    engine.Step(0.01f);
    // Destroyed during the Update pass: no further calls, then disable and destroy at the end of the frame.
    EXPECT_EQ(events, (std::vector<std::string>{"a:Start", "a:Update", "a:OnDisable", "a:OnDestroy"}));
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rn);
}

TEST_F(LifecycleTest, ObjectCreatedDuringFrameStartsBeforeFrameEnds) {
    struct Spawner : Behaviour {
        // Stops the second frame from spawning another object, whose events would mix with the
        // ones checked.
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            AddRecorder(Engine::Current().CreateObject("late"), "late");
        }
    };
    engine.CreateObject("spawner").AddComponent<Spawner>();
    // Two frames of 0.005 s stay below one physics step. In the first, the new object wakes inside
    // the running Update pass and still gets its Start, but its Update and LateUpdate begin with
    // the next frame.
    engine.Step(0.005f);
    EXPECT_EQ(events, (std::vector<std::string>{"late:Awake", "late:OnEnable", "late:Start"}));
    Clear();
    engine.Step(0.005f);
    EXPECT_EQ(events, (std::vector<std::string>{"late:Update", "late:LateUpdate"}));
}

TEST_F(LifecycleTest, PauseAndQuitReachActiveBehavioursOnly) {
    AddRecorder(engine.CreateObject("on"), "on");
    auto& off = engine.CreateObject("off");
    AddRecorder(off, "off");
    off.SetActive(false);
    // Both recorders woke while active, so their setup events and the OnDisable of "off" are
    // dropped here.
    Clear();
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    engine.Quit();
    EXPECT_EQ(events, (std::vector<std::string>{"on:Pause", "on:Resume", "on:Quit"}));
}

TEST_F(LifecycleTest, PhysicsStepsFollowScaledTimeAndStopAtZeroScale) {
    auto& r = AddRecorder(engine.CreateObject("r"), "r");
    (void)r;
    engine.Step(0.0f);  // start
    Clear();
    // Sixty frames of 1/60 s make one second, which is 50 steps of 0.02 s. The zero-length frame
    // before it got Start out of the way without adding any time.
    for (int i = 0; i < 60; ++i) engine.Step(1.f / 60.f);
    auto fixed = std::count(events.begin(), events.end(), "r:FixedUpdate");
    EXPECT_EQ(fixed, 50);
    // At scale 0 frames still run, but game time stands exactly still: no physics steps, a zero
    // delta and an unchanged clock.
    Time::SetTimeScale(0.f);
    Clear();
    double t = Time::TimeAsDouble();
    for (int i = 0; i < 10; ++i) engine.Step(1.f / 60.f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "r:FixedUpdate"), 0);
    EXPECT_EQ(Time::TimeAsDouble(), t);
    EXPECT_EQ(Time::DeltaTime(), 0.f);
    Time::SetTimeScale(2.f);
    Clear();
    // Thirty frames are half a second of real time, doubled by the scale to one second of game
    // time, so 50 steps again.
    for (int i = 0; i < 30; ++i) engine.Step(1.f / 60.f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "r:FixedUpdate"), 50);
}

TEST_F(LifecycleTest, SceneLoadDestroysSceneObjectsButKeepsPersistentOnes) {
    engine.RegisterScene("A", 0, [](Engine& e) { e.CreateObject("a"); });
    engine.RegisterScene("B", 1, [](Engine& e) { e.CreateObject("b"); });
    engine.LoadScene("A");
    auto& keep = engine.CreateObject("keep");
    // The object was created after scene A was loaded, so it would go with that scene if it were
    // not marked as persistent.
    engine.DontDestroyOnLoad(keep);
    Ref<GameObject> a(engine.Find("a"));
    // Loads by the index given at registration, here B. The old scene's object is gone right after
    // the call, with no Step in between.
    engine.LoadScene(1);
    EXPECT_FALSE(a);
    EXPECT_NE(engine.Find("keep"), nullptr);
    EXPECT_NE(engine.Find("b"), nullptr);
    EXPECT_EQ(engine.ActiveScene().Name(), "B");
}

TEST_F(LifecycleTest, TemplatesBuildNamedClonesAndLiveClonesCopyState) {
    struct Counter : Cloneable<Counter> {
        int value = 0;
        int awakes = 0;
        void Awake() override { ++awakes; }
    };
    Template t{"Node", [](GameObject& root) {
                   // The builder sets 5 and the test later changes the live object to 9. Finding 9
                   // in the second clone shows that it copies the object rather than running the
                   // builder again.
                   root.AddComponent<Counter>().value = 5;
                   Engine::Current().CreateObject("Paths", &root.transform());
               }};
    GameObject* a = engine.Instantiate(t);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "Node(Clone)");
    EXPECT_EQ(a->transform().ChildCount(), 1);
    a->GetComponent<Counter>()->value = 9;
    a->transform().SetLocalPosition({1, 2, 3});
    GameObject* b = engine.Clone(*a);
    EXPECT_EQ(b->Name(), "Node(Clone)(Clone)");
    EXPECT_EQ(b->GetComponent<Counter>()->value, 9);
    // The source had woken once, so the copy begins with 1, and its own Awake makes it 2.
    EXPECT_EQ(b->GetComponent<Counter>()->awakes, 2) << "copied state, then its own wake";
    EXPECT_EQ(b->transform().LocalPosition(), (Vector3{1, 2, 3}));
    // Children are cloned as well, but only the root's name gets the "(Clone)" suffix.
    EXPECT_EQ(b->transform().GetChild(0)->gameObject().Name(), "Paths");
}

TEST_F(LifecycleTest, FindByTagAndTypeSeeOnlyActiveObjects) {
    auto& p = engine.CreateObject("p");
    p.SetTag("Player");
    AddRecorder(p, "p");
    EXPECT_EQ(engine.FindWithTag("Player"), &p);
    EXPECT_NE(engine.FindObjectOfType<Recorder>(), nullptr);
    p.SetActive(false);
    EXPECT_EQ(engine.FindWithTag("Player"), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), nullptr);
    // Passing true includes inactive objects, so the recorder is found again although its object
    // is off.
    EXPECT_NE(engine.FindObjectOfType<Recorder>(true), nullptr);
}

namespace {
// Runs an action from its Update, to change other behaviours in the middle of a pass.
class Toggler : public Recorder {
public:
    using Recorder::Recorder;
    // May be empty, in which case the behaviour acts like a plain Recorder.
    std::function<void()> action;
    void Update() override {
        Recorder::Update();
        if (action) action();
    }
};
}  // namespace

TEST_F(LifecycleTest, PassesFollowRegistrationOrderWhateverChangesDuringThem) {
    auto& o = engine.CreateObject("o");
    auto& a = o.AddComponent<Toggler>("a");
    auto& b = AddRecorder(o, "b");
    auto& c = AddRecorder(o, "c");
    auto& d = AddRecorder(o, "d");
    // Uses up the four Start calls, so the frames compared below contain only passes and the
    // changes made on purpose.
    engine.Step(1.f / 60.f);
    // Physics steps come and go with the frame time; the frame passes are what is checked.
    auto frame = [&] {
        // Also discards what was logged by toggling before the call; only events from inside the
        // frame are compared.
        Clear();
        engine.Step(1.f / 60.f);
        std::erase_if(events, [](const std::string& e) { return e.ends_with(":FixedUpdate"); });
        return events;
    };

    // Disabled and enabled again in reverse order: the passes still go a, b, c, d.
    d.SetEnabled(false);
    b.SetEnabled(false);
    b.SetEnabled(true);
    d.SetEnabled(true);
    EXPECT_EQ(frame(), (std::vector<std::string>{"a:Update", "b:Update", "c:Update", "d:Update", "a:LateUpdate",
                                                "b:LateUpdate", "c:LateUpdate", "d:LateUpdate"}))
        << "after toggling";

    // During a's Update: b goes off (skipped this pass), c goes off and on again (still runs
    // once), a new behaviour is added (waits for its Start, next frame).
    a.action = [&] {
        b.SetEnabled(false);
        c.SetEnabled(false);
        c.SetEnabled(true);
        AddRecorder(o, "e");
        a.action = nullptr;
    };
    // The position in the pass belongs to the behaviour and survives being switched off and on, so
    // c keeps its turn before d. The newcomer e wakes at once, gets its Start as the last event of
    // this frame, and joins the passes in the next.
    EXPECT_EQ(frame(), (std::vector<std::string>{"a:Update", "b:OnDisable", "c:OnDisable", "c:OnEnable", "e:Awake",
                                                "e:OnEnable", "c:Update", "d:Update", "a:LateUpdate", "c:LateUpdate",
                                                "d:LateUpdate", "e:Start"}))
        << "changes during a pass";
    b.SetEnabled(true);
    EXPECT_EQ(frame(), (std::vector<std::string>{"a:Update", "b:Update", "c:Update", "d:Update", "e:Update",
                                                "a:LateUpdate", "b:LateUpdate", "c:LateUpdate", "d:LateUpdate",
                                                "e:LateUpdate"}));
}

TEST_F(LifecycleTest, FindsByTypeReportObjectOrderThenAttachmentOrderAndDropDestroyedAtOnce) {
    auto& first = engine.CreateObject("first");
    auto& second = engine.CreateObject("second");
    Recorder& s1 = AddRecorder(second, "s1");
    Toggler& f1 = first.AddComponent<Toggler>("f1");  // derived type, attached later to an earlier object
    Recorder& f2 = AddRecorder(first, "f2");
    // Returns ids rather than pointers, so a failed comparison prints readable names.
    auto ids = [&](bool includeInactive) {
        std::vector<std::string> out;
        for (Recorder* r : engine.FindObjectsOfType<Recorder>(includeInactive)) out.push_back(r->id);
        return out;
    };
    // Though s1 was attached first, it comes last: objects are ordered by creation, and behaviours
    // by attachment within their object. A search for the base type also finds the derived
    // Toggler.
    EXPECT_EQ(ids(false), (std::vector<std::string>{"f1", "f2", "s1"}));
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), &f1);
    EXPECT_EQ(engine.FindObjectsOfType<Toggler>(), (std::vector<Toggler*>{&f1}));

    engine.Destroy(&f1);  // gone from the finds before the frame's end frees it
    EXPECT_EQ(ids(false), (std::vector<std::string>{"f2", "s1"}));
    EXPECT_EQ(engine.FindObjectOfType<Toggler>(), nullptr);
    // Leaves f2 attached but inactive, which separates the two modes: hidden by default, listed
    // when inactive ones are included. The destroyed f1 appears in neither.
    first.SetActive(false);
    EXPECT_EQ(ids(false), (std::vector<std::string>{"s1"}));
    EXPECT_EQ(ids(true), (std::vector<std::string>{"f2", "s1"}));
    engine.Step(1.f / 60.f);
    engine.Destroy(&second);
    engine.Step(1.f / 60.f);
    // Destroying an object takes its behaviours out of the finds too, even when inactive ones are
    // asked for.
    EXPECT_EQ(ids(true), (std::vector<std::string>{"f2"}));
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(true), &f2);
    (void)s1;
}
