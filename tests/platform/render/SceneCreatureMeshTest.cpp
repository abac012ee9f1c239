/*
 * Checks the procedural gecko mesh for its colours, lighting, reuse between frames and leg poses.
 * Skin colours are read from BuildWorldTriangles, the shaded result from the vertices DrawWorld
 * passes to a recording device, and the legs from PosedLimbs. Most comparisons are between two
 * builds of the same gecko, so the pose must not change between them unless the change is what is
 * tested. Limits are shares and margins rather than exact colours.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/CreatureAnimator.h"
#include "platform/render/scene/CreatureMeshRenderer.h"

using namespace gecko;

namespace {

// Keeps the corners the mesh hands to the device.
class TriangleRecorder : public RenderDevice {
public:
    std::vector<Vertex> vertices;
    // Copies the vertices, since a span does not own them, and replaces the earlier ones: only the
    // latest DrawTriangles call can be read.
    void DrawTriangles(std::span<const Vertex> v) override { vertices.assign(v.begin(), v.end()); }
    PixelSize ScreenSize() const override { return {kReferenceWidth, kReferenceHeight}; }
    void BeginFrame(Color) override {}
    void EndFrame() override {}
    TextureId LoadTexture(const std::filesystem::path&, int, int) override { return {}; }
    PixelSize TextureSize(TextureId) const override { return {}; }
    void DrawSprite(TextureId, const Quad&, Color, std::optional<PixelRect>) override {}
    void DrawRect(const PixelRect&, Color) override {}
    void DrawText(std::string_view, int, Vector2, Color, TextAlign, const TextEffect&) override {}
    Vector2 MeasureText(std::string_view, int) override { return {}; }
    bool SaveScreenshot(const std::filesystem::path&) override { return false; }
};

struct SceneCreatureMeshTest : ::testing::Test {
    Engine engine;
    Camera* cam = nullptr;
    CreatureAnimator* anim = nullptr;
    CreatureMeshRenderer* mesh = nullptr;
    void SetUp() override {
        GameObject& c = engine.CreateObject("Main Camera");
        c.transform().SetPosition({0.f, 10.f, 0.f});
        // A pitch of 90 degrees points the camera straight down at the gecko, so the screen shows
        // its back with world x running across.
        c.transform().SetEulerAngles({90.f, 0.f, 0.f});
        cam = &c.AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 0.8f;
        cam->nearClipPlane = 0.f;
        cam->farClipPlane = 40.f;
        GameObject& g = engine.CreateObject("Gecko");
        anim = &g.AddComponent<CreatureAnimator>();
        mesh = &g.AddComponent<CreatureMeshRenderer>();
    }
    // Body, belly and pattern colours are far apart, body to pattern by 0.2 + 0.6 + 0.3 = 1.1, so
    // a recoloured corner clears the 0.15 threshold used below with ease.
    static CreatureMaterial Skin(CreaturePattern p, CreatureFinish f = CreatureFinish::Matte) {
        CreatureMaterial m;
        m.name = "test";
        m.body = {0.3f, 0.7f, 0.3f, 1.f};
        m.belly = {0.9f, 0.9f, 0.6f, 1.f};
        m.patternColor = {0.1f, 0.1f, 0.6f, 1.f};
        m.pattern = p;
        m.finish = f;
        return m;
    }
    // Corner colours of every triangle whose corners all face up (the back seen from above).
    std::vector<Color> BackColours() {
        std::vector<Color> out;
        // Colours are appended in triangle order, three for each triangle, so the same index means
        // the same corner in two builds of an unchanged pose. For a unit normal, y above 0.6 means
        // tilted less than about 53 degrees from straight up.
        for (const auto& t : mesh->BuildWorldTriangles())
            if (t.na.y > 0.6f && t.nb.y > 0.6f && t.nc.y > 0.6f) out.insert(out.end(), {t.ca, t.cb, t.cc});
        return out;
    }
};

// Sums the differences of the three channels and ignores alpha, so for channels from 0 to 1 the
// result runs from 0 to 3.
float Distance(Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }
float Brightness(Color c) { return c.r + c.g + c.b; }

TEST_F(SceneCreatureMeshTest, EveryPatternRecoloursPartOfTheBackAndEachInItsOwnWay) {
    mesh->materials = {Skin(CreaturePattern::None)};
    const std::vector<Color> plain = BackColours();
    ASSERT_FALSE(plain.empty());
    struct Case {
        CreaturePattern pattern;
        const char* name;
    };
    const Case cases[] = {{CreaturePattern::Stripes, "stripes"}, {CreaturePattern::Spots, "spots"},
                          {CreaturePattern::Gradient, "gradient"}, {CreaturePattern::Bands, "bands"},
                          {CreaturePattern::Speckles, "speckles"}};
    std::vector<std::vector<Color>> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mesh->materials = {Skin(c.pattern)};
        const std::vector<Color> back = BackColours();
        // Has to stop the test on failure, because the loops below index both lists with the same
        // i.
        ASSERT_EQ(back.size(), plain.size()) << "a pattern colours the same mesh";
        size_t changed = 0;
        // The comparison adds 1 or 0, so this counts the corners whose colour differs clearly from
        // the plain skin.
        for (size_t i = 0; i < back.size(); ++i) changed += Distance(back[i], plain[i]) > 0.15f;
        const float share = float(changed) / float(back.size());
        EXPECT_GT(share, 0.05f) << "the pattern shows";
        EXPECT_LT(share, 0.95f) << "the skin colour still shows beside it";
        for (const auto& other : seen) {
            size_t differ = 0;
            for (size_t i = 0; i < back.size(); ++i) differ += Distance(back[i], other[i]) > 0.15f;
            // More than a fiftieth, 2 percent, of the corners must differ from each pattern seen
            // before; a pattern that fell through to another one's colouring would give 0.
            EXPECT_GT(differ, back.size() / 50) << "looks like an earlier pattern";
        }
        seen.push_back(back);
    }
}

TEST_F(SceneCreatureMeshTest, GradientRunsFromTheSkinAtTheHeadToThePatternColourAtTheTail) {
    mesh->materials = {Skin(CreaturePattern::Gradient)};
    Color head{}, tail{};
    // Starting values beyond any real position make the first upward-facing triangle set both
    // ends.
    float headZ = -1e9f, tailZ = 1e9f;
    for (const auto& t : mesh->BuildWorldTriangles()) {
        // Only corner a is read below, so only its normal is tested.
        if (t.na.y < 0.6f) continue;
        // The comma keeps both assignments under the if, so the colour is always that of the
        // corner which set the position.
        if (t.a.z > headZ) headZ = t.a.z, head = t.ca;
        if (t.a.z < tailZ) tailZ = t.a.z, tail = t.ca;
    }
    EXPECT_LT(Distance(head, Skin(CreaturePattern::None).body), 0.1f);
    EXPECT_LT(Distance(tail, Skin(CreaturePattern::None).patternColor), 0.25f);
}

TEST_F(SceneCreatureMeshTest, TheLightComesFromTheTopLeftAndAGlossyFinishShines) {
    TriangleRecorder device;
    // Returns a copy of the vertices, because the next draw overwrites the recorder and the matte
    // result is still needed after the glossy one.
    auto drawn = [&](CreatureFinish f) {
        mesh->materials = {Skin(CreaturePattern::None, f)};
        mesh->DrawWorld(device, *cam);
        return device.vertices;
    };
    const std::vector<Vertex> matte = drawn(CreatureFinish::Matte);
    ASSERT_GT(matte.size(), 300u);
    // The flanks: left of the body against right of it, on the screen.
    float left = 0.f, right = 0.f;
    int nl = 0, nr = 0;
    // The gecko and the camera both stand at x = 0, so the middle of the screen is the middle of
    // the body.
    const float middle = device.ScreenSize().width * 0.5f;
    for (const Vertex& v : matte) {
        const float dx = v.position.x - middle;
        // Leaves out the strip along the spine, where the two sides hardly differ, as well as
        // everything beyond 110 pixels.
        if (std::fabs(dx) < 30.f || std::fabs(dx) > 110.f) continue;  // body, not the legs
        (dx < 0 ? left : right) += Brightness(v.color);
        ++(dx < 0 ? nl : nr);
    }
    // Requires enough samples on both sides, which also keeps the averages below from dividing by
    // zero.
    ASSERT_GT(nl, 20);
    ASSERT_GT(nr, 20);
    // Averages are compared, not sums, since the two sides need not have the same number of
    // vertices.
    EXPECT_GT(left / nl, right / nr * 1.15f) << "the left flank faces the light";

    auto brightest = [](const std::vector<Vertex>& vs) {
        float b = 0.f;
        for (const Vertex& v : vs) b = std::max(b, Brightness(v.color));
        return b;
    };
    // The margin of 0.4 is on the sum of three channels. The peak is compared rather than the
    // average, because a highlight covers only a small area.
    EXPECT_GT(brightest(drawn(CreatureFinish::Glossy)), brightest(matte) + 0.4f) << "a highlight";
}

// A gecko standing still reuses its mesh from the last frame: whatever changes the mesh (a
// step of the run, a turn, the hit flash's overlay, another gecko drawn between) draws anew.
TEST_F(SceneCreatureMeshTest, AStillGeckoDrawsTheSameAndAnyChangeDrawsAnew) {
    TriangleRecorder device;
    // Flattens position, red and green into floats that are compared exactly. This is stricter
    // than a tolerance, and right here because an unchanged gecko must give identical numbers.
    auto draw = [&](CreatureMeshRenderer& r) {
        r.DrawWorld(device, *cam);
        std::vector<float> out;
        for (const Vertex& v : device.vertices) out.insert(out.end(), {v.position.x, v.position.y, v.color.r, v.color.g});
        return out;
    };
    mesh->materials = {Skin(CreaturePattern::None)};
    const std::vector<float> still = draw(*mesh);
    ASSERT_FALSE(still.empty());
    EXPECT_EQ(draw(*mesh), still);

    anim->Run(true);
    // Moves the animator by hand rather than stepping the engine, so the pose changes only where
    // the test says so.
    anim->Advance(0.05f);
    const std::vector<float> running = draw(*mesh);
    EXPECT_NE(running, still) << "the legs moved";
    anim->Advance(0.05f);
    EXPECT_NE(draw(*mesh), running);

    CreatureMaterial red = Skin(CreaturePattern::None);
    red.body = red.belly = {1.f, 0.f, 0.f, 1.f};
    red.coverage = 0.5f;
    // Taken after the last Advance: the pose now stays fixed to the end of the test, so any
    // difference comes from the materials or the other gecko.
    const std::vector<float> before = draw(*mesh);
    mesh->materials.push_back(red);
    EXPECT_NE(draw(*mesh), before) << "the hit flash's overlay";
    mesh->materials.pop_back();
    // Taking the overlay off must bring back the exact earlier result, so a mesh kept from the
    // overlaid draw may not be used here.
    EXPECT_EQ(draw(*mesh), before);

    GameObject& other = engine.CreateObject("Other gecko");
    other.AddComponent<CreatureAnimator>();
    CreatureMeshRenderer& second = other.AddComponent<CreatureMeshRenderer>();
    second.materials = {Skin(CreaturePattern::Spots)};
    // Draws a gecko with another skin to the same device. If the kept mesh were shared between
    // renderers, the next draw of the first gecko would show this one.
    draw(second);
    EXPECT_EQ(draw(*mesh), before) << "another gecko's mesh in between";
}

TEST_F(SceneCreatureMeshTest, RunningLegsKeepTheirPoseAndSwingInDiagonalPairs) {
    anim->Run(true);
    float widestSwing = 0.f;
    // Ninety steps of 1/60 s are 1.5 s of running, so the pose rules are checked throughout the
    // stride and not at one lucky moment.
    for (int frame = 0; frame < 90; ++frame) {  // more than a full stride
        engine.Step(1.f / 60.f);
        const auto limbs = mesh->PosedLimbs();
        ASSERT_EQ(limbs.size(), 4u);
        float reachZ[2][2] = {};  // [front][right]
        for (const auto& l : limbs) {
            SCOPED_TRACE(std::string(l.front ? "front " : "rear ") + (l.side > 0 ? "right" : "left") + ", frame " +
                         std::to_string(frame));
            const Vector3 reach = l.end - l.root;
            // Multiplying by side makes outward positive for left and right legs alike, so one
            // check serves both.
            EXPECT_GT(reach.x * l.side, 0.08f * mesh->length) << "the foot stands out from the body";
            if (l.front)
                EXPECT_LT(reach.z, 0.f) << "front legs point back-out";
            else
                EXPECT_GT(reach.z, 0.f) << "rear legs point forward-out";
            reachZ[l.front][l.side > 0] = reach.z;
        }
        // Front-left goes with rear-right: when one front foot is ahead of the other, so is that rear foot.
        const float frontLead = reachZ[1][0] - reachZ[1][1], rearLead = reachZ[0][1] - reachZ[0][0];
        // The rear difference is taken the other way round, right minus left, so diagonal pairs
        // give equal signs. Front reaches of -0.10 left and -0.14 right lead by 0.04; rear reaches
        // of 0.14 right and 0.10 left do too, and the product is positive. Zero is allowed for the
        // moment when the feet pass each other.
        EXPECT_GE(frontLead * rearLead, 0.f) << "frame " << frame;
        widestSwing = std::max(widestSwing, std::fabs(frontLead));
    }
    // Without this, legs that never move would pass, since their leads and products would all be
    // zero.
    EXPECT_GT(widestSwing, 0.03f * mesh->length) << "the legs swing with the run";
}

}  // namespace
