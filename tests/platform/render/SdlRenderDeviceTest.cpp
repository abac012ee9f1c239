/*
 * Draws small scenes through the SDL render device and checks what comes out: pixels, batch and
 * reuse counters, texture sizes, log lines and translated input events. Two fixtures open an
 * SdlVideo under the dummy video driver, one offscreen and one with a window of 540x960, half the
 * 1080x1920 reference on each axis. A test loads textures, draws between BeginFrame and EndFrame,
 * and only then reads pixels or counters, since these describe the last finished frame. Pixels
 * come back through a PNG screenshot or straight from the renderer.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/sdl/SdlRenderDevice.h"
#include "platform/render/sdl/SdlTextCache.h"
#include "platform/render/sdl/SdlVideo.h"
#include "support/TestEnv.h"

namespace gecko {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(GECKO_TEST_FIXTURES) / "render";
// Each channel is a whole number of 255ths (0.2 * 255 = 51, 0.4 * 255 = 102), so the exact
// comparisons with kClearPixel do not hang on rounding.
const Color kClear{0.0f, 0.2f, 0.4f};  // (0, 51, 102)

using test::ScopedEnv;

// Channels run from 0 to 255 but are held as int, so a failed check prints numbers; 8-bit values
// would be streamed as characters.
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
// Found by GoogleTest through the argument's namespace, so a failed EXPECT_EQ shows the colour
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// A PNG read back from disk, as plain RGBA.
class Picture {
public:
    // A file that cannot be read or converted leaves m_surface null. Callers have to check
    // Loaded() first, because the size and pixel methods dereference the surface without a test.
    explicit Picture(const std::filesystem::path& file) {
        if (SDL_Surface* raw = IMG_Load(file.c_str())) {
            // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, which is
            // what At() reads. The converted surface is a new one, so the raw one is freed whether
            // or not this succeeds.
            m_surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    // SDL_FreeSurface accepts null, so a picture that failed to load needs no special case.
    ~Picture() { SDL_FreeSurface(m_surface); }
    bool Loaded() const { return m_surface != nullptr; }
    int Width() const { return m_surface->w; }
    int Height() const { return m_surface->h; }
    Rgba At(int x, int y) const {
        // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond width *
        // 4. There is no range check: x and y must lie inside the picture.
        const Uint8* p = static_cast<const Uint8*>(m_surface->pixels) + y * m_surface->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels in the rectangle that differ from the colour.
    int Count(Rgba c, int x0, int y0, int x1, int y1) const {
        // The area less the pixels that differ: x 200 to 880 and y 60 to 260 is 680 * 200 = 136000
        // pixels, minus CountNot of the same rectangle.
        return (x1 - x0) * (y1 - y0) - CountNot(c, x0, y0, x1, y1);
    }
    // x1 and y1 are excluded, so (0, 0, 1080, 1920) covers the whole picture. Alpha counts as a
    // difference too.
    int CountNot(Rgba c, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += !(At(x, y) == c);
        return n;
    }

private:
    SDL_Surface* m_surface = nullptr;
};

// kClear as it reads back from the PNG. The two must change together, since the ink counts take
// every pixel unlike this one as drawn.
constexpr Rgba kClearPixel{0, 51, 102, 255};

// GoogleTest builds a new object for each test, so textures, caches and counters start fresh every
// time.
class OffscreenRender : public ::testing::Test {
protected:
    void SetUp() override {
        VideoOptions options;
        options.offscreen = true;
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use Device()
        // without checking that the video opened.
        ASSERT_TRUE(m_video.Open(options)) << m_video.LastError();
        // Process id and test name keep the file apart from those of other tests, also when
        // several test processes run at once.
        m_shot = std::filesystem::temp_directory_path() /
                 ("gecko_render_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    }
    void TearDown() override {
        // The error_code form does not throw when there is no file, as in the tests that take no
        // screenshot.
        std::error_code ec;
        std::filesystem::remove(m_shot, ec);
    }
    RenderDevice& Device() { return m_video.Device(); }
    // Each call writes the same m_shot path, but the returned picture holds its pixels in memory,
    // so an earlier one stays valid. ASSERT_TRUE cannot be used in a function that returns a
    // value, so a failed save is only recorded and the caller checks Loaded().
    Picture Shoot() {
        EXPECT_TRUE(Device().SaveScreenshot(m_shot));
        // Built in the return statement, so it is constructed directly in the caller's variable
        // and the surface keeps a single owner.
        return Picture(m_shot);
    }

    // Declared before m_video: members are built in order and destroyed in reverse, so the driver
    // is chosen before the video opens and the guard outlives it.
    ScopedEnv m_driver{"SDL_VIDEODRIVER", "dummy"};
    SdlVideo m_video;
    std::filesystem::path m_shot;
};

TEST_F(OffscreenRender, SpritesAndTextReachTheSavedPicture) {
    RenderDevice& d = Device();
    EXPECT_EQ(d.ScreenSize(), (PixelSize{1080, 1920}));
    const TextureId red = d.LoadTexture(kFixtures / "red_square.svg", 64, 64);
    const TextureId blue = d.LoadTexture(kFixtures / "blue_tall.svg", 32, 64);
    ASSERT_TRUE(red.IsValid());
    ASSERT_TRUE(blue.IsValid());

    d.BeginFrame(kClear);
    // MakeQuad takes a centre and a size, so this covers 100 to 300 on both axes, whatever the
    // 64x64 size of the texture.
    d.DrawSprite(red, MakeQuad({200, 200}, {200, 200}), Color::White());
    // Turned about its centre, so (800, 400) is blue whichever way the 30 degrees go.
    d.DrawSprite(blue, MakeQuad({800, 400}, {100, 200}, 30.f), Color::White());
    d.DrawText("GECKO 123", 96, {540, 1000}, Color::White(), TextAlign::Center);
    d.EndFrame();

    Picture pic = Shoot();
    ASSERT_TRUE(pic.Loaded());
    EXPECT_EQ(pic.Width(), 1080);
    EXPECT_EQ(pic.Height(), 1920);
    EXPECT_EQ(pic.At(5, 1900), kClearPixel);             // untouched corner keeps the clear colour
    EXPECT_EQ(pic.At(200, 200), (Rgba{255, 0, 0, 255}));  // inside the red sprite
    EXPECT_EQ(pic.At(800, 400), (Rgba{0, 0, 255, 255}));  // centre of the turned blue sprite
    // The box spans 240 px either side of the anchor x = 540. Only a minimum of ink is asked,
    // because the exact count depends on the font.
    EXPECT_GT(pic.CountNot(kClearPixel, 300, 1000, 780, 1110), 2000);  // the text left ink
    EXPECT_EQ(pic.CountNot(kClearPixel, 0, 1200, 1080, 1900), 0);      // and nothing else did
}

TEST_F(OffscreenRender, MissingOrBadFilesLogTheirNameAndDrawNothing) {
    LogCapture cap;
    RenderDevice& d = Device();
    // The last entry is the fixtures folder itself: a path that exists but is no picture has to
    // fail like the others.
    const std::filesystem::path bad[] = {kFixtures / "no_such_sprite.svg", kFixtures / "broken.svg",
                                         kFixtures / "unsized.svg", kFixtures / "broken.png", kFixtures};
    for (const auto& file : bad) {
        const TextureId id = d.LoadTexture(file, 64, 64);
        EXPECT_FALSE(id.IsValid()) << file;
        EXPECT_TRUE(cap.Contains(LogLevel::Error, "Cannot load texture " + file.string())) << file;
        EXPECT_EQ(d.TextureSize(id), PixelSize{});
    }
    d.LoadTexture(bad[0], 64, 64);  // a known failure is not retried or logged again
    EXPECT_EQ(cap.Count("Cannot load texture " + bad[0].string()), 1);

    d.BeginFrame(kClear);
    // Both sprites would cover the whole screen, so if either were drawn the count below could not
    // be 0. The first id is the invalid one, the second was not returned by any load here.
    d.DrawSprite(TextureId{}, MakeQuad({540, 960}, {1080, 1920}), Color::White());
    d.DrawSprite(TextureId{4242}, MakeQuad({540, 960}, {1080, 1920}), Color::White());
    d.EndFrame();
    Picture pic = Shoot();
    ASSERT_TRUE(pic.Loaded());
    EXPECT_EQ(pic.CountNot(kClearPixel, 0, 0, 1080, 1920), 0);
}

TEST_F(OffscreenRender, SvgIsRasterisedAtTheAskedSizeAndCached) {
    RenderDevice& d = Device();
    const auto tall = kFixtures / "blue_tall.svg";
    const TextureId big = d.LoadTexture(tall, 100, 200);
    EXPECT_EQ(d.TextureSize(big), (PixelSize{100, 200}));
    // The drawing keeps its shape inside the asked box.
    EXPECT_EQ(d.TextureSize(d.LoadTexture(tall, 64, 64)), (PixelSize{32, 64}));
    // Zero for both sides asks for the file's own size. At 16x32, the 64x64 box above allows a
    // scale of min(64 / 16, 64 / 32) = 2, hence 32x64.
    EXPECT_EQ(d.TextureSize(d.LoadTexture(tall, 0, 0)), (PixelSize{16, 32}));  // its own size
    // The same file at the same size gives the same id, even after two loads of that file at other
    // sizes.
    EXPECT_EQ(d.LoadTexture(tall, 100, 200), big);
}

TEST_F(OffscreenRender, SourceRectTintAndUntexturedShapes) {
    RenderDevice& d = Device();
    const TextureId halves = d.LoadTexture(kFixtures / "halves.svg", 64, 32);  // green | yellow
    const TextureId red = d.LoadTexture(kFixtures / "red_square.svg", 32, 32);
    ASSERT_TRUE(halves.IsValid());

    d.BeginFrame(Color::Black());
    // The source rectangle is in texture pixels: x 0 to 32 of the 64 is the green half, and x 32
    // to 64 in the next draw the yellow one.
    d.DrawSprite(halves, MakeQuad({100, 100}, {100, 100}), Color::White(), PixelRect{0, 0, 32, 32});
    d.DrawSprite(halves, MakeQuad({300, 100}, {100, 100}), Color::White(), PixelRect{32, 0, 32, 32});
    d.DrawSprite(red, MakeQuad({500, 100}, {100, 100}), Color{1, 1, 1, 0.5f});  // half see-through
    // Unlike MakeQuad, this takes the corner and the size: x 0 to 200, y 300 to 400. That is why
    // (100, 350) must be white and (250, 350) still black.
    d.DrawRect({0, 300, 200, 100}, Color{1, 1, 1});
    // A right angle at (600, 300) with legs of 200, so the long side is the line x + y = 1100.
    // (620, 320) adds up to 940 and is inside, (790, 490) to 1280 and is outside.
    const Vertex tri[3] = {{{600, 300}, Color::Green()}, {{800, 300}, Color::Green()}, {{600, 500}, Color::Green()}};
    d.DrawTriangles(tri);
    d.EndFrame();

    Picture pic = Shoot();
    ASSERT_TRUE(pic.Loaded());
    EXPECT_EQ(pic.At(100, 100), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pic.At(300, 100), (Rgba{255, 255, 0, 255}));
    const Rgba half = pic.At(500, 100);
    // Red at half alpha over black is 255 * 0.5 = 127.5; the margin leaves room for rounding in
    // the blend.
    EXPECT_NEAR(half.r, 128, 3);
    EXPECT_EQ(half.g, 0);
    EXPECT_EQ(pic.At(100, 350), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pic.At(250, 350), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pic.At(620, 320), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pic.At(790, 490), (Rgba{0, 0, 0, 255}));  // beyond the hypotenuse
}

TEST_F(OffscreenRender, SameTextureDrawsBatchIntoOneCall) {
    SdlRenderDevice& d = m_video.SdlDevice();
    const TextureId red = d.LoadTexture(kFixtures / "red_square.svg", 32, 32);
    const TextureId blue = d.LoadTexture(kFixtures / "blue_tall.svg", 16, 32);

    d.BeginFrame(kClear);
    // Centres run from x = 0 to 995, so all 200 sprites touch the picture and none is skipped for
    // being off it.
    for (int i = 0; i < 200; ++i) d.DrawSprite(red, MakeQuad({float(i * 5), 100}, {10, 10}), Color::White());
    d.EndFrame();
    EXPECT_EQ(d.LastFrameBatches(), 1);

    // Painter's order is kept: changing texture starts a new call.
    d.BeginFrame(kClear);
    // Blue and red alternate, so ten sprites make ten calls. The two untextured rectangles after
    // them share one more, which gives 11.
    for (int i = 0; i < 10; ++i)
        d.DrawSprite(i % 2 ? red : blue, MakeQuad({float(i * 5), 100}, {10, 10}), Color::White());
    d.DrawRect({0, 0, 10, 10}, Color::White());
    d.DrawRect({20, 0, 10, 10}, Color::White());
    d.EndFrame();
    EXPECT_EQ(d.LastFrameBatches(), 11);

    // Sprites wholly off the picture cost no call; one reaching in by a pixel is drawn.
    d.BeginFrame(kClear);
    // Half the size is 50, so this one ends at x = -10, the blue one starts at y = 1925, below
    // 1920, and the last starts at x = 1079, inside by one pixel.
    d.DrawSprite(red, MakeQuad({-60, 500}, {100, 100}), Color::White());
    d.DrawSprite(blue, MakeQuad({500, 1975}, {100, 100}), Color::White());
    d.DrawSprite(red, MakeQuad({1129, 500}, {100, 100}), Color::White());
    d.EndFrame();
    EXPECT_EQ(d.LastFrameBatches(), 1);
}

// An idle screen costs nothing and a still scene under a moving overlay is drawn once, with
// the same pixels as drawing everything.
TEST_F(OffscreenRender, UnchangedFramesAreNotDrawnAgainAndAStillBeginningIsReused) {
    SdlRenderDevice& d = m_video.SdlDevice();
    const TextureId red = d.LoadTexture(kFixtures / "red_square.svg", 64, 64);
    const TextureId blue = d.LoadTexture(kFixtures / "blue_tall.svg", 32, 64);
    // Two full-screen layers (the scenery), then a small sprite that may move (the overlay).
    auto frame = [&](float overlayX) {
        // Only the last sprite depends on overlayX, so two frames with different values share
        // every call before it.
        d.BeginFrame(kClear);
        d.DrawSprite(red, MakeQuad({540, 960}, {1080, 1920}), Color::White());
        d.DrawSprite(blue, MakeQuad({540, 960}, {1080, 1920}), Color{1, 1, 1, 0.5f});
        d.DrawText("PAUSE", 96, {540, 300}, Color::White(), TextAlign::Center);
        d.DrawSprite(red, MakeQuad({overlayX, 1500}, {100, 100}), Color::White());
        d.EndFrame();
    };
    frame(100);
    EXPECT_TRUE(d.LastFramePresented());
    // Exactly the same calls as the frame before, so nothing is presented and all of its batches
    // count as reused.
    frame(100);
    EXPECT_FALSE(d.LastFramePresented()) << "the same picture again is not presented";
    EXPECT_EQ(d.LastFrameReport().reusedCalls, d.LastFrameBatches());
    // A drift far below a pixel (a camera settling) shows nothing new, until it adds up.
    int presented = 0;
    // The drift is measured from the picture on screen, not from the frame before; otherwise steps
    // of 0.01 would never show. 1/32 is 0.03125, so +0.03 is skipped and +0.04 drawn, then +0.07
    // skipped and +0.08 drawn, and +0.10 is only 0.02 further.
    for (int i = 1; i <= 10; ++i) {
        frame(100.f + float(i) * 0.01f);
        presented += d.LastFramePresented() ? 1 : 0;
    }
    EXPECT_EQ(presented, 2) << "drawn again at +0.04 and +0.08 px, each time the drift from the picture on screen passed 1/32 px";

    // The overlay moves every frame: after three frames sharing the scenery, it is kept.
    int reused = 0;
    for (int i = 1; i <= 4; ++i) {
        frame(100.f + float(i) * 40.f);
        EXPECT_TRUE(d.LastFramePresented());
        // Overwritten on each pass, so only the fourth frame is checked, when the scenery has been
        // shared long enough to be kept.
        reused = d.LastFrameReport().reusedCalls;
    }
    EXPECT_EQ(reused, d.LastFrameBatches() - 1) << "all but the moving sprite come from the kept picture";
    std::vector<std::uint8_t> kept, drawn;
    ASSERT_TRUE(d.ReadPixels(kept));
    // The next frame repeats the last one (100 + 4 * 40 = 260). Without this it would be skipped,
    // and the kept pixels would be compared with themselves.
    d.Invalidate();
    frame(100.f + 4 * 40.f);
    // Proves that the second read comes from a full redraw, which the comparison below relies on.
    EXPECT_EQ(d.LastFrameReport().reusedCalls, 0);
    ASSERT_TRUE(d.ReadPixels(drawn));
    EXPECT_TRUE(kept == drawn) << "the kept picture gives the same pixels as drawing it all";

    // The scenery changes: everything is drawn again, and the moved sprite shows.
    d.BeginFrame(kClear);
    // The first call already differs from the kept scenery, so no part of the beginning can be
    // reused.
    d.DrawSprite(blue, MakeQuad({540, 960}, {1080, 1920}), Color::White());
    d.EndFrame();
    EXPECT_EQ(d.LastFrameReport().reusedCalls, 0);
    Picture pic = Shoot();
    // Opaque blue now; before, this spot showed half-transparent blue over red, so a leftover of
    // the old scenery would fail here.
    EXPECT_EQ(pic.At(540, 1500), (Rgba{0, 0, 255, 255}));
}

// Past the budget, a texture unused for a while is let go, and made again when drawn.
TEST_F(OffscreenRender, UnusedTexturesAreLetGoPastTheBudgetAndComeBackWhenDrawn) {
    SdlRenderDevice& d = m_video.SdlDevice();
    // Smaller than either texture, so the device stays over budget and only the time a texture
    // goes unused decides whether it is let go.
    d.SetTextureBudget(1);
    const TextureId red = d.LoadTexture(kFixtures / "red_square.svg", 64, 64);
    const TextureId blue = d.LoadTexture(kFixtures / "blue_tall.svg", 32, 64);
    const std::size_t both = d.TextureBytes();
    auto frame = [&](bool withRed) {
        d.BeginFrame(kClear);
        d.DrawSprite(blue, MakeQuad({100, 100}, {100, 200}), Color::White());
        if (withRed) d.DrawSprite(red, MakeQuad({500, 500}, {200, 200}), Color::White());
        d.EndFrame();
    };
    // Red is last used here. The loop starts at 1 and so adds kIdleFrames - 1 frames without it,
    // one short of the limit; the single frame after the check reaches it. Frames that repeat the
    // same picture count as well.
    frame(true);
    for (int i = 1; i < SdlRenderDevice::kIdleFrames; ++i) frame(false);
    EXPECT_EQ(d.TextureBytes(), both) << "nothing goes before it has been unused for kIdleFrames frames";
    frame(false);
    EXPECT_LT(d.TextureBytes(), both);
    EXPECT_GT(d.TextureBytes(), 0u) << "the texture in use stays";
    // Letting go frees the pixels but not the entry, so callers may hold on to an id and need not
    // know whether its texture is in memory.
    EXPECT_EQ(d.TextureSize(red), (PixelSize{64, 64})) << "its id and size stay good";

    // Drawing by the old id is enough to make the texture again; LoadTexture is not called a
    // second time.
    frame(true);
    EXPECT_EQ(d.TextureBytes(), both);
    Picture pic = Shoot();
    EXPECT_EQ(pic.At(500, 500), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pic.At(100, 100), (Rgba{0, 0, 255, 255}));
}

TEST_F(OffscreenRender, RepeatedTextIsRasterisedOnceAndMeasuredByLines) {
    SdlRenderDevice& d = m_video.SdlDevice();
    for (int frame = 0; frame < 20; ++frame) {
        d.BeginFrame(kClear);
        // The text is cached line by line, so 20 frames of two lines cost two rasterisations and
        // not 40.
        d.DrawText("Coins: 42\nBest: 7", 40, {50, 50}, Color::White(), TextAlign::Left);
        d.EndFrame();
    }
    EXPECT_EQ(d.Text().Rasterisations(), 2);  // one per line, once

    const Vector2 one = d.MeasureText("Coins: 42", 40);
    const Vector2 two = d.MeasureText("Coins: 42\nBest: 7", 40);
    EXPECT_GT(one.x, 100.f);
    EXPECT_EQ(two.x, one.x);  // the widest line
    // Two lines need not be exactly twice as high as one, since line spacing may differ from the
    // height of a single line.
    EXPECT_GT(two.y, 1.8f * one.y);
    EXPECT_GT(d.MeasureText("Coins: 4242", 40).x, one.x);
    // Empty text has no height either, not even that of a blank line.
    EXPECT_EQ(d.MeasureText("", 40), Vector2{});

    // Lines nobody draws any more are let go.
    for (long frame = 0; frame <= SdlTextCache::kKeepFrames + 30; ++frame) {
        // Empty frames are enough to age the cache. The loop counts from 0 and includes its end,
        // so it runs kKeepFrames + 31 frames, which leaves some slack past the limit.
        d.BeginFrame(kClear);
        d.EndFrame();
    }
    EXPECT_EQ(d.Text().CachedLines(), 0u);
}

TEST_F(OffscreenRender, TextAlignmentPutsInkOnTheRightSide) {
    struct Case {
        TextAlign align;
        int inkFrom, inkTo;  // x range that must hold all the ink
    };
    // All three share the anchor x = 540: left-aligned ink starts there, right-aligned ink ends
    // there, and centred ink stays within 200 px on either side.
    const Case cases[] = {{TextAlign::Left, 540, 1080}, {TextAlign::Center, 340, 740}, {TextAlign::Right, 0, 540}};
    for (const Case& c : cases) {
        Device().BeginFrame(kClear);
        Device().DrawText("WWWW", 60, {540, 100}, Color::White(), c.align);
        Device().EndFrame();
        Picture pic = Shoot();
        ASSERT_TRUE(pic.Loaded());
        // Ink is counted over the full width first. If the count inside the case's range is the
        // same, none lies outside it.
        const int total = pic.CountNot(kClearPixel, 0, 90, 1080, 200);
        // Without this, a frame with no text would pass the next check as 0 == 0.
        EXPECT_GT(total, 500) << int(c.align);
        EXPECT_EQ(pic.CountNot(kClearPixel, c.inkFrom, 90, c.inkTo, 200), total) << int(c.align);
    }
}

TEST_F(OffscreenRender, OutlinedTextGetsADarkRimAroundTheSameGlyphs) {
    const Rgba white{255, 255, 255, 255};
    auto shoot = [&](const TextEffect& effect) {
        Device().BeginFrame(kClear);
        Device().DrawText("Stage 1", 80, {540, 100}, Color::White(), TextAlign::Center, effect);
        Device().EndFrame();
        return Shoot();
    };
    auto dark = [](const Picture& pic) {
        int n = 0;
        for (int y = 60; y < 260; ++y)
            for (int x = 200; x < 880; ++x) {
                const Rgba c = pic.At(x, y);
                // The clear colour adds up to 0 + 51 + 102 = 153, and white edges blended into it
                // only get brighter, so a sum below 60 can come only from the black effect.
                n += c.r + c.g + c.b < 60;
            }
        return n;
    };
    // A default TextEffect adds nothing, so this is the reference for the glyphs alone.
    Picture plain = shoot({});
    TextEffect rim;
    rim.outline = 4;
    rim.color = Color::Black();
    Picture outlined = shoot(rim);
    ASSERT_TRUE(plain.Loaded() && outlined.Loaded());
    EXPECT_EQ(dark(plain), 0);  // the clear colour is blue, nothing near black
    EXPECT_GT(dark(outlined), 1500);
    // The glyphs themselves are still white, where they were (the rim goes under them).
    const int plainWhite = plain.Count(white, 200, 60, 880, 260);
    EXPECT_GT(plainWhite, 1000);
    // Only pure white is counted. Edge pixels blend with what lies beneath, black rim or blue
    // ground, so a tenth of the count is allowed as difference.
    EXPECT_NEAR(outlined.Count(white, 200, 60, 880, 260), plainWhite, plainWhite / 10);

    // A shadow alone is drawn too (text on panels may want only that).
    TextEffect shadow;
    // y grows downwards, so the shadow falls 6 px below the glyphs. They hide part of it, hence
    // the lower threshold than for the rim.
    shadow.shadowOffset = {0.f, 6.f};
    shadow.color = Color::Black();
    Picture shadowed = shoot(shadow);
    ASSERT_TRUE(shadowed.Loaded());
    EXPECT_GT(dark(shadowed), 300);
}

TEST_F(OffscreenRender, FrenchNarrowNoBreakSpaceNeverDrawsAMissingGlyphBox) {
    // "Bravo !" with U+202F, as the French table writes it: whatever the font, the space leaves no ink.
    auto ink = [&](const char* text) {
        Device().BeginFrame(kClear);
        Device().DrawText(text, 80, {100, 100}, Color::White(), TextAlign::Left);
        Device().EndFrame();
        Picture pic = Shoot();
        // -1 stands for a picture that did not load. It fails the check on joined at once, and
        // cannot come near joined in the later one.
        return pic.Loaded() ? pic.CountNot(kClearPixel, 0, 60, 1080, 260) : -1;
    };
    const int joined = ink("Bravo!");
    ASSERT_GT(joined, 500);
    // The gap moves the exclamation mark, and its edges may then blend a little differently, so 2
    // percent is allowed. As joined is above 500, the margin is at least 10 pixels.
    EXPECT_NEAR(ink("Bravo\u202F!"), joined, joined / 50);
    // The space must still widen the text; simply dropping the character would pass the ink check
    // above.
    EXPECT_GT(Device().MeasureText("Bravo\u202F!", 80).x, Device().MeasureText("Bravo!", 80).x);

    // A font without the glyph (Comfortaa has none) gets the no-break space it does have, so the
    // gap is a real space of that font rather than whatever its missing-glyph shape is.
    const auto& file = m_video.SdlDevice().Text().FontFile();
    ASSERT_TRUE(file.has_value());
    TTF_Font* font = TTF_OpenFont(file->c_str(), 80);
    ASSERT_NE(font, nullptr);
    // Which font is in use depends on the machine, so the font file itself is asked. The widths of
    // the two spaces need to agree only when U+202F is missing.
    const bool hasNarrow = TTF_GlyphIsProvided32(font, 0x202F) != 0;
    TTF_CloseFont(font);
    if (!hasNarrow) {
        EXPECT_EQ(Device().MeasureText("Bravo\u202F!", 80), Device().MeasureText("Bravo\u00A0!", 80)) << *file;
    }
}

TEST_F(OffscreenRender, ScreenshotFailuresAreReportedAndLeaveNoFile) {
    LogCapture cap;
    EXPECT_FALSE(Device().SaveScreenshot(m_shot));  // nothing drawn yet
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "no frame has been drawn yet"));
    EXPECT_FALSE(std::filesystem::exists(m_shot));

    // A finished frame is needed first, or the next save would fail for want of one and not
    // because of its path.
    Device().BeginFrame(kClear);
    Device().EndFrame();
    // No folder can be made below a regular file, so this fails on any machine without relying on
    // permissions.
    const std::filesystem::path blocked = kFixtures / "red_square.svg" / "shot.png";  // parent is a file
    EXPECT_FALSE(Device().SaveScreenshot(blocked));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Cannot save screenshot " + blocked.string()));

    // Into a folder that does not exist yet: it is made.
    const auto nested = std::filesystem::temp_directory_path() / ("gecko_shots_" + std::to_string(::getpid()));
    EXPECT_TRUE(Device().SaveScreenshot(nested / "frame.png"));
    EXPECT_TRUE(Picture(nested / "frame.png").Loaded());
    // Once the save has returned, only the final name may exist, not the partial file beside it.
    EXPECT_FALSE(std::filesystem::exists(nested / "frame.png.part"));
    // This folder is not m_shot, so TearDown would leave it behind.
    std::filesystem::remove_all(nested);
}

// A real (dummy-driver) window: letterboxed presentation and event translation.
class WindowRender : public ::testing::Test {
protected:
    void SetUp() override {
        VideoOptions options;
        options.softwareRenderer = true;
        ASSERT_TRUE(m_video.Open(options)) << m_video.LastError();
        ASSERT_FALSE(m_video.IsOffscreen());
        // Pumping first brings the waiting window events into SDL's queue, where the flush can
        // drop them. Otherwise they would mix with the events a test pushes and upset its count.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // start-up window events
    }
    ScopedEnv m_driver{"SDL_VIDEODRIVER", "dummy"};
    SdlVideo m_video;
};

TEST_F(WindowRender, DrawsAtReferenceSizeAndSavesTheFullPicture) {
    RenderDevice& d = m_video.Device();
    EXPECT_EQ(d.ScreenSize(), (PixelSize{1080, 1920}));
    const TextureId red = d.LoadTexture(kFixtures / "red_square.svg", 64, 64);
    d.BeginFrame(kClear);
    // Covers x 950 to 1050 and y 1800 to 1900, which lies outside a 540x960 window unless
    // coordinates are scaled by half, to x 475 to 525 and y 900 to 950.
    d.DrawSprite(red, MakeQuad({1000, 1850}, {100, 100}), Color::White());
    d.EndFrame();  // presents into the 540x960 window
    // The rasteriser fills the window's pixels only; the picture's coordinates stay the same.
    EXPECT_EQ(m_video.SdlDevice().DrawSize(), (PixelSize{540, 960}));
    EXPECT_TRUE(m_video.SdlDevice().DrewToWindow()) << "a window of the picture's shape needs no target texture";
    const auto shot = std::filesystem::temp_directory_path() / ("gecko_window_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(d.SaveScreenshot(shot));
    Picture pic(shot);
    ASSERT_TRUE(pic.Loaded());
    // The saved picture keeps the reference size although only 540x960 pixels were drawn for the
    // window.
    EXPECT_EQ(pic.Width(), 1080);
    EXPECT_EQ(pic.At(1000, 1850), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pic.At(10, 10), kClearPixel);
    std::filesystem::remove(shot);
}

// The window's picture drawn at the window's own size looks as the full picture scaled down.
TEST_F(WindowRender, APictureDrawnAtTheWindowsSizeMatchesTheFullOneScaledDown) {
    auto scene = [](RenderDevice& d) {
        // Loaded inside the scene because an id belongs to the device that gave it, and the scene
        // runs on two devices.
        const TextureId red = d.LoadTexture(kFixtures / "red_square.svg", 256, 256);
        const TextureId blue = d.LoadTexture(kFixtures / "blue_tall.svg", 128, 256);
        const TextureId halves = d.LoadTexture(kFixtures / "halves.svg", 512, 512);
        d.BeginFrame(kClear);
        d.DrawSprite(halves, MakeQuad({540, 960}, {900, 900}, 10.f), Color::White());
        d.DrawSprite(red, MakeQuad({300, 400}, {250, 250}, 25.f), Color{1, 1, 1, 0.6f});
        d.DrawSprite(blue, MakeQuad({800, 1500}, {120, 240}), Color::White());
        d.DrawText("Gecko Run 42", 72, {540, 200}, Color::White(), TextAlign::Center, TextEffect::OnScenery(72));
        d.EndFrame();
    };
    scene(m_video.Device());
    SDL_Renderer* window = m_video.Renderer();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(window, &w, &h);
    // Fatal, because the comparison below takes exactly 2x2 reference pixels for each window pixel
    // and would index wrongly at another size.
    ASSERT_EQ(w, 540);
    ASSERT_EQ(h, 960);
    std::vector<Uint8> shown(size_t(w) * size_t(h) * 4);
    ASSERT_EQ(SDL_RenderReadPixels(window, nullptr, SDL_PIXELFORMAT_RGBA32, shown.data(), w * 4), 0) << SDL_GetError();

    // A second video, opened offscreen while the window is still open, draws the same calls at the
    // full 1080x1920.
    SdlVideo full;
    VideoOptions options;
    options.offscreen = true;
    ASSERT_TRUE(full.Open(options)) << full.LastError();
    scene(full.Device());
    std::vector<std::uint8_t> big;
    ASSERT_TRUE(full.SdlDevice().ReadPixels(big));
    double sum = 0;
    long far = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                int mean = 0;  // the 2x2 block of the full picture
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) mean += big[(size_t(y * 2 + dy) * 1080 + size_t(x * 2 + dx)) * 4 + c];
                // Window pixel (1, 0) is compared with the mean of columns 2 and 3 in rows 0 and 1
                // of the full picture. Alpha is left out, as c stops at 2.
                const int diff = std::abs(mean / 4 - shown[(size_t(y) * size_t(w) + size_t(x)) * 4 + c]);
                sum += diff;
                far += diff > 48 ? 1 : 0;
            }
    // The divisor is 3 * 540 * 960 = 1555200 channels. The mean catches a slight shift everywhere,
    // and the share below, at most about 15552 channels, catches a few large errors that the mean
    // would hide.
    EXPECT_LT(sum / (3.0 * w * h), 1.0) << "mean difference per channel";
    // SDL's software renderer samples the nearest texel when shrinking, so thin glyph strokes
    // land a little differently: a few edge pixels, nothing more.
    EXPECT_LT(double(far) / (3.0 * w * h), 0.01) << "share of channels far off";
}

// Only a window with side bars needs the target texture: they show the picture again, dimmed.
TEST_F(WindowRender, ALandscapeWindowStillPaintsItsSidesFromTheTarget) {
    SdlRenderDevice& d = m_video.SdlDevice();
    SDL_Renderer* renderer = m_video.Renderer();
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    ASSERT_NE(window, nullptr);
    auto frame = [&](Vector2 at) {
        const TextureId red = d.LoadTexture(kFixtures / "red_square.svg", 64, 64);
        d.BeginFrame(Color::White());
        d.DrawSprite(red, MakeQuad(at, {200, 200}), Color::White());
        d.EndFrame();
    };
    // Reads a single pixel in window coordinates, not in the reference coordinates used for
    // drawing.
    auto shown = [&](int x, int y) {
        Uint8 px[4] = {0, 0, 0, 0};
        const SDL_Rect one{x, y, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, px, 4), 0) << SDL_GetError();
        return Rgba{px[0], px[1], px[2], px[3]};
    };
    SDL_SetWindowSize(window, 960, 540);
    // Lets SDL handle the resize before the next frame is laid out.
    SDL_PumpEvents();
    frame({540, 960});
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    ASSERT_EQ(w, 960);
    EXPECT_FALSE(d.DrewToWindow());
    // At a height of 540 the 9:16 picture is about 304 px wide, roughly x 328 to 632, so x = 20 is
    // well inside the left side and (480, 270) is the picture's centre.
    const Rgba side = shown(20, 270);
    EXPECT_GT(side.r, 60) << "the side shows the picture dimmed, not black bars";
    EXPECT_LT(side.r, 200) << "the side shows the picture dimmed, not the picture's own clear colour";
    EXPECT_EQ(shown(480, 270).r, 255);

    SDL_SetWindowSize(window, 540, 960);
    SDL_PumpEvents();
    frame({540, 900});  // moved: a new frame is drawn
    EXPECT_TRUE(d.DrewToWindow());
    // (270, 450) is half of (540, 900), the centre of the sprite's new place.
    EXPECT_EQ(shown(270, 450), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(shown(10, 10), (Rgba{255, 255, 255, 255}));
}

TEST_F(WindowRender, EventsArriveInReferencePixels) {
    // SDL copies the event into its queue, so the same variable can be changed and pushed again.
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 270;  // window is 540x960: half the reference
    e.button.y = 480;
    push(e);
    e.button.which = SDL_TOUCH_MOUSEID;  // SDL's mouse copy of a touch: dropped
    push(e);
    // SDL_Event is a union, so it is cleared before its type changes; otherwise the mouse fields
    // would show through as finger fields.
    e = SDL_Event{};
    e.type = SDL_FINGERUP;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window, so these become 0.25 * 1080 = 270 and
    // 1 * 1920 = 1920.
    e.tfinger.x = 0.25f;
    e.tfinger.y = 1.f;
    push(e);
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    push(e);  // a second loss does not pause twice
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    push(e);
    e = SDL_Event{};
    e.type = SDL_QUIT;
    push(e);

    const std::vector<PlatformEvent> events = m_video.PollEvents();
    // Seven events go in; the mouse copy of the touch and the second focus loss are dropped.
    // Fatal, because the checks below index the list.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].type, PlatformEventType::PointerDown);
    EXPECT_EQ(events[0].pointer, PointerKind::Mouse);
    EXPECT_EQ(events[0].button, 1);
    EXPECT_EQ(events[0].position, (Vector2{540, 960}));
    EXPECT_EQ(events[1].type, PlatformEventType::PointerUp);
    EXPECT_EQ(events[1].pointer, PointerKind::Touch);
    EXPECT_EQ(events[1].pointerId, 7);
    EXPECT_EQ(events[1].position, (Vector2{270, 1920}));
    EXPECT_EQ(events[2].type, PlatformEventType::AppPaused);
    EXPECT_EQ(events[3].type, PlatformEventType::AppResumed);
    EXPECT_EQ(events[4].type, PlatformEventType::Quit);
}

TEST(SdlVideo, OpenWithoutADisplayFailsWithSdlsReason) {
    // Stays set to the end of the test, so the offscreen open at the bottom works under the same
    // unusable driver.
    ScopedEnv driver("SDL_VIDEODRIVER", "no_such_display");
    LogCapture cap;
    SdlVideo video;
    EXPECT_FALSE(video.Open());
    EXPECT_FALSE(video.IsOpen());
    // The reason has to name the driver that was asked for, so that a wrong setting can be told
    // from the message alone.
    EXPECT_NE(video.LastError().find("no_such_display"), std::string::npos) << video.LastError();
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Cannot open the window"));

    // Offscreen still works on the same machine.
    VideoOptions offscreen;
    offscreen.offscreen = true;
    // The same object is opened again, so a failed Open must leave it fit for another try.
    EXPECT_TRUE(video.Open(offscreen)) << video.LastError();
}

}  // namespace
}  // namespace gecko
