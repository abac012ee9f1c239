#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "foundation/GameStateManager.h"
#include "platform/core/EngineFinders.h"
#include "platform/input/Input.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/CreatureMeshRenderer.h"
#include "progression/SkinsManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "story/MenuPlayerController.h"
#include "support/game/GameTestEnv.h"

namespace gecko {
namespace {

using test::GameTestEnv;

// A menu with the gecko and one button in the bottom-left corner (pixels 0..300 from the
// left, 1620..1920 from the top). Pointer positions are given from the top-left.
struct MenuViewer {
    GameTestEnv env;
    MenuPlayerController* viewer = nullptr;
    GameObject* button = nullptr;

    MenuViewer() {
        viewer = &env.engine.CreateObject("Gecko").AddComponent<MenuPlayerController>();
        viewer->m_rotateSpeed = 0.5f;
        GameObject& canvas = UISystem::CreateCanvas(env.engine, "Menu", 0);
        button = &UISystem::CreateElement(env.engine, "Play Button", &canvas.transform());
        button->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {0, 0}, {300, 300});
        button->AddComponent<Image>();
        env.Frames(1);
    }
    void Down(float x, float y) { env.engine.Input().QueuePointerDown(x, y), env.Frames(1); }
    void Move(float x, float y) { env.engine.Input().QueuePointerMove(x, y), env.Frames(1); }
    void Up(float x, float y) { env.engine.Input().QueuePointerUp(x, y), env.Frames(1); }
    Quaternion Rotation() const { return viewer->transform().Rotation(); }
};

bool Same(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b) < 0.01f; }

TEST(MenuPlayer, AHorizontalDragTurnsAboutWorldZAgainstTheDragAndAVerticalOneAboutX) {
    MenuViewer m;
    m.Down(500, 800);
    m.Move(540, 800);  // 40 px right
    EXPECT_TRUE(Same(m.Rotation(), Quaternion::Euler(0, 0, -20))) << "right drag: -20 degrees about z";
    m.Move(540, 780);  // 20 px up (y from the top shrinks)
    EXPECT_TRUE(Same(m.Rotation(), Quaternion::Euler(10, 0, 0) * Quaternion::Euler(0, 0, -20)))
        << "the second turn is about the world x axis, applied over the first";
    m.Up(540, 780);
    const Quaternion after = m.Rotation();
    m.Move(700, 700);
    EXPECT_TRUE(Same(m.Rotation(), after)) << "a released pointer no longer spins";
    EXPECT_FALSE(m.viewer->m_isRotating);
}

// Each case: where the drag starts, whether the viewer checks the UI, what happens during
// the drag, and whether the last move still turns the gecko.
struct DragCase {
    const char* name;
    bool startOnButton;
    bool checkIsOverUI;
    enum Interrupt { None, MoveOntoButton, Release, DisableEnable } interrupt;
    bool lastMoveSpins;
};

// The listing shows the case by its name, not its bytes (which differ between builds).
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class MenuPlayerDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(MenuPlayerDrag, SpinsOnlyWhenItShould) {
    const DragCase& c = GetParam();
    MenuViewer m;
    m.viewer->m_checkIsOverUI = c.checkIsOverUI;
    const float startX = c.startOnButton ? 100.f : 600.f;
    const float y = c.startOnButton ? 1800.f : 900.f;
    m.Down(startX, y);
    switch (c.interrupt) {
        case DragCase::None: break;
        case DragCase::MoveOntoButton: m.Move(150, 1800); break;
        case DragCase::Release: m.Up(startX, y); break;
        case DragCase::DisableEnable:
            m.viewer->gameObject().SetActive(false);
            m.env.Frames(1);
            m.viewer->gameObject().SetActive(true);
            break;
    }
    // The last move starts from off the button so only the spin state decides.
    m.Move(800, 900);
    const Quaternion before = m.Rotation();
    m.Move(860, 900);
    EXPECT_EQ(!Same(m.Rotation(), before), c.lastMoveSpins) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuPlayerDrag,
    ::testing::Values(DragCase{"plain drag", false, true, DragCase::None, true},
                      DragCase{"drag from a button", true, true, DragCase::None, false},
                      DragCase{"drag from a button, UI not checked", true, false, DragCase::None, true},
                      DragCase{"drag moved onto a button", false, true, DragCase::MoveOntoButton, false},
                      DragCase{"drag moved onto a button, UI not checked", false, false,
                               DragCase::MoveOntoButton, true},
                      DragCase{"released", false, true, DragCase::Release, false},
                      DragCase{"disabled and enabled", false, true, DragCase::DisableEnable, false}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return test::CaseName(info.param.name); });

TEST(MenuPlayer, TouchDragSpinsWithoutDepthAndEndsWithTheTouch) {
    MenuViewer m;
    m.env.engine.Input().SetTouchSupported(true);
    m.Down(500, 800);
    m.Move(530, 800);
    // The mouse path and the touch path both see the drag, as on a phone where the first
    // touch also drives the pointer.
    EXPECT_TRUE(Same(m.Rotation(), Quaternion::Euler(0, 0, -15) * Quaternion::Euler(0, 0, -15)));
    m.Up(530, 800);
    const Quaternion after = m.Rotation();
    m.Move(600, 700);
    EXPECT_TRUE(Same(m.Rotation(), after));
}

}  // namespace
}  // namespace gecko

namespace gecko {
namespace {

// The game's own menu, as a headless run starts on it.
struct RealMenu {
    test::TempDir data;
    std::optional<GameApp> app;
    MenuPlayerController* viewer = nullptr;

    RealMenu() {
        AppOptions o;
        o.headless = true;
        o.dataDir = data.Path().string();
        app.emplace(o);
        EXPECT_TRUE(app->Boot());
        app->RunFrames(3);
        viewer = app->GetEngine().FindObjectOfType<MenuPlayerController>();
    }
    Engine& E() { return app->GetEngine(); }
    // The gecko's point on the screen, pixels from the top-left.
    Vector2 GeckoOnScreen() {
        const Vector3 p = Camera::Main(E())->WorldToScreenPoint(viewer->transform().Position());
        return {p.x, static_cast<float>(Input::ScreenHeight()) - p.y};
    }
    void Drag(Vector2 from, float dx) {
        E().Input().QueuePointerDown(from.x, from.y);
        app->RunFrames(1);
        E().Input().QueuePointerMove(from.x + dx, from.y);
        app->RunFrames(1);
        E().Input().QueuePointerUp(from.x + dx, from.y);
        app->RunFrames(1);
    }
};

TEST(MenuPlayer, TheMenuShowsTheGeckoInItsSkinAndADragOnItSpinsItButNotOneFromPlay) {
    RealMenu m;
    ASSERT_EQ(m.E().ActiveScene().Name(), "Main_Game_Menu_Screen");
    ASSERT_NE(m.viewer, nullptr);
    auto* mesh = m.viewer->gameObject().GetComponent<CreatureMeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    const SkinSO* skin = GameStateManager::SkinsManager()->GetCurrentSkin();
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(mesh->materials.size(), 1u);
    EXPECT_EQ(mesh->materials[0].name, skin->m_skinMaterial);

    const Vector2 at = m.GeckoOnScreen();
    EXPECT_GT(at.x, 0.f);
    EXPECT_LT(at.x, Input::ScreenWidth());
    EXPECT_GT(at.y, 0.f);
    EXPECT_LT(at.y, Input::ScreenHeight());
    // Nothing of the menu's UI lies over the gecko: a drag there is the player's.
    const Quaternion start = m.viewer->transform().Rotation();
    m.Drag(at, 80.f);
    EXPECT_GT(Quaternion::Angle(start, m.viewer->transform().Rotation()), 10.f);

    const Quaternion spun = m.viewer->transform().Rotation();
    const PixelRect play = RectTransform::LayoutOf(*m.E().Find("PlayButton")).ToDevice(Input::ScreenHeight());
    // Pressed on Play and dragged along it, then off it (no click: the menu stays).
    const Vector2 from{play.x + play.width * 0.5f, play.y + play.height * 0.5f};
    m.E().Input().QueuePointerDown(from.x, from.y);
    m.app->RunFrames(1);
    m.E().Input().QueuePointerMove(from.x + 80.f, from.y);
    m.app->RunFrames(1);
    m.E().Input().QueuePointerMove(from.x + 80.f, from.y - 400.f);
    m.app->RunFrames(1);
    m.E().Input().QueuePointerUp(from.x + 80.f, from.y - 400.f);
    m.app->RunFrames(1);
    ASSERT_EQ(m.E().ActiveScene().Name(), "Main_Game_Menu_Screen");
    EXPECT_LT(Quaternion::Angle(spun, m.viewer->transform().Rotation()), 0.01f) << "a drag from Play spins nothing";
}

}  // namespace
}  // namespace gecko
