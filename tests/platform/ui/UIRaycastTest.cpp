/*
 * Checks which elements lie under a point, in what order they are reported, and when the pointer
 * counts as being over the UI. Raycast takes canvas coordinates with y up from the bottom, while
 * queued pointer moves count y down from the top of the input screen and are mapped before the
 * lookup. Pointer moves are queued and need an engine step before they are read; changes to the
 * tree need none.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIRaycaster.h"
#include "UITestSupport.h"

namespace gecko {
namespace {

using uitest::UITest;

// Turns hits into object names and keeps their order, so a failed comparison prints something
// readable.
std::vector<std::string> Names(const std::vector<UIRaycastResult>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.gameObject->Name());
    return out;
}

TEST_F(UITest, RaycastListsHitsTopmostFirstAcrossCanvases) {
    GameObject& low = Canvas("Low", 0);
    GameObject& high = Canvas("High", 3);
    Image& back = Panel(low, "Back", {0, 0}, {500, 500});
    Panel(back.gameObject(), "Front", {0, 0}, {100, 100});
    Panel(low, "Sibling", {50, 50}, {100, 100});
    Panel(high, "Popup", {0, 0}, {60, 60});

    // The order is the reverse of drawing: the higher canvas first, then later siblings before
    // earlier ones, and children before their parent.
    EXPECT_EQ(Names(UIRaycaster::Raycast(engine, {55, 55})),
              (std::vector<std::string>{"Popup", "Sibling", "Front", "Back"}));
    // This point is past Front, which ends at 100, and past Popup, which ends at 60.
    EXPECT_EQ(Names(UIRaycaster::Raycast(engine, {120, 120})), (std::vector<std::string>{"Sibling", "Back"}));
    EXPECT_EQ(Names(UIRaycaster::Raycast(engine, {500, 500})), (std::vector<std::string>{"Back"})) << "edges count";
    EXPECT_TRUE(UIRaycaster::Raycast(engine, {501, 10}).empty());
    EXPECT_EQ(UIRaycaster::TopmostHit(engine, {10, 10})->Name(), "Popup");
}

TEST_F(UITest, RaycastSkipsNonTargetsInactiveObjectsAndGroupsThatLetHitsThrough) {
    GameObject& canvas = Canvas();
    Image& back = Panel(canvas, "Back", {0, 0}, {500, 500});
    Image& deco = Panel(canvas, "Decoration", {0, 0}, {500, 500});
    deco.raycastTarget = false;
    GameObject& page = Box(canvas, "Page", {0, 0}, {500, 500});
    CanvasGroup& group = page.AddComponent<CanvasGroup>();
    Panel(page, "PageButton", {0, 0}, {200, 200});
    Label& caption = Box(canvas, "Caption", {0, 0}, {300, 300}).AddComponent<Label>();
    caption.text = "hello";

    // Decoration is absent because it is not a raycast target. Page has no graphic of its own, so
    // just its button is listed, while a label takes hits unless told otherwise.
    EXPECT_EQ(Names(UIRaycaster::Raycast(engine, {10, 10})), (std::vector<std::string>{"Caption", "PageButton", "Back"}));

    // A page faded out but still blocking keeps taking hits; turning blocking off lets them through.
    group.alpha = 0.f;
    EXPECT_EQ(Names(UIRaycaster::Raycast(engine, {10, 10})), (std::vector<std::string>{"Caption", "PageButton", "Back"}));
    group.blocksRaycasts = false;
    EXPECT_EQ(Names(UIRaycaster::Raycast(engine, {10, 10})), (std::vector<std::string>{"Caption", "Back"}));

    caption.gameObject().SetActive(false);
    // Deactivating an object and disabling its graphic each remove a hit, and these were the last
    // two.
    back.SetEnabled(false);
    EXPECT_TRUE(UIRaycaster::Raycast(engine, {10, 10}).empty());
}

TEST_F(UITest, PointerOverUIOnlyCountsElementsOnTheUILayer) {
    InputSystem& input = engine.Input();
    GameObject& canvas = Canvas();
    Image& ui = Panel(canvas, "Bar", {0, 1780}, {1080, 140});
    Image& other = Panel(canvas, "WorldLabel", {0, 0}, {200, 200});
    other.gameObject().SetLayer(0);

    // 50 from the top is 1920 - 50 = 1870 from the bottom, and the bar covers 1780 to 1920.
    input.QueuePointerMove(500, 50);  // from the top-left: inside the bar
    engine.Step(1.f / 60.f);
    EXPECT_TRUE(UIRaycaster::IsPointerOverUI());

    // 1820 from the top is 100 from the bottom, within the 200 by 200 element on layer 0.
    input.QueuePointerMove(100, 1820);  // over the element of another layer
    engine.Step(1.f / 60.f);
    EXPECT_FALSE(UIRaycaster::IsPointerOverUI());
    EXPECT_TRUE(UIRaycaster::IsOverLayer(engine, UIRaycaster::PointerPosition(), 0));

    input.QueuePointerMove(500, 900);
    engine.Step(1.f / 60.f);
    EXPECT_FALSE(UIRaycaster::IsPointerOverUI());

    // An input screen of another size maps onto the UI screen.
    input.SetScreenSize(540, 960);
    // The input screen is half as large each way, so (250, 25) maps to (500, 50), the point inside
    // the bar used above.
    input.QueuePointerMove(250, 25);
    engine.Step(1.f / 60.f);
    EXPECT_TRUE(UIRaycaster::IsPointerOverUI());
    ui.gameObject().SetActive(false);
    // No step comes between the deactivation and this query, so the answer follows the tree as it
    // is now and not a result kept from the last step.
    EXPECT_FALSE(UIRaycaster::IsPointerOverUI());
}

// A plain TEST is needed here because the fixture would create an engine.
TEST(UIRaycasterNoEngine, PointerIsNotOverUIWithoutAnEngine) {
    EXPECT_FALSE(UIRaycaster::IsPointerOverUI());
    EXPECT_EQ(UIRaycaster::PointerPosition(), Vector2{});
}

}  // namespace
}  // namespace gecko
