#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>

#include "app/GameApp.h"
#include "app/Presentation.h"
#include "support/TestEnv.h"

using namespace gecko;

namespace {

const std::filesystem::path kPictures = std::filesystem::path(GECKO_TEST_FIXTURES) / "stage_pictures";

using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

Surface Load(const std::filesystem::path& file) {
    Surface out{nullptr, SDL_FreeSurface};
    if (SDL_Surface* s = IMG_Load(file.string().c_str())) {
        out.reset(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
        SDL_FreeSurface(s);
    }
    return out;
}

// A quarter of each side, each pixel the rounded mean of a 4x4 block: how the kept pictures
// were made from full-size screenshots.
Surface Shrink(const SDL_Surface& s) {
    const int w = s.w / 4, h = s.h / 4;
    Surface out{SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
    const auto* in = static_cast<const Uint8*>(s.pixels);
    auto* o = static_cast<Uint8*>(out->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx) sum += in[(y * 4 + dy) * s.pitch + (x * 4 + dx) * 4 + c];
                o[y * out->pitch + x * 4 + c] = Uint8((sum + 8) / 16);
            }
    return out;
}

struct Difference {
    double mean = 0;       // per channel, 0..255
    double farShare = 0;   // pixels with a channel off by more than 24
};

Difference Compare(const SDL_Surface& a, const SDL_Surface& b) {
    Difference d;
    long far = 0, n = 0;
    double sum = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const auto* p = static_cast<const Uint8*>(a.pixels) + y * a.pitch + x * 4;
            const auto* q = static_cast<const Uint8*>(b.pixels) + y * b.pitch + x * 4;
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(p[c] - q[c]);
                worst = std::max(worst, std::abs(p[c] - q[c]));
            }
            far += worst > 24 ? 1 : 0;
            ++n;
        }
    d.mean = sum / (3.0 * double(n));
    d.farShare = double(far) / double(n);
    return d;
}

struct StageShot {
    int stage;
    bool paused;  // the pause overlay over the play (Escape at frame 100)
};
// ctest shows the parameter: words, not the struct's bytes.
void PrintTo(const StageShot& s, std::ostream* os) { *os << "stage " << s.stage << (s.paused ? ", paused" : ", playing"); }

class StagePicture : public ::testing::TestWithParam<StageShot> {};

// Every stage, playing and paused, looks as the kept pictures: each frame is drawn (so unchanged
// frames and kept pictures are reused as in a window), and the last one is compared with the
// picture kept. They were first made before the drawing was made cheaper (which then matched
// them), and made again once the layout kit changed the HUD on purpose:
// GECKO_KEEP_STAGE_PICTURES=tests/fixtures/stage_pictures writes the current ones.
TEST_P(StagePicture, LooksAsBefore) {
    const StageShot shot = GetParam();
    test::TempDir dir;
    AppOptions o;
    o.story = true;
    o.seed = 1;
    o.dataDir = (dir.Path() / "data").string();
    o.screenshot = (dir.Path() / "shot.png").string();
    o.prefs = {{"STAGE_INDEX", shot.stage}, {"IS_FIRST_CUTSCENE_PLAYED", 1}};
    const int frames = shot.paused ? 160 : 121;
    if (shot.paused) {
        o.script = (dir.Path() / "pause.json").string();
        std::ofstream(o.script) << R"([{"frame":100,"key":"Escape"}])";
    }
    GameApp app(o);
    ASSERT_TRUE(app.Boot());
    ASSERT_EQ(app.GetPresentation()->GetMode(), Presentation::Mode::Offscreen);
    app.GetPresentation()->SetDrawing(true);
    app.RunFrames(frames);
    const RenderDevice::FrameReport last = app.GetPresentation()->Device().LastFrameReport();
    if (shot.paused) {
        EXPECT_GT(last.reusedCalls, 0) << "the paused scene is drawn once, then reused";
    }
    ASSERT_TRUE(app.GetPresentation()->SaveScreenshot(o.screenshot));
    app.Shutdown();

    const std::string name = "stage" + std::to_string(shot.stage) + (shot.paused ? "_paused" : "_play") + ".png";
    Surface now = Load(o.screenshot), before = Load(kPictures / name);
    ASSERT_TRUE(now && before) << name << ": " << IMG_GetError();
    Surface small = Shrink(*now);
    ASSERT_EQ(small->w, before->w);
    ASSERT_EQ(small->h, before->h);
    if (const char* keep = std::getenv("GECKO_KEEP_STAGE_PICTURES")) IMG_SavePNG(small.get(), (std::filesystem::path(keep) / name).c_str());
    const Difference d = Compare(*small, *before);
    EXPECT_LT(d.mean, 1.0) << name << ", mean difference";
    EXPECT_LT(d.farShare, 0.002) << name;
}

INSTANTIATE_TEST_SUITE_P(EveryStage, StagePicture,
                         ::testing::Values(StageShot{1, false}, StageShot{1, true}, StageShot{2, false},
                                           StageShot{2, true}, StageShot{3, false}, StageShot{3, true},
                                           StageShot{4, false}, StageShot{4, true}),
                         [](const auto& info) {
                             return "Stage" + std::to_string(info.param.stage) + (info.param.paused ? "Paused" : "Play");
                         });

}  // namespace
