#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/RenderRegistry.h"
#include "platform/render/scene/Renderer.h"
#include "platform/render/scene/VisibilitySystem.h"

using namespace gecko;

namespace {

class VisibilityLog : public Behaviour {
public:
    explicit VisibilityLog(std::vector<std::string>* out) : m_out(out) {}
    void OnBecameVisible() override { m_out->push_back(gameObject().Name() + ":visible"); }
    void OnBecameInvisible() override { m_out->push_back(gameObject().Name() + ":invisible"); }

private:
    // Borrowed from the fixture, so one list collects the callbacks of several objects.
    std::vector<std::string>* m_out;
};

struct SceneVisibilityTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> events;
    Camera* cam = nullptr;

    void SetUp() override {
        GameObject& c = engine.CreateObject("Main Camera");
        c.SetTag("MainCamera");
        c.transform().SetPosition({0, 10, 0});
        c.transform().SetEulerAngles({90, 0, 0});
        cam = &c.AddComponent<Camera>();  // sees x in about +-2.8, z in +-5
    }
    SpriteRenderer& Sprite(const std::string& name, Vector3 at) {
        GameObject& o = engine.CreateObject(name);
        o.transform().SetPosition(at);
        auto& r = o.AddComponent<SpriteRenderer>();
        // Placed on the renderer's own object, because that is where the visibility callbacks are
        // delivered.
        o.AddComponent<VisibilityLog>(&events);
        return r;
    }
    std::vector<std::string> Frame() {
        events.clear();
        engine.Step(1.f / 60.f);
        return events;
    }
};

using Lines = std::vector<std::string>;

TEST_F(SceneVisibilityTest, EntersAndLeavesTheViewOnceEach) {
    SpriteRenderer& bug = Sprite("Bug", {0, 0, 0});
    SpriteRenderer& far = Sprite("Far", {0, 0, 30});
    EXPECT_EQ(Frame(), (Lines{"Bug:visible"}));
    EXPECT_TRUE(bug.IsVisible());
    EXPECT_FALSE(far.IsVisible());
    // Callbacks mark changes, not states: the bug is still in view but is not reported again.
    EXPECT_EQ(Frame(), Lines{});

    // The view ends at z = 5. The limits fit a sprite one unit tall: its lower edge is at 4.9
    // here, and at 5.1 after the move to 5.6.
    bug.transform().SetPosition({0, 0, 5.4f});  // its lower edge still inside
    EXPECT_EQ(Frame(), Lines{});
    bug.transform().SetPosition({0, 0, 5.6f});
    EXPECT_EQ(Frame(), (Lines{"Bug:invisible"}));
    // The view now spans z from 23 to 33. It takes in the far sprite, while the bug was already
    // out of view and adds no second line.
    cam->transform().SetPosition({0, 10, 28});  // the camera follows the course
    EXPECT_EQ(Frame(), (Lines{"Far:visible"}));
}

TEST_F(SceneVisibilityTest, DeactivatedRenderersTurnInvisibleAndComeBack) {
    SpriteRenderer& bug = Sprite("Bug", {1, 0, 1});
    // Makes the bug visible first, so that what follows is a change from a known state.
    Frame();
    bug.gameObject().SetActive(false);
    EXPECT_EQ(Frame(), Lines{}) << "its own behaviours are asleep";
    // The state is cleared even though no callback could be heard, which is why reactivating the
    // object reports it as visible again.
    EXPECT_FALSE(bug.IsVisible());
    bug.gameObject().SetActive(true);
    EXPECT_EQ(Frame(), (Lines{"Bug:visible"}));

    // A switched-off renderer on a live object: the object's behaviours hear it.
    bug.SetEnabled(false);
    EXPECT_EQ(Frame(), (Lines{"Bug:invisible"}));
}

TEST_F(SceneVisibilityTest, NoCameraSeesNothingAndAnyCameraIsEnough) {
    Sprite("Bug", {0, 0, 0});
    cam->SetEnabled(false);
    EXPECT_EQ(Frame(), Lines{});
    GameObject& side = engine.CreateObject("Side camera");  // untagged cameras count too
    side.transform().SetPosition({0, 10, 0});
    side.transform().SetEulerAngles({90, 0, 0});
    side.AddComponent<Camera>();
    EXPECT_EQ(Frame(), (Lines{"Bug:visible"}));
}

TEST_F(SceneVisibilityTest, SpriteBoundsLieFlatAndFollowRotationAndScale) {
    SpriteRenderer& s = Sprite("Leaf", {2, -1, 3});
    s.size = {2.f, 1.f};
    // The sprite measures 2 x 1 and is doubled to 4 x 2. Extents are half sizes, giving 2 along x
    // and 1 along z, with no thickness in y.
    s.transform().SetLocalScale({2, 2, 2});
    Bounds b = s.GetBounds();
    EXPECT_NEAR(b.extents.x, 2.f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 0.f, 1e-5f);
    EXPECT_NEAR(b.extents.z, 1.f, 1e-5f);
    // A quarter turn about the vertical axis swaps the two extents and leaves the centre where it
    // was.
    s.transform().SetEulerAngles({0, 90, 0});
    b = s.GetBounds();
    EXPECT_NEAR(b.extents.x, 1.f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 2.f, 1e-4f);
    EXPECT_NEAR(b.center.x, 2.f, 1e-5f);
}

TEST_F(SceneVisibilityTest, CallbacksMayDestroyRenderers) {
    SpriteRenderer& a = Sprite("A", {0, 0, 0});
    Sprite("B", {0.5f, 0, 0});
    struct Killer : Behaviour {
        Engine* engine;
        GameObject* victim;
        void OnBecameVisible() override { engine->Destroy(victim); }
    };
    auto& k = a.gameObject().AddComponent<Killer>();
    // Both pointers must be set before the next frame, as the callback uses them without a check.
    k.engine = &engine;
    k.victim = engine.Find("B");
    // The events of this frame are not compared, so the test does not fix whether B still hears
    // its own callback.
    Frame();  // both were found visible before any callback ran
    EXPECT_EQ(engine.Find("B"), nullptr);
    // The second frame shows that the visibility pass carries on without the destroyed renderer
    // and that A is not reported twice.
    EXPECT_EQ(Frame(), Lines{});
}

// A stage parks most of its nodes: the frame's passes only look at the renderers that are
// switched on or still marked visible, and they meet them in the registry's order whatever
// order they woke in, so notifications (and draw order among equals) stay as they were.
TEST_F(SceneVisibilityTest, ParkedRenderersAreNotWalkedAndWakersKeepTheRegistryOrder) {
    GameObject& park = engine.CreateObject("Park");
    std::vector<SpriteRenderer*> parked;
    for (int i = 0; i < 50; ++i) {
        SpriteRenderer& r = Sprite("P" + std::to_string(i), {0, 0, 0});
        r.transform().SetParent(&park.transform());
        parked.push_back(&r);
    }
    SpriteRenderer& a = Sprite("A", {0, 0, 0});
    SpriteRenderer& b = Sprite("B", {1, 0, 0});
    EXPECT_EQ(Frame().size(), 52u);
    park.SetActive(false);
    a.gameObject().SetActive(false);
    b.gameObject().SetActive(false);
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_TRUE(engine.Renderers().Awake().empty()) << "every renderer is off and already invisible";

    b.gameObject().SetActive(true);  // woken in the reverse of their registration
    a.gameObject().SetActive(true);
    EXPECT_EQ(Frame(), (Lines{"A:visible", "B:visible"}));
    EXPECT_EQ(engine.Renderers().Awake(), (std::vector<Renderer*>{&a, &b}));

    // Switched off while visible: it stays watched until told, then leaves.
    a.SetEnabled(false);
    EXPECT_EQ(engine.Renderers().Awake().size(), 2u);
    EXPECT_EQ(Frame(), (Lines{"A:invisible"}));
    EXPECT_EQ(engine.Renderers().Awake(), (std::vector<Renderer*>{&b}));
    // Off and on again within a frame: nothing to tell.
    b.SetEnabled(false);
    b.SetEnabled(true);
    EXPECT_EQ(Frame(), Lines{});

    // A destroyed renderer's place in the registry goes to the last one: the passes follow.
    engine.Destroy(&parked[0]->gameObject());
    Frame();
    park.SetActive(true);
    const Lines woke = Frame();
    Lines walk;  // what a walk of every renderer would have told, in its order
    std::vector<Renderer*> on;
    for (Renderer* r : engine.Renderers().Renderers()) {
        if (r->gameObject().GetComponent<VisibilityLog>() && r->gameObject().transform().Parent() == &park.transform())
            walk.push_back(r->gameObject().Name() + ":visible");
        if (r->IsActiveAndEnabled() || r->IsVisible()) on.push_back(r);
    }
    EXPECT_EQ(woke.size(), 49u);
    EXPECT_EQ(woke, walk);
    EXPECT_EQ(engine.Renderers().Awake(), on);
}

}  // namespace
