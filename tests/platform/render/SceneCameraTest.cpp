/*
 * Checks an orthographic camera's maps between world, viewport and screen space, its view box, the
 * choice of main camera and the drawing of world text. The fixture puts one tagged camera at (1,
 * 10, 5) looking straight down, so screen right is +x, screen up is +z and depth runs along -y.
 * Expected values are worked out by hand from that pose. The text test draws through a null device
 * and compares the recorded frame with what the same camera projects.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/null/NullRenderDevice.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/SceneRenderer.h"

#include <cmath>

using namespace gecko;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// The game's camera: above the course, looking down, the course running up the screen.
struct SceneCameraTest : ::testing::Test {
    Engine engine;
    Camera* cam = nullptr;
    void SetUp() override {
        GameObject& o = engine.CreateObject("Main Camera");
        o.SetTag("MainCamera");
        o.transform().SetPosition({1, 10, 5});
        o.transform().SetEulerAngles({90, 0, 0});
        cam = &o.AddComponent<Camera>();
        cam->orthographicSize = 5.f;
    }
};

TEST_F(SceneCameraTest, ScreenMapsOntoTheGroundWithCourseUpAndXRight) {
    // Without an input system the screen is 1080x1920.
    EXPECT_FLOAT_EQ(cam->Aspect(), 1080.f / 1920.f);
    // orthographicSize is half the view height, so 1920 pixels cover 10 units, or 192 pixels per
    // unit. The half width is then 5 * 0.5625 = 2.8125 units.
    const float halfW = 5.f * 1080.f / 1920.f;
    struct Case {
        Vector3 screen, world;
    };
    // The third screen value is the distance from the camera, not a height. In the last case depth
    // 4 gives y = 10 - 4 = 6, and the corner lies half a view away from (1, 5), at z = 5 - 5 = 0.
    const Case cases[] = {
        {{540, 960, 10}, {1, 0, 5}},            // centre, 10 below the camera
        {{540, 1920, 10}, {1, 0, 10}},          // top edge: further along the course
        {{1080, 960, 10}, {1 + halfW, 0, 5}},   // right edge: +x
        {{0, 0, 4}, {1 - halfW, 6, 0}},         // bottom-left, nearer the camera
    };
    for (const Case& c : cases) {
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, 1e-4f, "screen->world");
        // The tolerance is looser this way round because one world unit is worth 192 pixels, which
        // magnifies float error.
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 1e-2f, "world->screen");
    }
    ExpectNear(cam->WorldToViewportPoint({1, -3, 10}), {0.5f, 1.f, 13.f}, 1e-5f, "viewport z is depth");
}

TEST_F(SceneCameraTest, RoundTripsHoldOnAnyScreenSize) {
    engine.Input().SetScreenSize(720, 1600);
    EXPECT_FLOAT_EQ(cam->Aspect(), 720.f / 1600.f);
    // The second point is 12 units up the screen from the centre, far outside the view, so the
    // maps must not clamp to the screen edges.
    for (Vector3 world : {Vector3(0, 0, 0), Vector3(-2.5f, 3, 17), Vector3(4, -1, -6)}) {
        Vector3 s = cam->WorldToScreenPoint(world);
        ExpectNear(cam->ScreenToWorldPoint(s), world, 1e-3f, "world round trip");
        Vector3 v = cam->WorldToViewportPoint(world);
        ExpectNear(cam->ViewportToWorldPoint(v), world, 1e-3f, "viewport round trip");
        ExpectNear(cam->ScreenToViewportPoint(s), v, 1e-5f, "screen/viewport");
    }
}

TEST_F(SceneCameraTest, ViewBoundsSpanTheVisibleGround) {
    Bounds b = cam->ViewBounds();
    const float halfW = 5.f * 1080.f / 1920.f;
    // Looking down turns the depth range over: the far distance of 1000 gives the lowest y and the
    // near distance of 0.3 the highest, 9.7.
    ExpectNear(b.Min(), {1 - halfW, 10 - 1000, 0}, 1e-2f, "min");
    ExpectNear(b.Max(), {1 + halfW, 10 - 0.3f, 10}, 1e-2f, "max");
    EXPECT_TRUE(cam->SeesBounds({{1, 0, 9.9f}, {0.05f, 0.05f, 0.05f}}));
    // The view ends at z = 10 and this box starts no lower than 10.1, so it misses the edge
    // completely. The box before it lies wholly inside.
    EXPECT_FALSE(cam->SeesBounds({{1, 0, 10.2f}, {0.1f, 0.1f, 0.1f}}));
    EXPECT_FALSE(cam->SeesBounds({{1, 11, 5}, {0.1f, 0.1f, 0.1f}})) << "above the camera";
}

TEST_F(SceneCameraTest, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
    EXPECT_EQ(Camera::Main(), cam);
    GameObject& other = engine.CreateObject("Second");
    other.SetTag("MainCamera");
    Camera& second = other.AddComponent<Camera>();
    GameObject& ui = engine.CreateObject("UI Camera");
    ui.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), cam);

    cam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);
    // The untagged UI camera is still running at this point, so a null result shows that the tag
    // is required.
    other.SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr) << "untagged cameras never count";
    cam->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), cam);
    // No engine step follows, so a destroyed camera has to drop out of the lookup at once.
    engine.Destroy(&cam->gameObject());
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(SceneCameraBuildTest, MainIsFoundWhileTheSceneIsStillBeingBuilt) {
    Engine engine;
    Camera* seen = nullptr;
    engine.BeginConstruction();
    GameObject& o = engine.CreateObject("Main Camera");
    o.SetTag("MainCamera");
    Camera& cam = o.AddComponent<Camera>();
    // The lookup is made before EndConstruction, so a camera must be findable as soon as it has
    // been added and its object tagged.
    seen = Camera::Main();
    engine.EndConstruction();
    EXPECT_EQ(seen, &cam);
}

// A label in the world is drawn centred on its object, at a size that zooms with the camera
// and stays bounded at close zoom.
TEST_F(SceneCameraTest, WorldTextIsCentredOnItsObjectAndZooms) {
    NullRenderDevice device;
    SceneRenderer renderer(engine, device);
    GameObject& obj = engine.CreateObject("Label");
    obj.transform().SetPosition({2.f, 0.f, 6.f});
    WorldText& text = obj.AddComponent<WorldText>();
    text.SetText("7");
    renderer.Draw();
    ASSERT_EQ(device.LastFrame().texts.size(), 1u);
    // Copied, because later draws are compared with this first frame.
    const auto t = device.LastFrame().texts[0];
    const Vector3 s = cam->WorldToScreenPoint(obj.transform().Position());
    EXPECT_EQ(t.align, TextAlign::Center);
    EXPECT_NEAR(t.position.x, s.x, 0.5f);
    const float h = device.MeasureText("7", t.fontPixelSize).y;
    // Text is placed by its top edge with y growing downwards, while screen points have y growing
    // upwards. The label is 1 unit above the view centre, so s.y = 960 + 192 = 1152, and its
    // middle belongs at 1920 - 1152 = 768.
    EXPECT_NEAR(t.position.y + h * 0.5f, 1920.f - s.y, 0.5f) << "centred, y from the top";
    EXPECT_EQ(t.fontPixelSize, static_cast<int>(std::lround(text.height * 1920.f / 10.f)));

    cam->orthographicSize = 2.5f;  // twice as close: twice as big
    renderer.Draw();
    ASSERT_EQ(device.LastFrame().texts.size(), 1u);
    EXPECT_NEAR(device.LastFrame().texts[0].fontPixelSize, 2 * t.fontPixelSize, 1);
    // The view is now 0.02 units high around (1, 5), so the label at (2, 6) falls outside it.
    cam->orthographicSize = 0.01f;
    renderer.Draw();
    EXPECT_TRUE(device.LastFrame().texts.empty()) << "off screen now";
    obj.transform().SetPosition({1.f, 0.f, 5.f});  // under the camera
    renderer.Draw();
    ASSERT_EQ(device.LastFrame().texts.size(), 1u);
    EXPECT_EQ(device.LastFrame().texts[0].fontPixelSize, WorldText::MAX_FONT_PIXELS);

    obj.SetActive(false);
    renderer.Draw();
    EXPECT_TRUE(device.LastFrame().texts.empty());
}

}  // namespace
