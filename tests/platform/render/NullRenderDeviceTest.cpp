/*
 * Exercises the render device that draws nothing and the geometry helpers used with it. Device
 * tests bracket draw calls with BeginFrame and EndFrame, then read what was recorded: calls gather
 * in CurrentFrame and reach LastFrame at EndFrame, while Counts runs on across frames. Texture
 * tests follow an id from LoadTexture through the cache and its key to a draw. The remaining tests
 * check sprite corners and the fitting of a portrait picture into a window, with expected numbers
 * that can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Letterbox.h"
#include "platform/render/TextureKey.h"
#include "platform/render/null/NullRenderDevice.h"

namespace gecko {
namespace {

// The fixture folder must hold red_square.svg with a natural size of 32x32, because the unsized
// load below expects exactly that.
const std::filesystem::path kFixtures = std::filesystem::path(GECKO_TEST_FIXTURES) / "render";

TEST(NullRenderDevice, HasTheReferenceSizeAndRecordsEachFrame) {
    NullRenderDevice device;
    EXPECT_EQ(device.ScreenSize(), (PixelSize{1080, 1920}));

    const TextureId red = device.LoadTexture(kFixtures / "red_square.svg", 128, 128);
    ASSERT_TRUE(red.IsValid());
    EXPECT_EQ(device.TextureSize(red), (PixelSize{128, 128}));

    device.BeginFrame(Color{0.1f, 0.2f, 0.3f});
    device.DrawSprite(red, MakeQuad({100, 100}, {50, 50}), Color::White());
    device.DrawSprite(red, MakeQuad({200, 100}, {50, 50}), Color::Red(), PixelRect{0, 0, 64, 64});
    // Four vertices make one whole triangle with one left over, so the frame must report 3
    // vertices in 1 call, not 4.
    const Vertex tri[4] = {{{0, 0}, Color::Red()}, {{10, 0}, Color::Red()}, {{0, 10}, Color::Red()}, {{5, 5}, {}}};
    device.DrawTriangles(tri);  // the stray fourth vertex is not a triangle
    device.DrawRect({0, 0, 1080, 100}, Color::Black());
    device.DrawText("Score 12", 48, {540, 20}, Color::White(), TextAlign::Center);
    // Checked before EndFrame on purpose: the two sprites are already in the current frame, while
    // the last frame stays empty until the frame is closed.
    EXPECT_EQ(device.CurrentFrame().sprites.size(), 2u);
    EXPECT_TRUE(device.LastFrame().sprites.empty());
    device.EndFrame();

    const auto& frame = device.LastFrame();
    EXPECT_EQ(frame.clear, (Color{0.1f, 0.2f, 0.3f}));
    ASSERT_EQ(frame.sprites.size(), 2u);
    EXPECT_EQ(frame.sprites[1].tint, Color::Red());
    ASSERT_TRUE(frame.sprites[1].source.has_value());
    EXPECT_EQ(frame.sprites[1].source->width, 64.f);
    EXPECT_EQ(frame.triangleCalls, 1);
    EXPECT_EQ(frame.triangleVertices, 3);
    ASSERT_EQ(frame.rects.size(), 1u);
    ASSERT_EQ(frame.texts.size(), 1u);
    EXPECT_EQ(frame.texts[0].text, "Score 12");
    EXPECT_EQ(frame.texts[0].align, TextAlign::Center);
    // A part of the text is enough to match: "Score" is found in "Score 12".
    EXPECT_TRUE(device.LastFrameHasText("Score"));

    // The next frame starts empty; totals keep counting.
    device.BeginFrame(Color::Black());
    device.DrawSprite(red, MakeQuad({1, 1}, {1, 1}), Color::White());
    device.EndFrame();
    EXPECT_EQ(device.LastFrame().sprites.size(), 1u);
    EXPECT_TRUE(device.LastFrame().texts.empty());
    EXPECT_FALSE(device.LastFrameHasText("Score"));
    EXPECT_EQ(device.Counts().frames, 2);
    // Two sprites from the first frame plus one from the second give 3; the single text belongs to
    // the first frame and is still counted here.
    EXPECT_EQ(device.Counts().sprites, 3);
    EXPECT_EQ(device.Counts().texts, 1);
}

TEST(NullRenderDevice, MissingFileLogsItsNameAndDrawsNothing) {
    LogCapture cap;
    NullRenderDevice device;
    const auto missing = kFixtures / "no_such_sprite.svg";
    const TextureId id = device.LoadTexture(missing, 64, 64);
    EXPECT_FALSE(id.IsValid());
    EXPECT_TRUE(cap.Contains(LogLevel::Error, missing.string()));
    // An invalid id has a size of zero by zero, so callers can ask for the size without checking
    // the load first.
    EXPECT_EQ(device.TextureSize(id), PixelSize{});

    // Asking again neither logs again nor retries the disk.
    EXPECT_FALSE(device.LoadTexture(missing, 64, 64).IsValid());
    // The failure is remembered per file: two loads, one log line. Otherwise a sprite requested in
    // each frame would flood the log.
    EXPECT_EQ(cap.Count(missing.string()), 1);

    device.BeginFrame(Color::Black());
    device.DrawSprite(id, MakeQuad({10, 10}, {5, 5}), Color::White());
    // Id 999 was never handed out by this device. It is skipped like the invalid id, which makes
    // skippedSprites 2 and leaves the sprite list empty.
    device.DrawSprite(TextureId{999}, MakeQuad({10, 10}, {5, 5}), Color::White());
    device.EndFrame();
    EXPECT_TRUE(device.LastFrame().sprites.empty());
    EXPECT_EQ(device.LastFrame().skippedSprites, 2);
}

TEST(NullRenderDevice, CachesTexturesByFileAndSvgSize) {
    NullRenderDevice device;
    const auto svg = kFixtures / "red_square.svg";
    const TextureId a = device.LoadTexture(svg, 64, 64);
    EXPECT_EQ(device.LoadTexture(svg, 64, 64), a);
    // The extra "." names the same file, so the path has to be normalised before it becomes a key;
    // otherwise the picture would be loaded twice.
    EXPECT_EQ(device.LoadTexture(kFixtures / "." / "red_square.svg", 64, 64), a);
    const TextureId b = device.LoadTexture(svg, 128, 64);
    EXPECT_NE(b, a);
    EXPECT_EQ(device.TextureSize(b), (PixelSize{128, 64}));
    // Unsized: the SVG's own size, as the real device rasterises it.
    EXPECT_EQ(device.TextureSize(device.LoadTexture(svg, 0, 0)), (PixelSize{32, 32}));
    // Only distinct keys count as loads: 64x64, 128x64 and the unsized one make 3, while the two
    // repeats of 64x64 come from the cache.
    EXPECT_EQ(device.Counts().textureLoads, 3);
    EXPECT_EQ(device.TextureFile(a), svg);

    // A PNG is one texture whatever size is asked.
    EXPECT_EQ(TextureCacheKey("a/b.png", 10, 10), TextureCacheKey("a/b.png", 20, 30));
    // The extension is matched without regard to case, so "SVG" in capitals still gets one key per
    // size.
    EXPECT_NE(TextureCacheKey("a/b.SVG", 10, 10), TextureCacheKey("a/b.SVG", 20, 30));
    // Zero and negative sizes all mean unsized and must share one key, otherwise -1x0 and 0x-5
    // would load the same picture twice.
    EXPECT_EQ(TextureCacheKey("a/b.svg", -1, 0), TextureCacheKey("a/b.svg", 0, -5));
}

TEST(NullRenderDevice, MeasuresTextByLinesAndScreenshotsFailLoudly) {
    LogCapture cap;
    NullRenderDevice device;
    const Vector2 one = device.MeasureText("abcd", 20);
    // The widest line sets the width and the number of lines sets the height: 8 characters against
    // 4 doubles x, and two lines against one double y.
    const Vector2 two = device.MeasureText("ab\nabcdefgh", 20);
    EXPECT_GT(one.x, 0.f);
    EXPECT_FLOAT_EQ(two.x, 2.f * one.x);
    EXPECT_FLOAT_EQ(two.y, 2.f * one.y);
    // Accented letters are one character each, not two bytes.
    EXPECT_FLOAT_EQ(device.MeasureText("\xC3\xA9t\xC3\xA9!", 20).x, one.x);
    EXPECT_EQ(device.MeasureText("", 20), Vector2{});
    EXPECT_EQ(device.MeasureText("abc", 0), Vector2{});

    EXPECT_FALSE(device.SaveScreenshot("/tmp/gecko_null_shot.png"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "/tmp/gecko_null_shot.png"));
    // A file left at this path by something else would fail the check too, so nothing may write
    // there.
    EXPECT_FALSE(std::filesystem::exists("/tmp/gecko_null_shot.png"));
}

// The quad is given by its centre and full size: half of 40x20 is 20 and 10, so x runs from 80 to
// 120 and y from 190 to 210. Since y grows downwards, 190 is the top edge.
TEST(MakeQuad, CornersRunClockwiseFromTopLeftAndTurnCounterClockwise) {
    const Quad q = MakeQuad({100, 200}, {40, 20});
    EXPECT_EQ(q[0], (Vector2{80, 190}));
    EXPECT_EQ(q[1], (Vector2{120, 190}));
    EXPECT_EQ(q[2], (Vector2{120, 210}));
    EXPECT_EQ(q[3], (Vector2{80, 210}));

    // A quarter turn counter-clockwise on screen: the top edge ends up on the left.
    const Quad r = MakeQuad({100, 200}, {40, 20}, 90.f);
    // A quarter turn takes an offset (dx, dy) from the centre to (dy, -dx). The top left corner at
    // (-20, -10) goes to (-10, 20), which is (90, 220). Corner order is kept, so q[0] is still the
    // sprite's own top left.
    const Vector2 expected[4] = {{90, 220}, {90, 180}, {110, 180}, {110, 220}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(r[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(r[i].y, expected[i].y, 1e-4f) << i;
    }
}

TEST(Letterbox, FitsThePortraitPictureAndMapsPointsBack) {
    struct Case {
        float w, h;
        PixelRect area;
        float scale;
    };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}, 0.5f},          // exact portrait
        {1000, 960, {230, 0, 540, 960}, 0.5f},       // wide: bars left and right
        {540, 1200, {0, 120, 540, 960}, 0.5f},       // tall: bars above and below
        {2160, 3840, {0, 0, 2160, 3840}, 2.f},       // high density
    };
    for (const Case& c : cases) {
        // The smaller of the two ratios is the scale, and the leftover is split evenly. For
        // 1000x960 that is min(0.926, 0.5) = 0.5, a picture 540 wide and bars of (1000 - 540) / 2
        // = 230.
        const Letterbox box = Letterbox::Fit({1080, 1920}, c.w, c.h);
        EXPECT_EQ(box.area, c.area) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(box.scale, c.scale);
        const Vector2 centre = box.ToPicture({c.w / 2, c.h / 2});
        EXPECT_FLOAT_EQ(centre.x, 540.f);
        EXPECT_FLOAT_EQ(centre.y, 960.f);
    }
    const Letterbox wide = Letterbox::Fit({1080, 1920}, 1000, 960);
    EXPECT_EQ(wide.ToPicture({230, 0}), (Vector2{0, 0}));
    // Points on a bar are not clamped: (100 - 230) / 0.5 = -260, so a caller can tell that a touch
    // missed the picture.
    EXPECT_LT(wide.ToPicture({100, 10}).x, 0.f);  // on the bar: outside the picture

    // A minimised window has no picture and maps nothing to a crash.
    const Letterbox none = Letterbox::Fit({1080, 1920}, 0, 0);
    EXPECT_EQ(none.scale, 0.f);
    // With scale 0 the mapping would divide by zero, so it has to give the zero point instead.
    EXPECT_EQ(none.ToPicture({5, 5}), Vector2{});
}

}  // namespace
}  // namespace gecko

namespace gecko {
namespace {

// The width stays 1080 and the height follows the window, held between 1440 and 2520. A 1179x2556
// window gives 1080 * 2556 / 1179 = 2341, 300x1000 would give 3600 and is cut to 2520, and an
// empty window falls back to 1920.
TEST(Letterbox, AWindowGetsAPictureOfItsOwnPortraitShapeWithinThreeFourToNineTwentyOne) {
    struct Case {
        float w, h;
        PixelSize screen;
    };
    const Case cases[] = {
        {540, 960, {1080, 1920}},    // 9:16
        {540, 1200, {1080, 2400}},   // 9:20
        {1179, 2556, {1080, 2341}},  // a 19.5:9 phone
        {300, 1000, {1080, 2520}},   // narrower than 9:21: the 9:21 picture, bars above and below
        {900, 1200, {1080, 1440}},   // 3:4
        {1920, 1080, {1080, 1440}},  // landscape: the widest portrait shape, centred
        {0, 0, {1080, 1920}},        // minimised
    };
    for (const Case& c : cases) EXPECT_EQ(LogicalScreenFor(c.w, c.h), c.screen) << c.w << "x" << c.h;
}

TEST(Letterbox, TheSidesOfALandscapeWindowAreCoveredByThePictureEnlarged) {
    // Covering takes the larger ratio where fitting takes the smaller: max(1920 / 1080, 1080 /
    // 1440) = 1.778, so the height becomes 2560 and y is (1080 - 2560) / 2 = -740.
    const PixelRect cover = Letterbox::Cover({1080, 1440}, 1920.f, 1080.f);
    EXPECT_FLOAT_EQ(cover.width, 1920.f);
    EXPECT_FLOAT_EQ(cover.height, 2560.f);
    EXPECT_FLOAT_EQ(cover.y, -740.f);  // centred: the middle of the picture shows
}

}  // namespace
}  // namespace gecko
