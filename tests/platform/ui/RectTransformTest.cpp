#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "UITestSupport.h"
#include "support/TestEnv.h"

namespace gecko {
namespace {

using uitest::UITest;

struct RectCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    PixelRect expected;  // device pixels, top-left origin, inside a 1000x800 parent at (40, 100)
};

void PrintTo(const RectCase& c, std::ostream* os) { *os << c.what; }

class RectMaths : public UITest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectMaths, LaysOutInsideTheParent) {
    const RectCase& c = GetParam();
    GameObject& canvas = Canvas();
    // Parent: 1000x800, bottom-left at (40, 1020) y-up, so its top edge is device row 100.
    GameObject& parent = Box(canvas, "Parent", {40, 1020}, {1000, 800});
    GameObject& child = Box(parent, "Child", {}, {});
    RectTransform& rt = *child.GetComponent<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.anchoredPosition;
    rt.sizeDelta = c.sizeDelta;
    EXPECT_EQ(rt.ScreenRect(), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RectMaths,
    ::testing::Values(
        RectCase{"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 450, 200, 100}},
        // y-up: anchor (0, 1) is the parent's top-left, and a positive y moves up.
        RectCase{"top-left anchor, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {50, 60}, {50, 120, 50, 60}},
        RectCase{"bottom-right anchor, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {100, 40}, {935, 855, 100, 40}},
        RectCase{"positive y goes up the screen", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {200, 100}, {440, 350, 200, 100}},
        RectCase{"stretch fills the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {40, 100, 1000, 800}},
        RectCase{"stretch with insets (negative sizeDelta)", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {60, 110, 960, 780}},
        RectCase{"top strip: stretched across, fixed height", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 140}, {40, 100, 1000, 140}},
        RectCase{"pivot moves with anchoredPosition", {0, 0}, {0, 0}, {1, 1}, {300, 300}, {100, 100}, {240, 600, 100, 100}}),
    [](const ::testing::TestParamInfo<RectCase>& info) { return test::CaseName(info.param.what); });

TEST_F(UITest, RectTransformGetRectIsAroundThePivot) {
    GameObject& canvas = Canvas();
    GameObject& e = Box(canvas, "E", {0, 0}, {200, 100}, {0.5f, 0.5f}, {0.25f, 1.f});
    EXPECT_EQ(e.GetComponent<RectTransform>()->GetRect(), (UIRect{-50, -100, 200, 100}));
    // The root canvas covers the reference screen.
    EXPECT_EQ(canvas.GetComponent<RectTransform>()->ScreenRect(), (PixelRect{0, 0, 1080, 1920}));
}

TEST_F(UITest, NestedElementsComposeAndTransformScaleIsAboutThePivot) {
    GameObject& canvas = Canvas();
    GameObject& outer = Box(canvas, "Outer", {100, 100}, {400, 400});
    GameObject& inner = Box(outer, "Inner", {0, 0}, {100, 50}, {1, 1}, {1, 1});  // top-right corner of outer
    EXPECT_EQ(inner.GetComponent<RectTransform>()->ScreenRect(), (PixelRect{400, 1420, 100, 50}));

    // Scaling the outer box by 2 about its bottom-left pivot doubles the inner offset and size.
    outer.transform().SetLocalScale({2, 2, 1});
    EXPECT_EQ(inner.GetComponent<RectTransform>()->ScreenRect(), (PixelRect{700, 1020, 200, 100}));

    // A local position (a shake, say) adds to the anchored position.
    outer.transform().SetLocalScale({1, 1, 1});
    outer.transform().SetLocalPosition({10, -10, 0});
    EXPECT_EQ(inner.GetComponent<RectTransform>()->ScreenRect(), (PixelRect{410, 1430, 100, 50}));

    // An object without a rectangle takes its parent's.
    GameObject& plain = engine.CreateObject("Plain", &outer.transform());
    GameObject& under = Box(plain, "Under", {0, 0}, {10, 10});
    EXPECT_EQ(under.GetComponent<RectTransform>()->ScreenRect(), (PixelRect{110, 1820, 10, 10}));
}

TEST_F(UITest, CanvasScalesWithTheScreen) {
    GameObject& canvasObj = Canvas();
    GameObject& e = Box(canvasObj, "TopRight", {0, 0}, {108, 192}, {1, 1}, {1, 1});
    UISystem::SetScreenSize(engine, {540, 960});  // half the reference
    EXPECT_EQ(e.GetComponent<RectTransform>()->ScreenRect(), (PixelRect{486, 0, 54, 96}));

    gecko::Canvas& canvas = *canvasObj.GetComponent<gecko::Canvas>();
    // A wider screen: the width match follows the width, the height match the height.
    canvas.matchWidthOrHeight = 0.f;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor({2160, 1920}), 2.f);
    canvas.matchWidthOrHeight = 1.f;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor({2160, 1920}), 1.f);
    canvas.matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(canvas.ScaleFactor({2160, 1920}), 1.41421f, 1e-4);
    canvas.scaleWithScreenSize = false;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor({2160, 1920}), 1.f);
}

}  // namespace
}  // namespace gecko
