/*
 * Checks how the follow camera glides, zooms, settles, pans in the editors and moves its
 * background tiles. The tests put a gecko and, where needed, some nodes into a headless engine,
 * hand them over as targets and compare the camera's position or size after a known number of
 * steps. The fake play link supplies the mode and the target's state, and records the transition
 * flag and the calls to switch nodes on.
 */
#include <gtest/gtest.h>

#include "foundation/CameraManager.h"
#include "foundation/GameStateManager.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/scene/Camera.h"
#include "support/game/GameTestEnv.h"
#include "world/CameraFollow.h"
#include "world/WorldTestSupport.h"

using namespace gecko;

namespace {

// Stands in for a node behaviour in AddTargets.
class FakeNode : public Behaviour {};

class CameraFollowTest : public ::testing::Test {
protected:
    // Order matters: env creates the assets, link hooks on to them, and cm is looked up among
    // them.
    test::GameTestEnv env;
    test::FakePlayLink link;
    CameraManager* cm = GameStateManager::CameraManager();
    GameObject* camObj = nullptr;
    Camera* cam = nullptr;
    CameraFollow* follow = nullptr;
    GameObject* gecko = nullptr;

    // Fixes the settings the expected numbers are worked out from: offset (0, 20, -2), zoom 6 to
    // 10 over a spread of 20, and speeds 3 and 5 for the two modes.
    void SetUp() override {
        cm->m_offset = {0, 20, -2};
        cm->m_minZoom = 6.f;
        cm->m_maxZoom = 10.f;
        cm->m_maxDistanceBetweenNodes = 20.f;
        cm->m_storyModeCameraSpeed = 3.f;
        cm->m_endlessModeCameraSpeed = 5.f;
        camObj = &env.engine.CreateObject("Main Camera");
        camObj->SetTag("MainCamera");
        camObj->transform().SetPosition({0, 20, 0});
        camObj->transform().SetEulerAngles({90, 0, 0});
        cam = &camObj->AddComponent<Camera>();
        cam->orthographicSize = 8.f;
        follow = &camObj->AddComponent<CameraFollow>();
        gecko = &env.engine.CreateObject("Gecko");
        follow->SetTarget(&gecko->transform());
    }

    FakeNode* Node(Vector3 pos) {
        GameObject& n = env.engine.CreateObject("Node");
        n.transform().SetPosition(pos);
        return &n.AddComponent<FakeNode>();
    }
};

TEST_F(CameraFollowTest, FirstFrameSetsSpeedSortingAndTheTransitionFlag) {
    env.Frames(1);
    EXPECT_FLOAT_EQ(follow->m_cameraSpeed, 3.f);
    EXPECT_EQ(cam->transparencySortAxis, Vector3(0, -1, -0.1f));
    EXPECT_TRUE(link.transitionNode);
    EXPECT_FLOAT_EQ(follow->m_minCameraYPos, 20.f);
    link.endless = true;
    follow->InitCameraSpeed();
    EXPECT_FLOAT_EQ(follow->m_cameraSpeed, 5.f);
}

TEST_F(CameraFollowTest, GlidesAFixedFractionTowardTheGeckoPlusOffset) {
    gecko->transform().SetPosition({4, 2, 10});
    // After this call the gecko is the one target left, so the centre point is the gecko itself.
    follow->RemoveTargets();
    ASSERT_EQ(follow->m_targets.size(), 1u);
    EXPECT_EQ(follow->GetCenterPoint(), Vector3(4, 2, 10));
    env.Frames(1);
    // goal (4, 22, 8); 2% of the way from (0, 20, 0), whatever the frame time
    Vector3 p = camObj->transform().Position();
    EXPECT_NEAR(p.x, 0.08f, 1e-4);
    EXPECT_NEAR(p.y, 20.04f, 1e-4);
    EXPECT_NEAR(p.z, 0.16f, 1e-4);
    EXPECT_TRUE(follow->IsCameraMoving());
    env.Frames(1, 0.5f);
    // Half a second covers the same 2%: 0.08 + 3.92 * 0.02 = 0.1584.
    EXPECT_NEAR(camObj->transform().Position().x, 0.08f + (4 - 0.08f) * 0.02f, 1e-4);
}

// The expected size is 10 - 4 * spread / 20, held within 6 to 10. The size moves there by the
// frame time, so 0.25 s covers a quarter of the way: from 8 toward 10 gives 8.5, and toward 6
// gives 7.5.
TEST_F(CameraFollowTest, ZoomFollowsTheSpreadOfTheTargets) {
    struct Case {
        float left, right, desired;
    };
    // Spread 10 of 20 -> halfway; none -> max zoom; 30 -> clamped to min zoom.
    for (Case c : {Case{-5, 5, 8.f}, Case{0, 0, 10.f}, Case{-15, 15, 6.f}}) {
        gecko->transform().SetPosition({0, 2, 0});
        std::vector<FakeNode*> nodes{Node({c.left, 2, 5}), Node({c.right, 2, 5})};
        follow->AddTargets(nodes);
        ASSERT_EQ(follow->m_targets.size(), 3u) << "the gecko first, then the nodes";
        EXPECT_FLOAT_EQ(follow->GetGreatestDistance(), c.right - c.left);
        // Every case starts from 8, or the zoom left by the last one would shift the result.
        cam->orthographicSize = 8.f;
        env.Frames(1, 0.25f);
        EXPECT_NEAR(cam->orthographicSize, 8.f + (c.desired - 8.f) * 0.25f, 1e-4) << c.left;
        for (FakeNode* n : nodes) env.engine.Destroy(&n->gameObject());
        env.Frames(1);
    }
    follow->InitTargets();
    EXPECT_FLOAT_EQ(follow->GetGreatestDistance(), 0.f);
    EXPECT_EQ(follow->GetCenterPoint(), Vector3::Zero());
}

TEST_F(CameraFollowTest, SettledExactlyAtHalfAUnitAndWakesAnInactiveTarget) {
    // Without an offset the goal is the gecko itself, and halves are exact in floating point, so
    // the settling limit can be hit to the digit.
    cm->m_offset = {};
    follow->m_interpolation = 0.5f;
    gecko->transform().SetPosition({0, 20, 1});  // one unit ahead: half of it is left after a glide
    follow->RemoveTargets();
    link.targetNodeInactive = true;
    follow->MoveCamera();
    EXPECT_FALSE(follow->IsCameraMoving()) << "exactly 0.5 away counts as settled";
    EXPECT_EQ(link.enableCloseNodesCalls, 1);

    // The camera is at z 0.5 now: 3.5 to go and 1.75 left after the glide, so it still counts as
    // moving and asks for nothing.
    gecko->transform().SetPosition({0, 20, 4});
    follow->MoveCamera();
    EXPECT_TRUE(follow->IsCameraMoving());
    EXPECT_EQ(link.enableCloseNodesCalls, 1);

    link.targetNodeInactive = false;
    // Put on the goal, so the camera settles again and only the target's active state decides
    // about the call.
    camObj->transform().SetPosition({0, 20, 4});
    follow->MoveCamera();
    EXPECT_FALSE(follow->IsCameraMoving());
    EXPECT_EQ(link.enableCloseNodesCalls, 1) << "an active target needs no switching on";
}

TEST_F(CameraFollowTest, NoTargetsLeavesEverythingAsItWas) {
    follow->InitTargets();
    // Set by hand, so a frame that cleared it without targets would show.
    follow->m_isCameraMoving = true;
    env.Frames(3);
    EXPECT_EQ(camObj->transform().Position(), Vector3(0, 20, 0));
    EXPECT_FLOAT_EQ(cam->orthographicSize, 8.f);
    EXPECT_TRUE(follow->IsCameraMoving());
    // A destroyed gecko counts as no target.
    follow->RemoveTargets();
    env.engine.Destroy(gecko);
    env.Frames(2);
    EXPECT_EQ(camObj->transform().Position(), Vector3(0, 20, 0));
}

TEST_F(CameraFollowTest, TransitionFlagClearsOnceTheCameraSitsOnTheTargets) {
    follow->RemoveTargets();
    gecko->transform().SetPosition({0, 20, 0.2f});
    env.Frames(1, 0.02f);  // first frame sets the flag
    ASSERT_TRUE(link.transitionNode);
    env.Frames(2, 0.02f);
    EXPECT_TRUE(link.transitionNode) << "0.2 away from the centre";
    // Measured from the camera's present place, which the glides have changed; a gap of 0.1 is
    // close enough where 0.2 was not.
    gecko->transform().SetPosition(camObj->transform().Position() + Vector3(0, 0, 0.1f));
    env.Frames(2, 0.02f);
    EXPECT_FALSE(link.transitionNode);
}

TEST_F(CameraFollowTest, EditorPansStopAtTheStartButNotSideways) {
    InputSystem& input = env.engine.Input();
    // The level editor looks down (its up is +z) and stops at its start z; the
    // art-layout editor looks along +z (its up is +y) and stops at its start y.
    for (bool artEditor : {false, true}) {
        camObj->transform().SetPosition({0, 20, 0});
        camObj->transform().SetEulerAngles(artEditor ? Vector3(0, 0, 0) : Vector3(90, 0, 0));
        follow->m_isLevelEditor = !artEditor;
        follow->m_isLevelArtEditor = artEditor;
        // With no targets the follow movement leaves the camera to the pan.
        follow->InitTargets();
        gecko->SetActive(false);  // the level editor pans only without an active gecko
        follow->m_minCameraZPos = 0.f;
        follow->m_minCameraYPos = 20.f;
        follow->m_cameraSpeed = 3.f;
        GameObject& bg = env.engine.CreateObject("bg1");
        follow->m_bg1 = &bg;

        input.SetAxis("Vertical", -1.f);
        input.SetAxis("Horizontal", -1.f);
        env.Frames(50, 0.02f);  // 1 s back and left
        Vector3 p = camObj->transform().Position();
        // Speed 3 for 1 s gives 3 units: x reaches -3, while the movement back is held at the
        // start.
        EXPECT_NEAR(p.x, -3.f, 0.1f) << "no limit sideways; art editor " << artEditor;
        EXPECT_NEAR(p.y, 20.f, 1e-4) << artEditor;
        EXPECT_NEAR(p.z, 0.f, 1e-4) << artEditor;

        input.SetAxis("Vertical", 1.f);
        input.SetAxis("Horizontal", 0.f);
        env.Frames(50, 0.02f);  // 1 s forward
        p = camObj->transform().Position();
        // The same 3 units forward: y from 20 to 23 in the art editor, z from 0 to 3 in the level
        // editor.
        EXPECT_NEAR(artEditor ? p.y : p.z, artEditor ? 23.f : 3.f, 0.1f) << artEditor;
        if (artEditor) EXPECT_FLOAT_EQ(bg.transform().Position().y, p.y) << "the art editor drags its tile up";
        else EXPECT_FLOAT_EQ(bg.transform().Position().z, p.z) << "the level editor drags its tile along";
        input.SetAxis("Vertical", 0.f);
        env.engine.Destroy(&bg);
    }
}

TEST_F(CameraFollowTest, BackgroundTilesLeapfrog) {
    GameObject& a = env.engine.CreateObject("bg1");
    GameObject& b = env.engine.CreateObject("bg2");
    a.AddComponent<BoxCollider>().size = {10, 30, 1};
    a.transform().SetPosition({1, 2, 0});
    b.transform().SetPosition({0, 0, 30});
    follow->m_bg1 = &a;
    follow->m_bg2 = &b;
    // The tile length is taken from the collider's y size on the first frame.
    env.Frames(1);
    EXPECT_FLOAT_EQ(follow->m_bgSize, 30.f);
    // The first tile goes one length beyond the second, 30 + 30 = 60, and keeps its own x and y.
    follow->SwitchBackground(a.transform(), b.transform());
    EXPECT_EQ(a.transform().Position(), Vector3(1, 2, 60));
    follow->SwitchEditorBackground();
    EXPECT_EQ(follow->m_bg1.Get(), &b);
    EXPECT_EQ(follow->m_bg2.Get(), &a);

    camObj->transform().SetPosition({5, 7, 9});
    follow->ResetCameraXPos();
    follow->ResetCameraZPos();
    // Both resets go to 0 and leave the height of 7 alone.
    EXPECT_EQ(camObj->transform().Position(), Vector3(0, 7, 0));
    follow->ResetCameraPosition();
    EXPECT_FLOAT_EQ(follow->GetCamStartPosition(), 4.8f);
    EXPECT_EQ(follow->SetPos({9, 9, 9}, 1, 2, 3), Vector3(1, 2, 3));
}

}  // namespace
