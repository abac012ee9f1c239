#include <gtest/gtest.h>

#include <tuple>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "app/LayoutCheck.h"
#include "app/Presentation.h"
#include "app/scenes/SceneBuilders.h"
#include "integration/GameRun.h"
#include "platform/core/EngineFinders.h"
#include "platform/render/scene/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

// Portrait phones of every shape: the world view, the anchored screens, the safe area, what the
// dump says a player can reach, and the layout check designers run.

using namespace gecko;
using namespace gecko::test;

namespace {

struct Result {
    int code = -1;
    std::string output;
};

Result RunGecko(const std::string& args) {
    TempDir dir;
    const std::filesystem::path log = dir.Path() / "out.txt";
    const std::string cmd = "\"" + std::string(GECKO_TEST_BINARY_DIR) + "/gecko\" " + args + " > \"" + log.string() + "\" 2>&1";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(log)};
}

AppOptions Shape(PixelSize screen, SafeAreaInsets insets = {}, bool story = false) {
    AppOptions o;
    o.screen = screen;
    o.safeArea = insets;
    o.story = story;
    return o;
}

ordered_json ButtonNamed(const ordered_json& dump, const std::string& name, const std::string& screen) {
    for (const ordered_json& b : dump["buttons"])
        if (b["name"] == name && b["screen"] == screen) return b;
    return nullptr;
}

}  // namespace

struct View {
    float size = 0.f, halfWidth = 0.f, halfHeight = 0.f;
};

// One game at a time: the registry and the preference store are the process's.
View ViewOn(PixelSize screen) {
    GameRun run(Shape(screen, {}, true));
    Camera* c = Camera::Main(run.App().GetEngine());
    return c ? View{c->orthographicSize, c->HalfWidth(), c->HalfHeight()} : View{};
}

ordered_json ButtonOn(AppOptions o, const std::string& name) {
    GameRun run(o);
    return run.FindButton(name).value_or(nullptr);
}

TEST(PhoneShape, TheCameraShowsMoreCourseOnATallerPhoneAndNeverLessWidth) {
    const View a = ViewOn({1080, 1920}), b = ViewOn({1080, 2520}), c = ViewOn({1080, 1440});
    ASSERT_GT(a.size, 0.f);
    // Same course, same zoom: the width is the course's, the height follows the screen.
    EXPECT_FLOAT_EQ(a.size, b.size);
    EXPECT_FLOAT_EQ(a.halfHeight, a.size);
    EXPECT_NEAR(b.halfWidth, a.halfWidth, 1e-4f);
    EXPECT_NEAR(c.halfWidth, a.halfWidth, 1e-4f);
    EXPECT_NEAR(b.halfHeight / a.halfHeight, 2520.f / 1920.f, 1e-4f);
    EXPECT_NEAR(c.halfHeight / a.halfHeight, 1440.f / 1920.f, 1e-4f);
}

TEST(PhoneShape, TheTopBarAndTheMenuButtonsFollowTheEdgesAndKeepOutOfTheNotch) {
    const SafeAreaInsets notch{130.f, 0.f, 60.f, 0.f};
    const ordered_json pauseA = ButtonOn(Shape({1080, 1920}, {}, true), "PauseButton");
    const ordered_json pauseB = ButtonOn(Shape({1080, 2520}, notch, true), "PauseButton");
    ASSERT_FALSE(pauseA.is_null());
    ASSERT_FALSE(pauseB.is_null());
    // Anchored to the top: the notch pushes it down by its height, the extra height does not.
    EXPECT_EQ(pauseB["y"].get<int>() - pauseA["y"].get<int>(), 130);

    const ordered_json shopA = ButtonOn(Shape({1080, 1920}), "ShopButton");
    const ordered_json shopB = ButtonOn(Shape({1080, 2520}, notch), "ShopButton");
    ASSERT_FALSE(shopA.is_null());
    ASSERT_FALSE(shopB.is_null());
    // Anchored to the bottom: as far above the gesture bar as it was above the edge.
    EXPECT_EQ((2520 - 60) - (shopB["y"].get<int>() + shopB["h"].get<int>()),
              1920 - (shopA["y"].get<int>() + shopA["h"].get<int>()));
    EXPECT_EQ(shopB["w"], shopA["w"]);  // the canvas stays 1080 wide: nothing shrinks
}

TEST(PhoneShape, TheTopBarsColourGoesUpUnderTheNotch) {
    for (const float top : {0.f, 130.f}) {
        GameRun run(Shape({1080, 2400}, {top, 0.f, 60.f, 0.f}, true));
        run.Step(kSettle);
        const Image* bar = nullptr;
        const Image* fill = nullptr;
        for (const Image* img : run.App().GetEngine().FindObjectsOfType<Image>()) {
            if (img->gameObject().Name() == "TopBar") bar = img;
            if (img->gameObject().Name() == "NotchFill") fill = img;
        }
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(fill, nullptr) << "the strip that fills the notch";
        const PixelRect b = RectTransform::LayoutOf(bar->gameObject()).ToDevice(2400.f);
        const PixelRect f = RectTransform::LayoutOf(fill->gameObject()).ToDevice(2400.f);
        EXPECT_NEAR(b.y, top, 0.5f) << "the bar itself keeps below the notch";
        EXPECT_NEAR(f.y, 0.f, 0.5f) << top;
        EXPECT_NEAR(f.y + f.height, b.y, 0.5f) << "no gap between the fill and the bar";
        EXPECT_EQ(fill->color, bar->color);
    }
}

TEST(PhoneShape, TheDumpSaysWhichScreenEachButtonIsOnAndWhetherATapReachesIt) {
    GameRun run(Shape({1080, 2400}, {130.f, 0.f, 60.f, 0.f}));
    ASSERT_TRUE(run.Tap("ShopButton"));
    run.Step(kSettle);
    const ordered_json dump = run.Dump();
    // The shop's own buttons are reachable; the menu's are under its backdrop.
    EXPECT_EQ(ButtonNamed(dump, "UpgradesTab", "ShopOverlay")["reachable"], true);
    EXPECT_EQ(ButtonNamed(dump, "PlayButton", "MainMenu")["reachable"], false);
    // The skins page is there but hidden behind the upgrades tab (alpha 0, taps pass through).
    const ordered_json buy = ButtonNamed(dump, "NextSkinButton", "ShopOverlay");
    ASSERT_FALSE(buy.is_null());
    EXPECT_EQ(buy["reachable"], false);
    // The fields scripts already read are still there.
    for (const char* key : {"name", "text", "x", "y", "w", "h", "interactable"}) EXPECT_TRUE(buy.contains(key)) << key;
}

TEST(PhoneShape, TheLayoutCheckFindsEachBrokenRuleOnAFixtureScreen) {
    GameRun run(Shape({1080, 2400}, {130.f, 0.f, 60.f, 0.f}));
    ASSERT_TRUE(run.Booted());
    Engine& engine = run.App().GetEngine();
    GameObject& root = UISystem::CreateCanvas(engine, "BrokenFixture", 500);
    root.AddComponent<Image>().color = Color{0.5f, 0.5f, 0.5f, 1.f};
    GameObject& card = UISystem::CreateElement(engine, "Card", &root.transform());
    card.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {800.f, 800.f});
    card.AddComponent<Image>().sprite = "ui_panel";
    auto button = [&](const std::string& name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size) {
        GameObject& b = UISystem::CreateElement(engine, name, &parent);
        b.GetComponent<RectTransform>()->Place(anchor, {0.5f, 0.5f}, pos, size);
        b.AddComponent<Image>();
        return &b.AddComponent<Button>();
    };
    auto label = [&](const std::string& name, const std::string& text, int size, Vector2 box, Vector2 pos, Color c) {
        GameObject& l = UISystem::CreateElement(engine, name, &card.transform());
        l.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, pos, box);
        Label& lb = l.AddComponent<Label>();
        lb.text = text;
        lb.fontSize = size;
        lb.color = c;
        lb.raycastTarget = false;
    };
    button("InTheNotch", root.transform(), {0.5f, 1.f}, {0.f, -60.f}, {300.f, 130.f});     // under the 130 px inset
    button("OffTheCard", card.transform(), {1.f, 0.5f}, {0.f, 0.f}, {200.f, 200.f});       // half past the card's edge
    button("Left", card.transform(), {0.5f, 0.5f}, {-60.f, 200.f}, {200.f, 200.f});
    button("Right", card.transform(), {0.5f, 0.5f}, {60.f, 200.f}, {200.f, 200.f});         // overlaps Left
    button("Tiny", card.transform(), {0.5f, 0.f}, {0.f, 100.f}, {200.f, 60.f});            // 60 px high
    button("Fine", card.transform(), {0.5f, 0.f}, {0.f, 300.f}, {300.f, 140.f});
    label("Overflow", "Far too many words for this small box", 40, {200.f, 60.f}, {0.f, -100.f}, Color::Black());
    label("Small", "tiny", 20, {200.f, 60.f}, {0.f, -200.f}, Color::Black());
    label("Grey", "grey on grey", 40, {500.f, 60.f}, {0.f, -300.f}, Color{0.55f, 0.55f, 0.55f, 1.f});
    run.Step(2);

    // What is drawn behind the text: the grey backdrop, everywhere.
    const PixelSize s{1080, 2400};
    std::vector<std::uint8_t> grey(size_t(s.width) * size_t(s.height) * 4, 128);
    const std::vector<LayoutFinding> found =
        CheckLayoutNow(engine, {}, run.App().GetPresentation()->Device(), &grey);
    auto has = [&](const std::string& rule, const std::string& element) {
        for (const LayoutFinding& f : found)
            if (f.rule == rule && f.screen == "BrokenFixture" && f.element.find(element) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has(LayoutRules::kSafeArea, "InTheNotch"));
    EXPECT_TRUE(has(LayoutRules::kCard, "Card/OffTheCard"));
    EXPECT_TRUE(has(LayoutRules::kOverlap, "Card/Left"));
    EXPECT_TRUE(has(LayoutRules::kTargetSize, "Card/Tiny"));
    EXPECT_TRUE(has(LayoutRules::kTextFit, "Card/Overflow"));
    EXPECT_TRUE(has(LayoutRules::kTextFit, "Card/Small"));
    EXPECT_TRUE(has(LayoutRules::kContrast, "Card/Grey"));
    // What passes stays quiet: black text on grey reads, the fine button breaks nothing, and the
    // menu under the fixture's backdrop is not what the player reaches now.
    EXPECT_FALSE(has(LayoutRules::kContrast, "Card/Small"));
    for (const LayoutFinding& f : found) {
        EXPECT_EQ(f.element.find("Fine"), std::string::npos) << f.rule << " " << f.detail;
        EXPECT_EQ(f.screen, "BrokenFixture") << f.rule << " " << f.element;
    }
    // Selecting rules leaves the others out.
    for (const LayoutFinding& f : CheckLayoutNow(engine, {LayoutRules::kOverlap}, run.App().GetPresentation()->Device(), &grey))
        EXPECT_EQ(f.rule, LayoutRules::kOverlap);
}

// Every screen, popup, tutorial and slide passes every layout rule, in both languages, from 3:4
// to 9:21, with and without a notch and gesture bar: one case per shape and language, so ctest
// runs them side by side.
// Strings, not C strings: ctest shows the parameters, and pointers would differ from build to build.
struct LayoutShape : ::testing::TestWithParam<std::tuple<std::string, std::string, std::string>> {};

TEST_P(LayoutShape, EveryScreenPassesEveryRule) {
    const auto [screen, safe, language] = GetParam();
    const std::string args = "--check-layout --screen " + screen + (safe.empty() ? "" : " --safe-area ") + safe +
                             " --language " + language;
    const Result r = RunGecko(args);
    EXPECT_EQ(r.code, 0) << args << "\n" << r.output;
    EXPECT_NE(r.output.find(" 0 not opened, 0 findings"), std::string::npos) << args;
}

std::string ShapeName(const ::testing::TestParamInfo<LayoutShape::ParamType>& info) {
    std::string n = std::get<0>(info.param) + (std::get<1>(info.param).empty() ? "_" : "_notch_") +
                    std::get<2>(info.param);
    for (char& c : n)
        if (c == 'x') c = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(PhoneShape, LayoutShape,
                         ::testing::Combine(::testing::Values(std::string("1080x1440"), std::string("1080x1920"),
                                                              std::string("1080x2400"), std::string("1080x2520")),
                                            ::testing::Values(std::string(), std::string("130,0,60,0")),
                                            ::testing::Values(std::string("en"), std::string("fr"))),
                         ShapeName);

TEST(PhoneShape, TheLayoutCheckFailsOnWhatItFindsAndRefusesBadOptions) {
    // A screen far shorter than any phone: cards shrink to stay on it, and their buttons fall
    // under 48 dp: reported, exit 1.
    const Result all = RunGecko("--check-layout --rules target-size --screen 1080x900");
    EXPECT_EQ(all.code, 1) << all.output;
    EXPECT_NE(all.output.find("FAIL target-size "), std::string::npos);
    struct Case {
        const char* args;
        const char* says;
    };
    const Case bad[] = {
        {"--check-layout --rules safe-area,tidy", "unknown rule 'tidy'"},
        {"--headless --screen 1080", "--screen '1080'"},
        {"--headless --screen 0x1920", "--screen '0x1920'"},
        {"--headless --safe-area 130,0,60", "--safe-area '130,0,60'"},
        {"--headless --safe-area 130,0,-1,0", "--safe-area '130,0,-1,0'"},
    };
    for (const Case& c : bad) {
        const Result r = RunGecko(c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
}
