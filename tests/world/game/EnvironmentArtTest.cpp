/*
 * Checks how stage art gets from a layout into the scene. The tests set up the art manager's
 * layers, atlases and backgrounds, let the stage loader place a layout, and look at the resulting
 * objects: their place, material and colour, whether they are on as the camera moves, and which
 * errors are logged for bad names. The loader takes layer depths and sprites from the manager, so
 * the manager has to be configured before a layout is placed. The last test uses the game's own
 * configuration and layouts instead.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/GameStateManager.h"
#include "world/WindEffectController.h"
#include "platform/core/Log.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/Renderer.h"
#include "platform/resources/Resources.h"
#include "story/LevelsManager.h"
#include "support/game/GameTestEnv.h"
#include "world/EnvironmentArtManager.h"
#include "world/LayerController.h"
#include "world/StageArts.h"
#include "world/WorldTestSupport.h"

using namespace gecko;

namespace {

// The stage loader's art half on a behaviour, as StageController carries it.
using ArtHost = StageArts;

// The chunk members the loader works with: it copies name and index to the arts it places and
// lists those arts in m_arts, replacing the earlier list.
struct TestChunk {
    std::string m_chunkName;
    int m_chunkIndex = 0;
    std::vector<ParalaxEffect*> m_arts;
};

// Engine with the game's assets, a top-down main camera and a stage loader
// whose nine layer containers sit at the origin.
class WorldArtTest : public ::testing::Test {
protected:
    // env comes first because the lookup for art needs the assets it creates, and link is
    // destroyed before it.
    test::GameTestEnv env;
    test::FakePlayLink link;
    EnvironmentArtManager* art = GameStateManager::EnvironmentArtManager();
    Camera* camera = nullptr;
    ArtHost* host = nullptr;

    void SetUp() override {
        ASSERT_NE(art, nullptr);
        art->m_environtmentLayers.clear();
        for (int type = 1; type <= 9; ++type) {
            EnvironmentLayer l;
            // Type numbers start at 1 and list slots at 0, so type 5 sits in slot 4 with depth 5.
            l.m_environtmentLayerType = static_cast<ENVIRONMENT_LAYER>(type);
            l.m_zPosition = static_cast<float>(type);  // depth = layer number
            art->m_environtmentLayers.push_back(l);
        }
        // Two TREE atlases with a ROCK one between them, so the tests can tell a first match from
        // a collected list.
        art->m_arts = {{"Trees", ENVIRONMENT_ART_TYPE::TREE, {{"tree_a", "tree_b"}}},
                       {"Rocks", ENVIRONMENT_ART_TYPE::ROCK, {{"rock_a"}}},
                       {"More trees", ENVIRONMENT_ART_TYPE::TREE, {{"tree_c"}}}};
        art->m_backgrounds = {{"bg_glade", "bg_glade_sprite"}};
        // This limit and the loader's below differ, 30 against 20, so a test shows which of the
        // two was used.
        art->m_minDistBetweenCamAndVisibleArts = 30.f;
        art->m_distanceToDeactivatePassedArt = 10.f;

        GameObject& cam = env.engine.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        // Looking straight down: depth runs along y and progress through the stage along z.
        cam.transform().SetPosition({0, 20, 0});
        cam.transform().SetEulerAngles({90, 0, 0});
        camera = &cam.AddComponent<Camera>();

        GameObject& loader = env.engine.CreateObject("StageController");
        host = &loader.AddComponent<ArtHost>();
        host->m_minDistBetweenCamAndVisibleArts = 20.f;
        // A layer's container is found by position, type minus one, so they have to be added in
        // this order.
        for (int i = 1; i <= 9; ++i)
            host->m_backgroundsContainer.push_back(
                &env.engine.CreateObject(EnvironmentLayerName(static_cast<ENVIRONMENT_LAYER>(i)), &loader.transform()));
        GameObject& bg = env.engine.CreateObject("InfiniteBackground");
        bg.AddComponent<SpriteRenderer>();
        host->m_infiniteBackgroundContainer = &bg;
    }

    static ArtInfo Info(std::string name, std::string layer, Vector3 pos) {
        ArtInfo i;
        i.m_artName = std::move(name);
        i.m_layer = std::move(layer);
        i.m_position = pos;
        i.m_scale = Vector3::One();
        return i;
    }

    // One art per z on the first background layer, switched off, parallax factor 0.
    std::vector<ParalaxEffect*> PlaceAtZ(const std::vector<float>& zs) {
        // The layout's y becomes world z, so the wanted z goes in as y.
        ArtStruct layout;
        for (float z : zs) layout.m_artInfos.push_back(Info("rock_a", "BACKGROUND_LAYER_1", {0, z, 0}));
        // The loader appends, so the old size marks where this call's arts begin.
        size_t first = host->m_artsObj.size();
        host->LoadLevelArts(layout, 0, 0, nullptr, true);
        std::vector<ParalaxEffect*> out;
        for (size_t i = first; i < host->m_artsObj.size(); ++i) out.push_back(host->m_artsObj[i].Get());
        return out;
    }

    static std::vector<bool> Active(const std::vector<ParalaxEffect*>& arts) {
        std::vector<bool> out;
        for (ParalaxEffect* p : arts) out.push_back(p->gameObject().ActiveSelf());
        return out;
    }

    void MoveCameraZ(float z) { camera->transform().SetPosition({0, 20, z}); }
};

TEST_F(WorldArtTest, LayerLookupsUseTheFirstConfiguredLayerOfAType) {
    auto layer = [](ENVIRONMENT_LAYER t, float depth) {
        EnvironmentLayer l;
        l.m_environtmentLayerType = t;
        l.m_zPosition = depth;
        l.m_isLock = true;
        return l;
    };
    // The same type is listed twice with depths 1 and 7, and the lookups must answer from the
    // first.
    art->m_environtmentLayers = {layer(ENVIRONMENT_LAYER::MIDDLEGROUND_LAYER_1, 1.f),
                                 layer(ENVIRONMENT_LAYER::FOREGROUND_LAYER_1, -5.f),
                                 layer(ENVIRONMENT_LAYER::MIDDLEGROUND_LAYER_1, 7.f)};
    // Init unlocks the first MIDDLEGROUND_LAYER_1 entry; the second stays locked, which makes no
    // difference to IsLayerBlocked, as it answers from the first.
    art->Init();
    EXPECT_FALSE(art->m_environtmentLayers[0].m_isLock);
    EXPECT_TRUE(art->m_environtmentLayers[1].m_isLock);
    EXPECT_TRUE(art->m_environtmentLayers[2].m_isLock);
    EXPECT_FALSE(art->IsLayerBlocked(ENVIRONMENT_LAYER::MIDDLEGROUND_LAYER_1));
    EXPECT_TRUE(art->IsLayerBlocked(ENVIRONMENT_LAYER::FOREGROUND_LAYER_1));

    EXPECT_FLOAT_EQ(art->GetEnvironmentLayerPos(ENVIRONMENT_LAYER::MIDDLEGROUND_LAYER_1), 1.f);
    EXPECT_EQ(art->GetEnvironmentLayer(ENVIRONMENT_LAYER::BACKGROUND_LAYER_2), nullptr);
    EXPECT_EQ(art->GetEnvironmentLayerEnum("FOREGROUND_LAYER_1"), ENVIRONMENT_LAYER::FOREGROUND_LAYER_1);
    // Names must match in case, and the layer must be configured; otherwise the answer is NONE.
    EXPECT_EQ(art->GetEnvironmentLayerEnum("foreground_layer_1"), ENVIRONMENT_LAYER::NONE);
    EXPECT_EQ(art->GetEnvironmentLayerEnum("BACKGROUND_LAYER_2"), ENVIRONMENT_LAYER::NONE) << "not configured";
    // The index counts configured entries, not enum values, and one outside the list gives NONE.
    EXPECT_EQ(art->GetEnvironmentLayerByIndex(1), ENVIRONMENT_LAYER::FOREGROUND_LAYER_1);
    EXPECT_EQ(art->GetEnvironmentLayerByIndex(9), ENVIRONMENT_LAYER::NONE);

    ASSERT_EQ(art->GetEnvironmentLayers().size(), 10u);
    EXPECT_EQ(art->GetEnvironmentLayers().front(), ENVIRONMENT_LAYER::NONE);
    EXPECT_EQ(art->GetArtTypeList().back(), ENVIRONMENT_ART_TYPE::HIGH_RES);

    GameObject& light = env.engine.CreateObject("Directional Light");
    art->SetPlayerPositionOnLayer();
    // Depth 1 means y -1, and -1 + 3 = 2.
    EXPECT_FLOAT_EQ(art->GetPlayerPositionOnLayer().y, 2.f) << "3 above a first middleground at depth 1";
    EXPECT_EQ(art->m_directionalLight.Get(), &light);
}

TEST_F(WorldArtTest, SpriteLookupsGoAtlasByAtlas) {
    EXPECT_FALSE(art->GetArtSpritesByType(ENVIRONMENT_ART_TYPE::NONE).has_value()) << "no list, not an empty one";
    EXPECT_FALSE(art->GetArtSpritesByType(ENVIRONMENT_ART_TYPE::DIRT).has_value());
    EXPECT_EQ(art->GetArtSpritesByType(ENVIRONMENT_ART_TYPE::TREE), (std::vector<std::string>{"tree_a", "tree_b"}))
        << "the first atlas of the type only";
    // All atlases joined in configured order, including the second TREE one that the lookup by
    // type leaves out.
    EXPECT_EQ(art->GetArtSprites(), (std::vector<std::string>{"tree_a", "tree_b", "rock_a", "tree_c"}));
    EXPECT_EQ(art->GetArtSprite("tree_c"), std::optional<std::string>("tree_c"));

    LogCapture cap;
    int loads = env.engine.SceneLoadCount();
    EXPECT_FALSE(art->GetArtSprite("tree_z").has_value());
    // The frames give a queued scene load the time to happen before the count is compared.
    env.Frames(2);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "\"tree_z\" is in no art atlas"));
    EXPECT_EQ(env.engine.SceneLoadCount(), loads) << "a missing sprite must not reload the scene forever";
}

TEST_F(WorldArtTest, PlacementPutsEachArtOnItsLayerPlane) {
    art->m_environtmentLayers[4].m_zPosition = 10.f;  // MIDDLEGROUND_LAYER_2
    ArtInfo info = Info("tree_a", "MIDDLEGROUND_LAYER_2", {2, 5, 0});
    info.m_layeringOffset = 0.5f;
    info.m_rotation = {0, 30, 45};
    info.m_scale = {2, 3, 1};
    ArtStruct layout;
    layout.m_infiniteBackground = "bg_glade";
    // The art under test comes second, so its index 1 shows in the object's name and in both
    // lists.
    layout.m_artInfos = {Info("rock_a", "BACKGROUND_LAYER_3", {0, 0, 0}), info};
    host->LoadLevelArts(layout, 0.f, 100.f, nullptr, false);

    ASSERT_EQ(host->m_artsObj.size(), 2u);
    ParalaxEffect* p = host->m_artsObj[1].Get();
    GameObject& obj = p->gameObject();
    EXPECT_EQ(obj.Name(), "tree_a (1)");
    EXPECT_EQ(obj.transform().Parent(), &host->m_backgroundsContainer[4]->transform());
    // Depth 10 plus offset 0.5 gives y -10.5, and layout y 5 plus the start of 100 gives z 105.
    Vector3 pos = obj.transform().Position();
    EXPECT_NEAR(pos.x, 2.f, 1e-4);
    EXPECT_NEAR(pos.y, -10.5f, 1e-4);
    EXPECT_NEAR(pos.z, 105.f, 1e-4);
    // Layout angles turn with the plane: z 45 becomes a y angle of -45, y 30 a z angle of 30, and
    // 90 about x lays the sprite flat.
    EXPECT_LT(Quaternion::Angle(obj.transform().Rotation(), Quaternion::Euler(90, -45, 30)), 0.01f);
    EXPECT_EQ(obj.transform().LocalScale(), Vector3(2, 3, 1));
    EXPECT_EQ(host->m_artsPos[1], pos);
    EXPECT_EQ(p->m_artInfo.m_artName, "tree_a");
    EXPECT_EQ(p->GetEnvironmentLayer(), ENVIRONMENT_LAYER::MIDDLEGROUND_LAYER_2);
    auto* sprite = obj.GetComponent<SpriteRenderer>();
    EXPECT_EQ(sprite->sprite, "tree_a");
    EXPECT_EQ(sprite->sortingLayerName, "MIDDLEGROUND_LAYER_2");
    EXPECT_TRUE(obj.ActiveSelf());
    EXPECT_EQ(host->m_infiniteBackgroundContainer->GetComponent<SpriteRenderer>()->sprite, "bg_glade_sprite");
}

TEST_F(WorldArtTest, OnlyANonZeroColourTintsTheSprite) {
    // All four components at zero mean no tint and give white; an alpha of 0.01 already makes it a
    // colour, which is used as it is.
    for (Color c : {Color(0, 0, 0, 0), Color(0, 0, 0, 0.01f), Color(0.5f, 0.2f, 0.1f, 1)}) {
        ArtStruct layout;
        layout.m_artInfos = {Info("rock_a", "MIDDLEGROUND_LAYER_2", {})};
        layout.m_artInfos[0].m_color = c;
        host->LoadLevelArts(layout, 0, 0, nullptr, false);
        Color got = host->m_artsObj.back()->gameObject().GetComponent<SpriteRenderer>()->color;
        EXPECT_EQ(got, c == Color(0, 0, 0, 0) ? Color::White() : c);
    }
}

TEST_F(WorldArtTest, FirstMiddlegroundCastsShadowsAndWindyArtSways) {
    ArtStruct layout;
    // Three cases: first middleground with wind, second middleground without, and first
    // middleground without.
    layout.m_artInfos = {Info("tree_a", "MIDDLEGROUND_LAYER_1", {}), Info("tree_b", "MIDDLEGROUND_LAYER_2", {}),
                         Info("tree_c", "MIDDLEGROUND_LAYER_1", {})};
    layout.m_artInfos[0].m_isAffectedByWind = true;
    host->LoadLevelArts(layout, 0, 0, nullptr, false);
    GameObject& windyShadow = host->m_artsObj[0]->gameObject();
    GameObject& plain = host->m_artsObj[1]->gameObject();
    GameObject& shadow = host->m_artsObj[2]->gameObject();
    MaterialRef shadowMat = host->m_artsObj[0]->m_spriteShadowMat;
    ASSERT_TRUE(shadowMat && shadowMat->m_castsShadow);
    EXPECT_EQ(shadow.GetComponent<SpriteMaterial>()->material, shadowMat);
    EXPECT_EQ(shadow.GetComponent<WindEffectController>()->m_defaultMaterial, shadowMat);
    EXPECT_FALSE(plain.GetComponent<SpriteMaterial>()->CastsShadow());
    EXPECT_TRUE(windyShadow.GetComponent<WindEffectController>()->IsAffectedByWind());

    env.Frames(1);  // first frame: the wind material goes on
    auto* wind = windyShadow.GetComponent<WindEffectController>();
    MaterialRef windy = windyShadow.GetComponent<SpriteMaterial>()->material;
    ASSERT_TRUE(windy);
    EXPECT_NE(windy, wind->m_windEffectMaterial) << "each sprite sways with its own copy";
    EXPECT_FLOAT_EQ(windyShadow.GetComponent<SpriteMaterial>()->WindSpeed(), 0.35f);
    // The sprite wears the wind copy while the controller's default stays the shadow material it
    // was placed with.
    EXPECT_EQ(wind->m_defaultMaterial, shadowMat);
    EXPECT_EQ(shadow.GetComponent<SpriteMaterial>()->material, shadowMat) << "still art keeps its material";
    EXPECT_FLOAT_EQ(plain.GetComponent<SpriteMaterial>()->WindSpeed(), 0.f);
}

TEST_F(WorldArtTest, EndlessChunkArtIsTaggedAndWaitsForItsRamp) {
    link.endless = true;
    TestChunk chunk{"ChunkA", 3, {}};
    ArtStruct layout;
    layout.m_artInfos = {Info("tree_a", "FOREGROUND_LAYER_1", {}), Info("rock_a", "BACKGROUND_LAYER_1", {0, 4, 0})};
    host->LoadLevelArts(layout, 0, 0, &chunk, true);
    ASSERT_EQ(chunk.m_arts.size(), 2u);
    for (ParalaxEffect* p : chunk.m_arts) {
        EXPECT_EQ(p->m_chunkName, "ChunkA");
        EXPECT_EQ(p->m_chunkIndex, 3);
        EXPECT_FALSE(p->m_checkParalaxChunk);
        EXPECT_TRUE(p->m_isFirstChunk);
        EXPECT_FALSE(p->m_isValueSet) << "first-chunk art stands still until its ramp";
        EXPECT_FALSE(p->gameObject().ActiveSelf());
    }
    TestChunk again{"ChunkA", 3, {}};
    // A leftover entry and an empty layout: with nothing to place, the list ends up empty only if
    // the loader cleared it.
    again.m_arts.push_back(nullptr);
    host->LoadLevelArts(ArtStruct{}, 0, 0, &again, false);
    EXPECT_TRUE(again.m_arts.empty()) << "the chunk gets a new art list";
}

TEST_F(WorldArtTest, CloseArtIsSwitchedOnByDistanceAhead) {
    // Near distance 20: exactly 20 ahead and exactly at the camera are in; just behind is out.
    auto arts = PlaceAtZ({20.f, 0.f, -0.01f, 20.01f, 5.f});
    host->EnableCloseArts();
    EXPECT_EQ(Active(arts), (std::vector<bool>{true, true, false, false, true}));

    // Far distance (manager's, 30): art beyond camera z + 30 goes off.
    for (ParalaxEffect* p : arts) p->gameObject().SetActive(true);
    auto far = PlaceAtZ({30.f, 30.5f});
    for (ParalaxEffect* p : far) p->gameObject().SetActive(true);
    host->DisableFarArts();
    EXPECT_EQ(Active(far), (std::vector<bool>{true, false}));
    // This sweep looks ahead only, so the art just behind the camera stays on, and 20.01 is within
    // 30.
    EXPECT_EQ(Active(arts), (std::vector<bool>{true, true, true, true, true}));
}

TEST_F(WorldArtTest, PassedArtGoesOffThreeSecondsAfterArtIsSwitchedOn) {
    auto arts = PlaceAtZ({0.f, 39.f, 45.f, 60.f});
    for (ParalaxEffect* p : arts) p->gameObject().SetActive(true);
    MoveCameraZ(50.f);
    // This call starts the delayed sweep, so the three seconds count from here.
    host->EnableCloseArts();
    env.Frames(170);  // 2.83 s
    EXPECT_EQ(Active(arts), (std::vector<bool>{true, true, true, true}));
    // 185 frames in all make 3.08 s, and the camera at 50 has passed 39 by 11 but 45 by only 5.
    env.Frames(15);  // past 3 s
    // Passed by more than 10: 0 and 39 off; 45 is within 10 behind; 60 is ahead.
    EXPECT_EQ(Active(arts), (std::vector<bool>{false, false, true, true}));
}

TEST_F(WorldArtTest, EndlessCullingKeepsOnlyTheCurrentChunk) {
    link.endless = true;
    link.currentChunk = 2;
    auto arts = PlaceAtZ({5.f, 5.f, 50.f});
    // PlaceAtZ gives the loader no chunk, so the indices are set by hand.
    arts[0]->m_chunkIndex = 1;
    arts[1]->m_chunkIndex = 2;
    arts[2]->m_chunkIndex = 2;
    // Two conditions have to hold: the first art fails on its chunk, the third on its distance of
    // 50, and the second passes both.
    host->EnableEndlessCloseArts();
    EXPECT_EQ(Active(arts), (std::vector<bool>{false, true, false})) << "nearby art of another chunk stays off";
    for (ParalaxEffect* p : arts) p->gameObject().SetActive(true);
    host->DisableEndlessFarArts();
    EXPECT_EQ(Active(arts), (std::vector<bool>{false, true, false}));
    // The passed-art sweep runs as a routine, so an unchanged count shows that none was started.
    int routines = env.engine.Routines().Count();
    host->EnableEndlessCloseArts();
    EXPECT_EQ(env.engine.Routines().Count(), routines) << "no passed-art sweep in endless mode";
}

TEST_F(WorldArtTest, ResetArtsClearsTheLayerContainers) {
    auto arts = PlaceAtZ({1.f, 2.f});
    // A Ref reads as empty once its object is gone, where the plain pointer in arts would dangle.
    Ref<GameObject> a(&arts[0]->gameObject());
    host->ResetArts();
    env.Frames(1);
    EXPECT_FALSE(a);
    // Slot 6 holds BACKGROUND_LAYER_1, type 7, where PlaceAtZ put the arts.
    EXPECT_EQ(host->m_backgroundsContainer[6]->transform().ChildCount(), 0);
    host->InitListOfArts();
    EXPECT_TRUE(host->m_artsObj.empty());
    EXPECT_TRUE(host->m_artsPos.empty());
    MoveCameraZ(12.f);
    host->SetArtStartZPos();
    EXPECT_FLOAT_EQ(host->m_artStartZPos, 12.f);
    link.stageGap = 40.f;
    // Start, layout offset and stage gap add up: 12 + 3 + 40 = 55.
    EXPECT_FLOAT_EQ(host->GetArtZPosition(3.f), 12.f + 3.f + 40.f);
    // Only z counts here: 4 - (-2) = 6, with x and y ignored.
    EXPECT_FLOAT_EQ(host->Vector2DArtDistance({5, 1, -2}, {0, 9, 4}), 6.f);
}

TEST_F(WorldArtTest, BadLayoutFilesAreReportedByNameAndSkipped) {
    Resources::SetRoot(env.engine, std::filesystem::path(GECKO_TEST_FIXTURES) / "world");
    // Opened before the read and kept through placing, so it holds the messages of both steps.
    LogCapture cap;
    host->InitStageArts();

    ASSERT_EQ(host->m_stageArts.size(), 3u);
    EXPECT_EQ(host->m_stageArts[0].m_artInfos.size(), 2u);
    EXPECT_EQ(host->m_stageArts[1].m_artInfos.size(), 0u) << "a broken file leaves an empty layout";
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "BBroken.json"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "CWrongTypes.json: /m_artInfos/0/m_position"));
    // A value of the wrong type is reported but does not lose the layout, which can still be
    // placed.
    ASSERT_NE(host->GetStageArt("WrongTypes"), nullptr);

    int loads = env.engine.SceneLoadCount();
    host->LoadLevelArts(*host->GetStageArt("WrongTypes"), 0, 0, nullptr, false);
    env.Frames(1);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "CWrongTypes.json: /m_infiniteBackground: background \"bg_nowhere\""));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "CWrongTypes.json: /m_artInfos/1/m_layer: \"foreground_layer_1\""));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "CWrongTypes.json: /m_artInfos/2/m_artName: sprite \"no_such_sprite\""));
    ASSERT_EQ(host->m_artsObj.size(), 2u) << "the art with an unknown layer is skipped";
    // The name keeps the layout index 2 though the art is second in the list, and a missing sprite
    // does not stop it from being placed.
    EXPECT_EQ(host->m_artsObj[1]->gameObject().Name(), "no_such_sprite (2)");
    EXPECT_EQ(host->m_artsObj[1]->gameObject().GetComponent<SpriteRenderer>()->sprite, "");
    EXPECT_EQ(env.engine.SceneLoadCount(), loads);
}

TEST_F(WorldArtTest, LayerControllerSitsAtItsLayerDepth) {
    art->m_environtmentLayers[5].m_zPosition = 12.f;  // MIDDLEGROUND_LAYER_3
    auto& o = env.engine.CreateObject("Water");
    o.transform().SetPosition({3, 40, 7});
    auto& lc = o.AddComponent<LayerController>();
    lc.m_environmentLayer = ENVIRONMENT_LAYER::MIDDLEGROUND_LAYER_3;
    // With no configured layer the object keeps its height of 5, and an error names it.
    auto& stray = env.engine.CreateObject("Stray");
    stray.transform().SetPosition({1, 5, 1});
    stray.AddComponent<LayerController>();  // NONE: no configured layer
    LogCapture cap;
    // The move happens on the first frame: depth 12 puts the object at y -12, with x and z kept.
    env.Frames(1);
    EXPECT_EQ(o.transform().Position(), Vector3(3, -12, 7));
    EXPECT_EQ(lc.GetEnvironmentLayer(), ENVIRONMENT_LAYER::MIDDLEGROUND_LAYER_3);
    EXPECT_EQ(stray.transform().Position(), Vector3(1, 5, 1));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Stray keeps its height"));
}

// The shipped configuration dresses every shipped stage layout without a single complaint.
TEST(ShippedArt, EveryStageLayoutPlacesCleanly) {
    // No content folder is given, so the manager keeps the game's own configuration and the test
    // overrides none of it.
    test::GameTestEnv env;
    test::FakePlayLink link;
    EnvironmentArtManager* art = GameStateManager::EnvironmentArtManager();
    ASSERT_EQ(art->m_environtmentLayers.size(), 9u) << "Config/EnvironmentArtManager.json";
    GameObject& cam = env.engine.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    GameObject& loader = env.engine.CreateObject("StageController");
    auto& host = loader.AddComponent<ArtHost>();
    for (int i = 1; i <= 9; ++i) host.m_backgroundsContainer.push_back(&env.engine.CreateObject("layer", &loader.transform()));
    GameObject& bg = env.engine.CreateObject("InfiniteBackground");
    bg.AddComponent<SpriteRenderer>();
    host.m_infiniteBackgroundContainer = &bg;

    // Opened after the setup, so the closing check sees the messages from reading and placing.
    LogCapture cap;
    host.InitStageArts();
    ASSERT_GE(host.m_stageArts.size(), 4u);
    size_t total = 0;
    for (const ArtStruct& layout : host.m_stageArts) {
        EXPECT_FALSE(layout.m_artInfos.empty()) << layout.m_sourceFile;
        host.LoadLevelArts(layout, 0, 0, nullptr, false);
        total += layout.m_artInfos.size();
        EXPECT_FALSE(bg.GetComponent<SpriteRenderer>()->sprite.empty()) << layout.m_sourceFile;
    }
    // An art on an unknown layer is skipped, so equal counts show that each layer name was known.
    EXPECT_EQ(host.m_artsObj.size(), total);
    // A missing sprite still places an object and passes the count, so it is the logged error that
    // gives it away.
    for (const LogEntry& e : cap.Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.message;
}

}  // namespace
