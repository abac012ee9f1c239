/*
 * Checks how environment art slides with the camera, by moving a camera and stepping an engine
 * instead of testing the maths alone. The fixture supplies the engine, a tagged camera and a fake
 * play link whose fields set the mode, the first node and the target progress. A typical test sets
 * a layer's factor, places the camera, makes an art object, moves the camera and runs steps before
 * comparing positions. The reference point is already set when MakeArt returns, so where the
 * camera stands before that call can matter as much as where it goes afterwards.
 */
#include <gtest/gtest.h>

#include "foundation/GameStateManager.h"
#include "platform/render/scene/Camera.h"
#include "support/game/GameTestEnv.h"
#include "world/CameraFollow.h"
#include "world/EnvironmentArtManager.h"
#include "world/ParalaxEffect.h"
#include "world/WorldTestSupport.h"

using namespace gecko;

namespace {

constexpr float kStep = 0.025f;  // one physics step per frame

class ParalaxTest : public ::testing::Test {
protected:
    test::GameTestEnv env;
    test::FakePlayLink link;
    // Members are built in declaration order, so env and link exist before this lookup runs; keep
    // it below them.
    EnvironmentArtManager* art = GameStateManager::EnvironmentArtManager();
    GameObject* cam = nullptr;

    void SetUp() override {
        env.engine.GetClock().fixedDeltaTime = kStep;
        cam = &env.engine.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 20, 0});
        cam->transform().SetEulerAngles({90, 0, 0});
        cam->AddComponent<Camera>();
        // The node's height of 2 differs from the camera's 20, so an assertion on the reference
        // point shows which of the two was used.
        link.firstNode = Vector3(0, 2, 0);
    }

    // Writes to the manager's layer table, not to art objects, so the tests call it before
    // MakeArt. A layer type missing from the table changes nothing and raises no failure.
    void SetLayerFactor(ENVIRONMENT_LAYER layer, float factor) {
        for (EnvironmentLayer& l : art->m_environtmentLayers)
            if (l.m_environtmentLayerType == layer) l.m_parallaxValue = factor;
    }

    // An art object from the game's template at pos, initialised like art placement does.
    ParalaxEffect& MakeArt(Vector3 pos, ENVIRONMENT_LAYER layer, bool firstChunk = false) {
        // The engine holds the new object and callers get a reference to its component. Tests that
        // loop over cases destroy the object at the end of each pass, after which the reference
        // must not be used.
        GameObject* o = env.engine.Instantiate(art->m_artTemplate);
        o->transform().SetPosition(pos);
        auto* p = o->GetComponent<ParalaxEffect>();
        p->SetLayer(layer);
        // Position and layer are in place before Init runs; the first flag is the editor mode,
        // which StartReferenceDependsOnMode switches on by hand.
        p->Init(false, firstChunk);
        return *p;
    }

    void Steps(int n) { env.Frames(n, kStep); }
};

TEST_F(ParalaxTest, ObjectsSlideByTheirLayerFactor) {
    struct Case {
        float factor;
        bool scrollOnY;
        Vector3 expected;  // after the camera goes from (0,20,0) to (3,25,40); story reference is the node (0,2,0)
    };
    // The camera ends (3, 23, 40) away from the node. With factor 0.5 that adds 1.5 to x, 11.5 to
    // y and 20 to z, giving 2.5, 6.5 and 30. The object takes x and just one of the other two: z
    // normally, y when scrolling on Y, while the remaining axis keeps its starting value.
    for (Case c : {Case{0.f, false, {1, -5, 10}}, Case{1.f, false, {4, -5, 50}}, Case{0.5f, false, {2.5f, -5, 30}},
                   Case{0.5f, true, {2.5f, 6.5f, 10}}}) {
        SetLayerFactor(ENVIRONMENT_LAYER::BACKGROUND_LAYER_1, c.factor);
        // The previous case left the camera at (3, 25, 40), so it goes back before the next object
        // is made.
        cam->transform().SetPosition({0, 20, 0});
        ParalaxEffect& p = MakeArt({1, -5, 10}, ENVIRONMENT_LAYER::BACKGROUND_LAYER_1);
        p.SetScrollOnYAxis(c.scrollOnY);
        EXPECT_EQ(p.m_startCameraPosition, Vector3(0, 2, 0)) << "story parallax counts from the first node";
        cam->transform().SetPosition({3, 25, 40});
        Steps(2);
        Vector3 pos = p.transform().Position();
        EXPECT_NEAR(pos.x, c.expected.x, 1e-4) << c.factor;
        EXPECT_NEAR(pos.y, c.expected.y, 1e-4) << c.factor;
        EXPECT_NEAR(pos.z, c.expected.z, 1e-4) << c.factor;
        // The parallax position always uses all three axes.
        Vector3 pp = p.GetParalaxPos();
        EXPECT_NEAR(pp.y, -5 + c.factor * 23, 1e-4);
        EXPECT_NEAR(pp.z, 10 + c.factor * 40, 1e-4);
        EXPECT_EQ(p.GetStartPosition(), pp);
        env.engine.Destroy(&p.gameObject());
    }
}

TEST_F(ParalaxTest, StartReferenceDependsOnMode) {
    cam->transform().SetPosition({1, 20, 9});
    EXPECT_EQ(MakeArt({}, ENVIRONMENT_LAYER::BACKGROUND_LAYER_1).m_startCameraPosition, Vector3(0, 2, 0));
    // Without a node, story mode falls back to the camera's position at initialisation.
    link.firstNode.reset();  // no node linked yet
    EXPECT_EQ(MakeArt({}, ENVIRONMENT_LAYER::BACKGROUND_LAYER_1).m_startCameraPosition, Vector3(1, 20, 9));
    link.firstNode = Vector3(0, 2, 0);
    // The node is linked again here, so the camera's position in the result comes from endless
    // mode alone.
    link.endless = true;
    EXPECT_EQ(MakeArt({}, ENVIRONMENT_LAYER::BACKGROUND_LAYER_1).m_startCameraPosition, Vector3(1, 20, 9));
    link.endless = false;
    GameObject* o = env.engine.Instantiate(art->m_artTemplate);
    auto* editor = o->GetComponent<ParalaxEffect>();
    editor->SetLayer(ENVIRONMENT_LAYER::BACKGROUND_LAYER_1);
    // Endless is off and the node is linked, as in the first check, so the editor flag alone makes
    // the camera the reference.
    editor->Init(true, false);
    EXPECT_EQ(editor->m_startCameraPosition, Vector3(1, 20, 9));
}

TEST_F(ParalaxTest, StoppedOrResetMovement) {
    SetLayerFactor(ENVIRONMENT_LAYER::BACKGROUND_LAYER_2, 0.5f);
    ParalaxEffect& p = MakeArt({1, -5, 10}, ENVIRONMENT_LAYER::BACKGROUND_LAYER_2);
    p.SetValue(false);
    cam->transform().SetPosition({4, 20, 30});
    Steps(3);
    EXPECT_EQ(p.transform().Position(), Vector3(1, -5, 10)) << "SetValue(false) without Init stays still";

    // Restart from here with a sideways reference of 0: x follows p times the camera's absolute x.
    p.InitPosition();
    // Only x is zeroed; y and z come from the camera's current position. The next step therefore
    // shifts x by 0.5 * 4 to 3, while z stays at 10 because the camera has not moved along it
    // since the reset.
    EXPECT_EQ(p.m_startCameraPosition, Vector3(0, 20, 30));
    Steps(1);
    EXPECT_NEAR(p.transform().Position().x, 1 + 0.5f * 4, 1e-4);
    EXPECT_NEAR(p.transform().Position().z, 10, 1e-4);
    cam->transform().SetPosition({4, 20, 36});
    Steps(1);
    // The camera is now 6 past the reference z of 30, so half of that is added to 10.
    EXPECT_NEAR(p.transform().Position().z, 13, 1e-4);
    EXPECT_EQ(p.GetArtStartPosition(), Vector3(1, -5, 10));
}

TEST_F(ParalaxTest, EndlessArtOfAnotherChunkFreezesOnlyWhenAsked) {
    link.endless = true;
    SetLayerFactor(ENVIRONMENT_LAYER::BACKGROUND_LAYER_1, 1.f);
    link.previousTargetChunk = 1;
    struct Case {
        bool check;
        int chunk;
        bool moves;
    };
    // Art freezes only if the check is on and its chunk differs from previousTargetChunk, which is
    // 1. Moving art has factor 1 and follows the camera's 8 units, from z 10 to 18.
    for (Case c : {Case{true, 2, false}, Case{false, 2, true}, Case{true, 1, true}}) {
        cam->transform().SetPosition({0, 20, 0});
        ParalaxEffect& p = MakeArt({0, -5, 10}, ENVIRONMENT_LAYER::BACKGROUND_LAYER_1);
        p.m_chunkIndex = c.chunk;
        p.m_checkParalaxChunk = c.check;
        cam->transform().SetPosition({0, 20, 8});
        Steps(2);
        EXPECT_FLOAT_EQ(p.transform().Position().z, c.moves ? 18.f : 10.f) << c.check << " chunk " << c.chunk;
        env.engine.Destroy(&p.gameObject());
    }
}

TEST_F(ParalaxTest, FirstChunkRampsWhileTheGeckoHeadsPastItsFourthNode) {
    link.endless = true;
    link.hasPlayer = true;
    link.targetNodeIndex = 3;
    SetLayerFactor(ENVIRONMENT_LAYER::BACKGROUND_LAYER_3, 0.8f);
    auto& follow = cam->AddComponent<CameraFollow>();
    // The last argument marks the object as first-chunk art, which starts from the template's
    // factor and not from the 0.8 just given to its layer.
    ParalaxEffect& p = MakeArt({0, -9, 10}, ENVIRONMENT_LAYER::BACKGROUND_LAYER_3, true);
    EXPECT_FLOAT_EQ(p.m_parallaxValue, 0.f) << "the template's factor";
    Steps(1);
    follow.m_isCameraMoving = true;
    Steps(20);
    EXPECT_FLOAT_EQ(p.m_parallaxValue, 0.f) << "node 3 is too early";
    EXPECT_FALSE(p.m_isValueSet);

    link.targetNodeIndex = 4;
    follow.m_isCameraMoving = false;
    Steps(20);
    EXPECT_FLOAT_EQ(p.m_parallaxValue, 0.f) << "the camera must be moving";

    follow.m_isCameraMoving = true;
    // At 0.008 a step, 50 steps reach 0.4. The tolerance of 0.009 is just over one step, so
    // starting or ending the ramp one step off still passes.
    Steps(50);  // 1.25 s of qualifying steps
    EXPECT_NEAR(p.m_parallaxValue, 0.4f, 0.009f) << "half the layer's factor";
    EXPECT_TRUE(p.m_isValueSet);
    EXPECT_TRUE(p.m_isFirstChunk);
    // That makes 110 qualifying steps where 100 are enough for 0.8, so this also proves that the
    // factor stops at the layer's value and does not overshoot.
    Steps(60);
    EXPECT_FLOAT_EQ(p.m_parallaxValue, 0.8f);
    EXPECT_FALSE(p.m_isFirstChunk) << "the ramp is over for good";
}

TEST_F(ParalaxTest, OnlyTheDeepestLayersCountAsBackground) {
    for (int i = 0; i < kEnvironmentLayerCount; ++i) {
        auto layer = static_cast<ENVIRONMENT_LAYER>(i);
        // NONE is swapped for a real layer while the object is set up, then written straight into
        // the field below, so the query is tested for that value too.
        ParalaxEffect& p = MakeArt({}, layer == ENVIRONMENT_LAYER::NONE ? ENVIRONMENT_LAYER::FOREGROUND_LAYER_1 : layer);
        p.m_environmentLayer = layer;
        // The expected layers are given by enum number, so reordering ENVIRONMENT_LAYER means
        // updating 8 and 9 here.
        EXPECT_EQ(p.IsBackgroundLayer(), i == 8 || i == 9) << EnvironmentLayerName(layer);
    }
}

}  // namespace
