#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>

#include "app/GameApp.h"
#include "app/Presentation.h"
#include "app/StateDump.h"
#include "platform/ui/UISystem.h"
#include "platform/core/Engine.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/CreatureMeshRenderer.h"
#include "platform/render/scene/Renderer.h"
#include "story/NodeController.h"
#include "screens/GameplayTopBar.h"
#include "support/TestEnv.h"

using namespace gecko;

namespace {

struct Picture {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface{nullptr, SDL_FreeSurface};
    explicit Picture(const std::filesystem::path& file) {
        if (SDL_Surface* s = IMG_Load(file.string().c_str())) {
            surface.reset(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
            SDL_FreeSurface(s);
        }
    }
    // A frame of one colour, as a renderer that drew nothing leaves it.
    Picture(int w, int h, SDL_Color c) {
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
        SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a));
    }
    int W() const { return surface->w; }
    int H() const { return surface->h; }
    SDL_Color At(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

// Mean per-channel difference of two pictures over a rectangle, 0..255.
double MeanDiff(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    double sum = 0;
    long n = 0;
    for (int y = std::max(0, y0); y < std::min(a.H(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(a.W(), x1); ++x) {
            SDL_Color p = a.At(x, y), q = b.At(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            ++n;
        }
    return n ? sum / (3.0 * n) : 0.0;
}

// A rendered frame, not an empty or black one: plenty of different colours, and light in it.
testing::AssertionResult IsAPicture(const Picture& p) {
    if (!p.surface) return testing::AssertionFailure() << "no picture";
    std::set<Uint32> colours;
    double light = 0;
    long n = 0;
    for (int y = 0; y < p.H(); y += 7)
        for (int x = 0; x < p.W(); x += 7) {
            SDL_Color c = p.At(x, y);
            colours.insert((Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b);
            light += (c.r + c.g + c.b) / 3.0;
            ++n;
        }
    light /= static_cast<double>(n);
    if (colours.size() <= 200) return testing::AssertionFailure() << "only " << colours.size() << " colours";
    if (light < 30) return testing::AssertionFailure() << "mean brightness " << light << " of 255";
    return testing::AssertionSuccess() << colours.size() << " colours, mean brightness " << light;
}

}  // namespace

// The check itself refuses what a broken renderer leaves: a black or a blank frame.
TEST(Screenshot, APictureIsNeitherBlackNorBlank) {
    EXPECT_FALSE(IsAPicture(Picture(kReferenceWidth, kReferenceHeight, {0, 0, 0, 255})));
    EXPECT_FALSE(IsAPicture(Picture(kReferenceWidth, kReferenceHeight, {86, 110, 60, 255})));
}

// On a screen taller than the reference one (a phone, the browser's canvas) the dump gives each
// button where the frame draws it, the same as a headless run of that screen gives, and taking
// the dump leaves the screen as it was for the next taps.
TEST(Screenshot, DumpedButtonsAreWhereATallScreenDrawsThem) {
    auto buttons = [](bool drawn) {
        test::TempDir dir;
        AppOptions o;
        o.headless = true;
        o.dataDir = (dir.Path() / "data").string();
        o.screen = PixelSize{1080, 2400};
        if (drawn) o.screenshot = (dir.Path() / "menu.png").string();
        GameApp app(o);
        EXPECT_TRUE(app.Boot());
        app.RunFrames(30);
        nlohmann::ordered_json all = CollectState(app)["buttons"];
        EXPECT_EQ(UISystem::ScreenSize(app.GetEngine()).y, 2400.f) << "the dump changed the screen";
        app.Shutdown();
        return all;
    };
    const nlohmann::ordered_json drawn = buttons(true), headless = buttons(false);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.dump(), headless.dump());
    for (const auto& b : drawn) {
        if (b["name"] != "PlayButton") continue;
        EXPECT_GT(b["y"].get<int>(), 1920 / 2) << "Play sits low on the tall screen";
    }
}

// A story frame rendered without a display: the picture has content, and
// the gecko and the top bar are really in it (the same frame without them differs there only).
TEST(Screenshot, StoryFrameShowsTheForestTheGeckoAndTheTopBar) {
    test::TempDir dir;
    AppOptions o;
    o.story = true;
    o.seed = 3;
    o.dataDir = (dir.Path() / "data").string();
    o.screenshot = (dir.Path() / "with.png").string();
    GameApp app(o);
    ASSERT_TRUE(app.Boot());
    Presentation* pres = app.GetPresentation();
    ASSERT_NE(pres, nullptr);
    ASSERT_EQ(pres->GetMode(), Presentation::Mode::Offscreen);
    app.RunFrames(90);
    Time::SetTimeScale(0.f);  // nothing moves between the two pictures
    pres->SetDrawing(true);
    app.GetEngine().Step(1.f / 60.f);
    ASSERT_TRUE(pres->SaveScreenshot(o.screenshot));

    Camera* cam = Camera::Main();
    auto* gecko = app.GetEngine().FindObjectOfType<CreatureMeshRenderer>();
    auto* bar = app.GetEngine().FindObjectOfType<GameplayTopBar>();
    ASSERT_TRUE(cam && gecko && bar);
    Vector3 s = cam->WorldToScreenPoint(gecko->transform().Position());
    int gx = static_cast<int>(s.x), gy = kReferenceHeight - static_cast<int>(s.y);

    gecko->SetEnabled(false);
    bar->m_bar->SetActive(false);
    app.GetEngine().Step(1.f / 60.f);
    std::filesystem::path without = dir.Path() / "without.png";
    ASSERT_TRUE(pres->SaveScreenshot(without.string()));
    app.Shutdown();

    Picture a(o.screenshot), b(without);
    ASSERT_TRUE(a.surface && b.surface) << IMG_GetError();
    EXPECT_EQ(a.W(), kReferenceWidth);
    EXPECT_EQ(a.H(), kReferenceHeight);

    EXPECT_TRUE(IsAPicture(a));

    EXPECT_GT(MeanDiff(a, b, gx - 40, gy - 40, gx + 40, gy + 40), 8.0) << "the gecko at " << gx << "," << gy;
    EXPECT_GT(MeanDiff(a, b, 0, 0, kReferenceWidth, 140), 8.0) << "the top bar";
    EXPECT_LT(MeanDiff(a, b, 0, 1500, kReferenceWidth, 1920), 0.5) << "elsewhere nothing changed";
}

// Very close zoom makes sprites thousands of pixels wide; their rasters are
// capped, so the software renderer of screenshot runs keeps drawing.
TEST(Screenshot, CloseZoomStillRenders) {
    test::TempDir dir;
    AppOptions o;
    o.story = true;
    o.dataDir = (dir.Path() / "data").string();
    o.screenshot = (dir.Path() / "close.png").string();
    GameApp app(o);
    ASSERT_TRUE(app.Boot());
    app.RunFrames(30);
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    for (Behaviour* b : cam->gameObject().GetComponents<Behaviour>())
        if (b != cam) b->SetEnabled(false);  // keep the camera where it is put
    cam->orthographicSize = 1.2f;
    // Right over the gecko, so the close-up is of it.
    auto* gecko = app.GetEngine().FindObjectOfType<CreatureMeshRenderer>();
    ASSERT_NE(gecko, nullptr);
    const Vector3 g = gecko->transform().Position(), c = cam->transform().Position();
    cam->transform().SetPosition({g.x, c.y, g.z});
    app.GetPresentation()->SetDrawing(true);
    app.GetEngine().Step(1.f / 60.f);
    ASSERT_TRUE(app.GetPresentation()->SaveScreenshot(o.screenshot));
    Picture p(o.screenshot);
    ASSERT_TRUE(p.surface) << IMG_GetError();
    EXPECT_EQ(p.W(), kReferenceWidth);
    EXPECT_TRUE(IsAPicture(p));
    // The gecko, close up, is a large green shape in the middle.
    const Vector3 s = cam->WorldToScreenPoint(gecko->transform().Position());
    const int gx = static_cast<int>(s.x), gy = kReferenceHeight - static_cast<int>(s.y);
    int green = 0, samples = 0;
    for (int y = gy - 60; y <= gy + 60; y += 20)
        for (int x = gx - 60; x <= gx + 60; x += 20) {
            if (x < 0 || y < 0 || x >= p.W() || y >= p.H()) continue;
            const SDL_Color c = p.At(x, y);
            green += c.g > c.r + 30 && c.g > c.b + 30;
            ++samples;
        }
    EXPECT_GT(samples, 0) << "the gecko at " << gx << "," << gy << " is on screen";
    EXPECT_GT(green, samples / 2) << "green around the gecko at " << gx << "," << gy;
}

// The fatal zoom brings the camera down to an orthographic size of 4, where the dashed ring
// around a bug's node was rasterised with stray lines across the node (a striped bar, or a
// thin bright line at other sizes). Only the ring is drawn here: nothing else is yellow.
TEST(Screenshot, BugOutlineStaysARingAtFatalZoom) {
    test::TempDir dir;
    AppOptions o;
    o.story = true;
    o.seed = 3;
    o.dataDir = (dir.Path() / "data").string();
    o.prefs = {{"STAGE_INDEX", 2}};
    o.screenshot = (dir.Path() / "zoom.png").string();
    GameApp app(o);
    ASSERT_TRUE(app.Boot());
    app.RunFrames(5);
    Time::SetTimeScale(0.f);
    SpriteRenderer* outline = nullptr;
    for (NodeController* n : app.GetEngine().FindObjectsOfType<NodeController>(true))
        if (GameObject* ring = n->m_collectibleOutline.Get(); ring && ring->ActiveSelf()) {
            n->gameObject().SetActive(true);
            outline = ring->GetComponent<SpriteRenderer>();
            break;
        }
    ASSERT_NE(outline, nullptr) << "stage 2 has a node with a bug";
    for (SpriteRenderer* r : app.GetEngine().FindObjectsOfType<SpriteRenderer>())
        if (r != outline) r->SetEnabled(false);
    if (auto* gecko = app.GetEngine().FindObjectOfType<CreatureMeshRenderer>()) gecko->SetEnabled(false);
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    for (Behaviour* b : cam->gameObject().GetComponents<Behaviour>())
        if (b != cam) b->SetEnabled(false);
    const Vector3 centre = outline->transform().Position();
    Vector3 camPos = cam->transform().Position();
    cam->transform().SetPosition({centre.x, camPos.y, centre.z});

    // The fatal zoom's way from the follow camera's sizes down to 4, where it ends.
    for (float size = 7.f; size >= 4.f; size -= 0.25f) {
        SCOPED_TRACE("orthographic size " + std::to_string(size));
        cam->orthographicSize = size;
        app.GetPresentation()->SetDrawing(true);
        app.GetEngine().Step(1.f / 60.f);
        ASSERT_TRUE(app.GetPresentation()->SaveScreenshot(o.screenshot));
        Picture p(o.screenshot);
        ASSERT_TRUE(p.surface) << IMG_GetError();
        Vector3 s = cam->WorldToScreenPoint(centre);
        const float cx = s.x, cy = static_cast<float>(kReferenceHeight) - s.y;
        const float ringRadius = outline->size.x * 0.5f * (132.f / 140.f) * kReferenceHeight / (2.f * size);
        long stray = 0, onRing = 0;
        for (int y = 0; y < p.H(); y += 2)
            for (int x = 0; x < p.W(); x += 2) {
                SDL_Color c = p.At(x, y);
                const bool yellow = c.r > 200 && c.g > 150 && c.b < 140;
                if (!yellow) continue;
                const float d = std::hypot(x - cx, y - cy);
                if (d > ringRadius * 0.85f && d < ringRadius * 1.1f) ++onRing;
                else if (d < ringRadius * 1.6f) ++stray;
            }
        EXPECT_GT(onRing, 200) << "the dashed ring is drawn";
        EXPECT_EQ(stray, 0) << "nothing yellow off the ring";
    }
    app.Shutdown();
}
