/*
 * Lays out a card in a real canvas and checks the rectangles that result. VerticalLayout stacks
 * the buttons inside the content, and CardFit sizes the panel from that stack plus the fixed space
 * around it. When the safe height runs short, the gaps give way first and then the whole card is
 * scaled down. Every change to the tree needs a LayoutNow before its rectangles are read.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/UISystem.h"
#include "screens/LayoutKit.h"

namespace gecko {
namespace {

using namespace LayoutKit;

// A card as the overlays make it: a panel under a screen's root, its content stretched inside
// with 200 units above (the ribbon) and 60 below, holding a stack of buttons.
struct Card : ::testing::Test {
    Engine engine;
    GameObject* root = nullptr;
    RectTransform* panel = nullptr;
    RectTransform* content = nullptr;
    CardFit* fit = nullptr;

    // May be called again within a test: the members then point at the new card, while the earlier
    // one stays in the engine until the test hides it.
    void Build(int buttons, float buttonHeight) {
        root = &UISystem::CreateCanvas(engine, "Overlay", 0);
        GameObject& p = UISystem::CreateElement(engine, "Panel", &root->transform());
        panel = p.GetComponent<RectTransform>();
        panel->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {920.f, 400.f});
        GameObject& c = UISystem::CreateElement(engine, "Content", &p.transform());
        content = c.GetComponent<RectTransform>();
        content->Stretch();
        // The content is 260 shorter than the panel (200 above plus 60 below), and its centre
        // moves by (60 - 200) / 2 = -70 to split that space unevenly. The width loses 60 on each
        // side.
        content->anchoredPosition = {0.f, -70.f};
        content->sizeDelta = {-120.f, -260.f};
        VerticalLayout& v = c.AddComponent<VerticalLayout>();
        v.stretchWidth = false;
        for (int i = 0; i < buttons; ++i) AddBox(c, "Button" + std::to_string(i), {480.f, buttonHeight});
        fit = &p.AddComponent<CardFit>();
        fit->content = content;
        // The ribbon sticks out 100 above the panel, so the fit has to count it although it is not
        // part of the panel's height.
        fit->overhangTop = 100.f;
        LayoutNow(*root);
    }
    // Looks the path up in the latest card and returns its world rectangle, so scaling is
    // included. The path must exist, since the result of Find is used unchecked.
    UIRect Screen(const std::string& path) const {
        Transform* t = panel->transform().Find("Content")->Find(path);
        return t->gameObject().GetComponent<RectTransform>()->WorldRect();
    }
};

TEST_F(Card, SizesToItsContentAndStacksItFromTheTopInsideIt) {
    Build(3, 130.f);
    // 3 x 130 and two gaps, plus the chrome.
    EXPECT_FLOAT_EQ(panel->sizeDelta.y, 3 * 130.f + 2 * kGap + 200.f + 60.f);
    const UIRect card = panel->WorldRect();
    // World y grows upwards, so each button's top must lie under this value. It starts at the
    // lower edge of the ribbon space, with half a unit of tolerance.
    float previousBottom = card.YMax() - 200.f + 0.5f;
    for (int i = 0; i < 3; ++i) {
        const UIRect b = Screen("Button" + std::to_string(i));
        EXPECT_FLOAT_EQ(b.height, 130.f);
        EXPECT_FLOAT_EQ(b.width, 480.f);
        EXPECT_NEAR(b.Center().x, card.Center().x, 0.01f) << "centred across";
        EXPECT_LT(b.YMax(), previousBottom) << "below the one before, no overlap";
        EXPECT_GE(b.y, card.y);
        previousBottom = b.y + 0.01f;
    }
    // A child switched off leaves no hole.
    panel->transform().Find("Content")->Find("Button1")->gameObject().SetActive(false);
    LayoutNow(*root);
    EXPECT_FLOAT_EQ(panel->sizeDelta.y, 2 * 130.f + kGap + 260.f);
    EXPECT_NEAR(Screen("Button2").YMax(), Screen("Button0").y - kGap, 0.01f);
}

TEST_F(Card, TallerThanTheSafeHeightItShrinksItsGapsThenItselfAndStaysOnTheSafeScreen) {
    // The notch takes 130 at the top and 60 at the bottom of a 1440 high screen: 1440 - 130 - 60 =
    // 1250, starting at y = 60.
    const UIRect safeOf1440 = {0.f, 60.f, 1080.f, 1250.f};
    UISystem::SetScreenSize(engine, {1080, 1440});
    const FixedSafeArea notch({130.f, 0.f, 60.f, 0.f});
    UISystem::SetSafeAreaSource(engine, &notch);
    struct Case {
        int buttons;
        bool scaled;
    };
    // Six buttons need 780 + 260 + 100 = 1140 before any gap, so smaller gaps are enough. Nine
    // need 1170 + 260 + 100 = 1530, more than the 1250 available even without gaps, so the card
    // itself must scale.
    for (const Case& c : {Case{6, false}, Case{9, true}}) {
        SCOPED_TRACE(c.buttons);
        if (root) root->SetActive(false);
        Build(c.buttons, 130.f);
        const UIRect card = panel->WorldRect();
        // The overhang shrinks with the card, so it is multiplied by the panel's scale before it
        // is compared with the safe top.
        const float ribbonTop = card.YMax() + 100.f * panel->transform().LocalScale().y;
        EXPECT_GE(card.y, safeOf1440.y + kSafeMargin - 0.5f);
        EXPECT_LE(ribbonTop, safeOf1440.YMax() - kSafeMargin + 0.5f);
        EXPECT_EQ(panel->transform().LocalScale().x < 1.f, c.scaled);
        for (int i = 0; i < c.buttons; ++i) {
            const UIRect b = Screen("Button" + std::to_string(i));
            EXPECT_GE(b.y, card.y - 0.5f) << i;
            if (i > 0) {
                EXPECT_LE(b.YMax(), Screen("Button" + std::to_string(i - 1)).y + 0.01f) << i;
            }
        }
    }
}

}  // namespace
}  // namespace gecko
