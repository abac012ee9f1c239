/*
 * Runs whole engines for a frame or two and checks the order of calls within a frame, the
 * separation of two live engines, and the clean start of an engine built after another was torn
 * down. The order test gathers text marks from behaviour hooks, an engine system, a tween, a
 * timer, a routine and an overlay in one Trace, then compares the list after each Step. The
 * isolation tests use behaviours that copy what static views such as Camera::Main return during
 * Update, since those views answer for the engine being stepped and, between frames, for the newer
 * one.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/null/NullRenderDevice.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/RenderRegistry.h"
#include "platform/render/scene/Renderer.h"
#include "platform/render/scene/SceneRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UIState.h"
#include "platform/ui/UISystem.h"

using namespace gecko;

namespace {

using Trace = std::vector<std::string>;

// Runs up to the co_await as soon as it is started, so the mark appears one frame later than the
// Start that launched it. It keeps only the pointer, so the trace must outlive the routine's last
// resume.
Routine ResumeNextFrame(Trace* out) {
    co_await NextFrame();
    out->push_back("routine:resumed");
}

// A gecko-like object: behaviour hooks, a trigger body, a visible sprite.
class Probe : public Behaviour {
public:
    explicit Probe(Trace* out) : m_out(out) {}
    void Start() override {
        m_out->push_back("behaviour:Start");
        Engine& engine = gameObject().GetEngine();
        engine.Routines().Start(this, ResumeNextFrame(m_out));
        // Due in the second frame of 0.02 s + 0.04 s, where the routine resumes too.
        engine.Timers().Register(0.03f, [out = m_out] { out->push_back("timer:fired"); });
    }
    // The press is polled here because physics steps come before Update in a frame. It shows up
    // once: the second frame has two physics steps and neither of them sees the button as newly
    // down.
    void FixedUpdate() override {
        m_out->push_back("behaviour:FixedUpdate");
        if (Input::GetMouseButtonDown(0)) m_out->push_back("input:down");
    }
    void Update() override { m_out->push_back("behaviour:Update"); }
    void LateUpdate() override { m_out->push_back("behaviour:LateUpdate"); }
    void OnTriggerEnter(Collider&) override { m_out->push_back("physics:enter"); }
    void OnBecameVisible() override { m_out->push_back("visibility:visible"); }

private:
    // Not owned. The test declares its Trace after the engine, so the trace is destroyed first; a
    // hook that runs during engine teardown must not write through this pointer.
    Trace* m_out;
};

// An engine system added after the engine's own: it hears every hook after them.
class SystemProbe : public EngineSystem {
public:
    // Registers itself on construction and unregisters in the destructor, so a probe has to be
    // declared after its engine and destroyed before it. The place in the engine's list follows
    // from when it was added.
    SystemProbe(Engine& e, Trace* out) : m_engine(e), m_out(out) { m_engine.AddSystem(this); }
    ~SystemProbe() override { m_engine.RemoveSystem(this); }
    void BeginFrame() override { m_out->push_back("probe:BeginFrame"); }
    void PhysicsStep() override { m_out->push_back("probe:PhysicsStep"); }
    void AfterRoutines() override { m_out->push_back("probe:AfterRoutines"); }
    void AfterLateUpdate() override { m_out->push_back("probe:AfterLateUpdate"); }
    void Draw() override { m_out->push_back("probe:Draw"); }

private:
    Engine& m_engine;
    Trace* m_out;
};

// The camera sits 10 units up and is turned 90 degrees about x, which puts objects at the origin
// in its view. The visibility mark in the order test depends on that.
GameObject& MainCamera(Engine& e) {
    GameObject& cam = e.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 10, 0});
    cam.transform().SetEulerAngles({90, 0, 0});
    cam.AddComponent<Camera>();
    return cam;
}

// With radius 0.5, two of these bodies touch when their centres are less than 1 apart.
GameObject& Body(Engine& e, const std::string& name, Vector3 at) {
    GameObject& o = e.CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<Rigidbody>();
    o.AddComponent<SphereCollider>().radius = 0.5f;
    return o;
}

TEST(EngineSystemsTest, EachFrameCallsTheSystemsInTheFixedPipelineOrder) {
    Engine engine;
    Trace trace;
    NullRenderDevice device;
    // Built before the SystemProbe, so its drawing, overlay included, comes ahead of the probe's:
    // "draw:overlay" precedes "probe:Draw" in the expected lists.
    SceneRenderer renderer(engine, device);
    renderer.AddOverlay([&](RenderDevice&) { trace.push_back("draw:overlay"); });
    SystemProbe probe(engine, &trace);

    MainCamera(engine);
    GameObject& gecko = engine.CreateObject("Gecko");
    // Gecko and Leaf both stay at the default position, so their spheres overlap from the first
    // physics step and give one enter event. Leaf has no Rigidbody; the one on Gecko is enough for
    // the pair to be reported.
    gecko.AddComponent<Rigidbody>();
    gecko.AddComponent<SphereCollider>().radius = 0.5f;
    gecko.AddComponent<SpriteRenderer>();
    gecko.AddComponent<Probe>(&trace);
    engine.CreateObject("Leaf").AddComponent<SphereCollider>().radius = 0.5f;

    float value = 0.f;
    // Ten seconds is far longer than the 0.06 s simulated here, so the tween is still running, and
    // leaves its mark, in both frames.
    Tweens::To([&] { return value; }, [&](float v) {
        value = v;
        trace.push_back("tween:update");
    }, 1.f, 10.f);
    // Posting only queues the call. It runs inside the next Step, ahead of BeginFrame, and does
    // not come back in the second frame.
    engine.Post([&] { trace.push_back("posted:run"); });
    engine.Input().QueuePointerDown(10, 10);

    engine.Step(0.02f);  // one physics step
    // Start comes before the first FixedUpdate, so a behaviour is initialised before physics
    // reaches it. The enter event lies between the behaviour's FixedUpdate and the probe's
    // PhysicsStep because the engine's own physics has stepped by the time the probe hears the
    // hook.
    EXPECT_EQ(trace, (Trace{"posted:run", "probe:BeginFrame", "behaviour:Start", "behaviour:FixedUpdate", "input:down",
                            "physics:enter", "probe:PhysicsStep", "behaviour:Update", "tween:update",
                            "probe:AfterRoutines", "behaviour:LateUpdate", "visibility:visible",
                            "probe:AfterLateUpdate", "draw:overlay", "probe:Draw"}));

    trace.clear();
    engine.Step(0.04f);  // two physics steps; the routine and the timer started last frame run now
    // Marks that stand for a change (posted call, Start, button down, trigger enter, became
    // visible) are gone, while the per-frame ones repeat. FixedUpdate and PhysicsStep alternate,
    // one pair per 0.02 s, rather than running in two blocks. The timer needs 0.03 s and this
    // frame brings 0.04 s, so it fires after the routine resumes and before tweens update.
    EXPECT_EQ(trace, (Trace{"probe:BeginFrame", "behaviour:FixedUpdate", "probe:PhysicsStep", "behaviour:FixedUpdate",
                            "probe:PhysicsStep", "behaviour:Update", "routine:resumed", "timer:fired", "tween:update",
                            "probe:AfterRoutines", "behaviour:LateUpdate", "probe:AfterLateUpdate", "draw:overlay",
                            "probe:Draw"}));
}

// What a behaviour of one engine sees of the systems during its own frames.
class SystemsReader : public Behaviour {
public:
    // Copied during Update and checked later, because asking Camera::Main() after the frames would
    // give the newer engine's answer for both readers.
    Camera* mainCamera = nullptr;
    bool held = false;
    void Update() override {
        mainCamera = Camera::Main();
        held = Input::GetMouseButton(0);
    }
};

TEST(EngineSystemsTest, TwoEnginesSideBySideShareNothing) {
    Engine a;
    GameObject& camA = MainCamera(a);
    GameObject& boxA = Body(a, "BoxA", {0, 0, 0});
    // The centres are 0.5 apart and the radii add up to 1, so engine a has exactly one overlapping
    // pair for the OverlapCount check.
    Body(a, "TouchA", {0.5f, 0, 0});
    auto& readerA = a.CreateObject("ReaderA").AddComponent<SystemsReader>();
    GameObject& fieldA = UISystem::CreateCanvas(a, "CanvasA");
    auto& inputFieldA = fieldA.AddComponent<InputField>();

    Engine b;  // newer: the current engine outside of frames from here on
    auto& readerB = b.CreateObject("ReaderB").AddComponent<SystemsReader>();
    GameObject& boxB = b.CreateObject("BoxB");

    // A transform's tween runs in its object's engine, whichever engine is current.
    auto moveA = Tweens::Move(boxA.transform(), {10, 0, 0}, 1.f);
    // Linear easing makes the position proportional to the time stepped, which lets the expected
    // values be worked out by hand.
    moveA->SetEase(Ease::Linear);
    Tweens::Move(boxB.transform(), {0, 0, 10}, 1.f)->SetEase(Ease::Linear);
    EXPECT_EQ(a.Tweens().ActiveCount(), 1);
    EXPECT_EQ(b.Tweens().ActiveCount(), 1);

    // Input, focus and screen size are changed on a alone; the matching checks on b then expect
    // its untouched defaults.
    a.Input().QueuePointerDown(100, 100);
    inputFieldA.ActivateInputField();
    UISystem::SetScreenSize(a, {540, 960});
    a.Step(0.25f);
    b.Step(0.3f);

    // 0.25 of the way to 10 is 2.5, and 0.3 of the way is 3. Different step lengths are used so
    // that a tween advanced by the other engine's frame would give a different number.
    EXPECT_NEAR(boxA.transform().Position().x, 2.5f, 1e-4f) << "a stepped a quarter of the tween";
    EXPECT_NEAR(boxB.transform().Position().z, 3.f, 1e-4f) << "b stepped 0.3 of it";
    EXPECT_EQ(readerA.mainCamera, camA.GetComponent<Camera>());
    EXPECT_TRUE(readerA.held);
    EXPECT_EQ(readerB.mainCamera, nullptr);
    EXPECT_FALSE(readerB.held);
    EXPECT_EQ(a.Physics().OverlapCount(), 1u);
    EXPECT_EQ(b.Physics().OverlapCount(), 0u);
    EXPECT_TRUE(b.Physics().Colliders().empty());
    EXPECT_TRUE(b.Renderers().EnabledCameras().empty());
    EXPECT_EQ(InputField::Focused(a), &inputFieldA);
    EXPECT_EQ(InputField::Focused(b), nullptr);
    EXPECT_EQ(UISystem::ScreenSize(b), Vector2(kReferenceWidth, kReferenceHeight));
    EventSystem& eventsA = EventSystem::Ensure(a);
    // Has to come before Ensure(b) on the next line, which gives b an event system of its own;
    // after that call Current(b) would no longer be null.
    EXPECT_EQ(EventSystem::Current(b), nullptr);
    EXPECT_NE(&EventSystem::Ensure(b), &eventsA);
    EXPECT_EQ(EventSystem::Current(a), &eventsA);
    // Stepping a made it current only for the length of its frame; afterwards b is current again.
    EXPECT_EQ(&Engine::Current(), &b);
}

TEST(EngineSystemsTest, AnEngineAfterAnotherStartsFromNothing) {
    {
        Engine first;
        MainCamera(first);
        Body(first, "Box", {});
        first.CreateObject("Sprite").AddComponent<SpriteRenderer>();
        // Loops without end, so it is certain to be active when the engine is destroyed and could
        // turn up in the next one if tweens were shared.
        Tweens::To([] { return 0.f; }, [](float) {}, 1.f, 100.f)->SetLoops(-1);
        first.Input().QueuePointerDown(5, 5);
        UISystem::SetScreenSize(first, {540, 960});
        RecordingHapticDevice rumble;
        first.SetHaptics(&rumble);
        first.Step(1.f / 60.f);
        // These are preconditions: unless the first engine really holds a pressed button and a
        // live tween when it goes away, the checks on the next engine would prove nothing.
        ASSERT_TRUE(first.Input().ButtonHeld());
        ASSERT_EQ(first.Tweens().ActiveCount(), 1);
    }
    Engine next;
    EXPECT_EQ(next.Tweens().ActiveCount(), 0);
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_TRUE(next.Physics().Colliders().empty());
    EXPECT_TRUE(next.Physics().Bodies().empty());
    EXPECT_TRUE(next.Renderers().Renderers().empty());
    EXPECT_EQ(UISystem::ScreenSize(next), Vector2(kReferenceWidth, kReferenceHeight));
    // Without a SetHaptics call, an engine's haptics go to its own recorder, not to the device
    // given to the first engine.
    EXPECT_EQ(&next.Haptics(), &next.HapticRecorder());
    // A frame is stepped before reading input so that a press left over in a queue would have been
    // taken in and would show as held.
    next.Step(1.f / 60.f);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(next.Input().QueuedEvents(), 0u);
}

// What game code reads through the static views during a frame of its engine.
class StateReader : public Behaviour {
public:
    // Draws exactly one random number per frame, so the number of steps tells which value of the
    // sequence ends up in draw. A missing key gives -1.
    void Update() override {
        stored = PreferenceStore::Current().GetInt("SHARED_KEY", -1);
        root = Resources::Root();
        data = DataFolder::Root();
        draw = Random::NextU64();
    }
    // Starts at 0, which neither reader is expected to hold (7 for a, -1 for b), so an Update that
    // never ran makes the test fail.
    int stored = 0;
    std::filesystem::path root, data;
    uint64_t draw = 0;
};

// Computes the expected value from a separate generator, leaving the sequences of the engines
// under test where they are.
uint64_t FirstDraw(uint64_t seed) {
    RandomSource r;
    r.Seed(seed);
    return r.NextU64();
}

TEST(EngineSystemsTest, PreferencesFoldersAndRandomDrawsAreEachEnginesOwn) {
    namespace fs = std::filesystem;
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string,
    // and dir is taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "gecko-engine-state-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path file = dir / PreferenceStore::kFileName;
    {
        Engine a;
        ASSERT_TRUE(a.Preferences().Open(file));
        Resources::SetRoot(a, dir);
        DataFolder::SetRoot(a, dir / "saves");
        // Both engines get the same seed on purpose. With a shared generator, b's draw would come
        // after a's two; with separate ones it equals the first value for seed 5.
        a.Rng().Seed(5);
        auto& readerA = a.CreateObject("ReaderA").AddComponent<StateReader>();
        a.Preferences().SetInt("SHARED_KEY", 7);

        Engine b;  // newer: the current engine outside of frames
        b.Rng().Seed(5);
        auto& readerB = b.CreateObject("ReaderB").AddComponent<StateReader>();
        EXPECT_NE(&a.Preferences(), &b.Preferences());
        EXPECT_FALSE(b.Preferences().HasKey("SHARED_KEY"));
        EXPECT_EQ(&PreferenceStore::Current(), &b.Preferences());
        EXPECT_EQ(Resources::Root(b), Resources::DefaultRoot());
        EXPECT_EQ(Resources::Root(), Resources::DefaultRoot());
        EXPECT_EQ(DataFolder::Root(b), fs::absolute(DataFolder::DefaultRoot()));

        a.Step(1.f / 60.f);
        a.Step(1.f / 60.f);  // a draws twice; b's sequence must not move
        b.Step(1.f / 60.f);
        EXPECT_EQ(readerA.stored, 7);
        EXPECT_EQ(readerA.root, dir);
        EXPECT_EQ(readerA.data, dir / "saves");
        EXPECT_EQ(readerB.data, fs::absolute(DataFolder::DefaultRoot()));
        EXPECT_EQ(readerB.stored, -1);
        EXPECT_EQ(readerB.root, Resources::DefaultRoot());
        EXPECT_EQ(readerB.draw, FirstDraw(5)) << "b's first draw, whatever a drew before";
        // After two frames a holds the second value of the sequence, not the first.
        EXPECT_NE(readerA.draw, FirstDraw(5));
    }
    // Torn down: a's store is closed with everything it wrote, and nothing of a's is left for
    // the next engine.
    {
        // The file is opened again only once engine a is gone, so a value of 7 can only have come
        // from disk.
        PreferenceStore reopened;
        ASSERT_TRUE(reopened.Open(file));
        EXPECT_EQ(reopened.GetInt("SHARED_KEY"), 7);
    }
    // Asked before the next engine is built, to cover the static view when there is no engine to
    // answer for.
    EXPECT_EQ(Resources::Root(), Resources::DefaultRoot()) << "no engine alive: the default root";
    Engine next;
    EXPECT_FALSE(next.Preferences().IsOpen());
    EXPECT_FALSE(next.Preferences().HasKey("SHARED_KEY"));
    EXPECT_EQ(Resources::Root(), Resources::DefaultRoot());
    EXPECT_EQ(DataFolder::Root(), fs::absolute(DataFolder::DefaultRoot()));
    EXPECT_EQ(Random::NextU64(), FirstDraw(RandomSource::kDefaultSeed)) << "a fresh engine starts from the fixed seed";
    std::error_code ec;
    // The error_code overload keeps a failed clean-up from throwing out of the test.
    fs::remove_all(dir, ec);
}

}  // namespace
