// Rendered frames through the SDL renderer. Run under a display (the bench
// script starts Xvfb with Mesa's software OpenGL): without one the
// benchmarks skip with a message.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <vector>

#include "app/GameApp.h"
#include "app/Presentation.h"
#include "platform/render/FontLocator.h"
#include "platform/render/null/NullRenderDevice.h"
#include "platform/render/scene/SceneRenderer.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/UISystem.h"

#include "BenchScratch.h"

using namespace gecko;

namespace {

// The largest stage: the one with the most nodes and art.
constexpr int kLargestStage = 4;
// At the fixed step of 1/60 s these frames are three seconds of play, run before anything is
// timed.
constexpr int kWarmupFrames = 180;

// Each call empties the folder again, so it is called once per run; a second call would delete the
// preferences already written there.
std::filesystem::path BenchDataDir() {
    return bench::ScratchDir("render");
}

// Sorts the caller's samples in place, so their frame order is lost afterwards. The early return
// also keeps size() - 1 from wrapping round on an empty vector.
void ReportPercentiles(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    // With 900 samples the index is 900 * 95 / 100 = 855, and the median above is at 450; the min
    // keeps the index inside the vector.
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    // 16.7 ms is one frame at 60 a second, so a median of 8.35 ms reports 0.5.
    state.counters["budget_share_p50"] = ms[ms.size() / 2] / 16.7;
}

// A story run of the largest stage in a real window, warmed up.
struct StageRun {
    std::unique_ptr<GameApp> app;
    // Stays false until the warm-up has finished. Callers test it before touching the app, and
    // pass the error text on as the reason for skipping.
    bool ok = false;
    std::string error;

    StageRun() {
        AppOptions o;
        o.story = true;
        o.dataDir = BenchDataDir().string();
        o.seed = 1;
        o.frameTime = 1.f / 60.f;
        // Start on the largest stage.
        PreferenceStore store;
        // The progress goes into the data folder handed to the app, and the store is closed before
        // the app is constructed, so Boot starts with the values already on disk.
        store.Open(std::filesystem::path(o.dataDir) / PreferenceStore::kFileName);
        store.SetInt("STAGE_INDEX", kLargestStage);
        store.SetInt("IS_FIRST_CUTSCENE_PLAYED", 1);
        store.Close();
        app = std::make_unique<GameApp>(o);
        // The order of the tests matters: the presentation is asked for only after a successful
        // boot, and its mode only once the pointer is known not to be null.
        if (!app->Boot() || !app->GetPresentation() ||
            app->GetPresentation()->GetMode() != Presentation::Mode::Window) {
            error = "no window (run under a display, e.g. scripts/bench.sh)";
            return;
        }
        app->RunFrames(kWarmupFrames);
        ok = true;
    }
};

// Shared by both benchmarks, so their percentiles come from equally many samples: 900 frames, or
// 15 seconds at 1/60 s a step.
constexpr int kFrames = 900;

// Each benchmark builds and tears down its own run, so no engine outlives it
// into the benchmarks that follow.
void BM_RenderedFrame_FullStage(benchmark::State& state) {
    StageRun run;
    if (!run.ok) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        // Google Benchmark reports a time averaged over the iterations, so each frame is also
        // timed by hand to get percentiles.
        auto t0 = std::chrono::steady_clock::now();
        run.app->GetEngine().Step(1.f / 60.f);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["sprites"] = run.app->GetPresentation()->Renderer().LastDrawCount();
    ReportPercentiles(state, ms);
}
BENCHMARK(BM_RenderedFrame_FullStage)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

// The same sprites, rectangles and text lines (count, sizes, textures, tints,
// UI included) drawn by a bare SDL loop with the same filtering and blending:
// a 1080x1920 target, one geometry call per sprite, text lines rasterised once,
// letterboxed into the window.
void BM_RenderedFrame_BareSdl(benchmark::State& state) {
    // The run supplies the content to copy, and it stays alive to the end of the function, with
    // its own window beside the bare one.
    StageRun run;
    if (!run.ok) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    // What the engine drew: replay its frame into a recording device.
    NullRenderDevice recorder;
    {
        // The recorder is declared outside this block, so the recorded frame outlives the
        // temporary renderer. Installing the UI on that renderer before Draw is what brings the
        // interface into the recording.
        SceneRenderer capture(run.app->GetEngine(), recorder);
        UISystem::Install(run.app->GetEngine(), capture);
        capture.Draw();
    }
    // These are references into the recorder, not copies, so nothing may draw into it again while
    // the loops below use them.
    const auto& sprites = recorder.LastFrame().sprites;
    const auto& rects = recorder.LastFrame().rects;
    const auto& texts = recorder.LastFrame().texts;

    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960, 0);
    // Vsync is not requested in the flags, so a present is not asked to wait for the display's
    // refresh.
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
                                    : nullptr;
    if (!renderer) {
        // The message is taken before the window is destroyed, since a later SDL call may replace
        // it.
        state.SkipWithError(SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        return;
    }
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kReferenceWidth, kReferenceHeight);
    std::map<uint32_t, SDL_Texture*> textures;
    for (const auto& s : sprites) {
        // Sprites that share a texture id load it once. A failed load is stored as null, so it is
        // not tried again and the draw loop skips its sprites.
        if (textures.count(s.id.value)) continue;
        PixelSize size = recorder.TextureSize(s.id);
        SDL_RWops* rw = SDL_RWFromFile(recorder.TextureFile(s.id).string().c_str(), "rb");
        // The SVG is rasterised at the size the recorder gives for this texture, so the bare loop
        // samples as many texels as that size implies.
        SDL_Surface* surf = rw ? IMG_LoadSizedSVG_RW(rw, size.width, size.height) : nullptr;
        // IMG_LoadSizedSVG_RW leaves the stream open, so it is closed here whether or not the load
        // worked.
        if (rw) SDL_RWclose(rw);
        SDL_Texture* tex = surf ? SDL_CreateTextureFromSurface(renderer, surf) : nullptr;
        if (tex) {
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        }
        textures[s.id.value] = tex;
        if (surf) SDL_FreeSurface(surf);
    }
    // Each text line once, with the game's font, as a bare game would cache them.
    struct TextLine {
        SDL_Texture* tex;
        SDL_FRect dst;
        SDL_Color color;
    };
    std::vector<TextLine> lines;
    // TTF_Init runs only if the library is not already up, and returns 0 on success. If it fails,
    // the list of lines stays empty and the loop draws no text.
    if (TTF_WasInit() || TTF_Init() == 0) {
        std::map<int, TTF_Font*> fonts;
        auto fontFile = FindFont(FontSearch{});
        for (const auto& t : texts) {
            if (!fontFile) break;
            // The map entry is taken by reference and starts as null, so a font opened below is
            // kept for later lines of the same pixel size.
            TTF_Font*& f = fonts[t.fontPixelSize];
            if (!f) f = TTF_OpenFont(fontFile->string().c_str(), t.fontPixelSize);
            if (!f) continue;
            // Rasterised in white because the colour is applied at draw time by modulation: white
            // multiplied by the tint gives the tint.
            SDL_Surface* surf = TTF_RenderUTF8_Blended(f, t.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!surf) continue;
            SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surf);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
            float w = float(surf->w), h = float(surf->h), x = t.position.x;
            if (t.align == TextAlign::Center) x -= w * 0.5f;
            if (t.align == TextAlign::Right) x -= w;
            lines.push_back({tex, {x, t.position.y, w, h},
                             {Uint8(t.color.r * 255), Uint8(t.color.g * 255), Uint8(t.color.b * 255), Uint8(t.color.a * 255)}});
            SDL_FreeSurface(surf);
        }
        // The fonts can go now, since the textures hold their own pixels.
        for (auto& [size, f] : fonts)
            if (f) TTF_CloseFont(f);
    }
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        SDL_SetRenderTarget(renderer, target);
        SDL_SetRenderDrawColor(renderer, 40, 80, 40, 255);
        SDL_RenderClear(renderer);
        for (const auto& s : sprites) {
            SDL_Texture* tex = textures[s.id.value];
            if (!tex) continue;
            SDL_Color c{Uint8(s.tint.r * 255), Uint8(s.tint.g * 255), Uint8(s.tint.b * 255), Uint8(s.tint.a * 255)};
            // The corners run round the quad in the same order as the texture coordinates;
            // changing one without the other would twist or mirror the sprite.
            SDL_Vertex v[4] = {{{s.corners[0].x, s.corners[0].y}, c, {0, 0}},
                               {{s.corners[1].x, s.corners[1].y}, c, {1, 0}},
                               {{s.corners[2].x, s.corners[2].y}, c, {1, 1}},
                               {{s.corners[3].x, s.corners[3].y}, c, {0, 1}}};
            // Two triangles share the diagonal from corner 0 to corner 2 and together cover the
            // quad.
            const int idx[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(renderer, tex, v, 4, idx, 6);
        }
        for (const auto& r : rects) {
            SDL_SetRenderDrawColor(renderer, Uint8(r.color.r * 255), Uint8(r.color.g * 255), Uint8(r.color.b * 255),
                                   Uint8(r.color.a * 255));
            SDL_FRect fr{r.rect.x, r.rect.y, r.rect.width, r.rect.height};
            SDL_RenderFillRectF(renderer, &fr);
        }
        for (const auto& l : lines) {
            SDL_SetTextureColorMod(l.tex, l.color.r, l.color.g, l.color.b);
            SDL_SetTextureAlphaMod(l.tex, l.color.a);
            SDL_RenderCopyF(renderer, l.tex, nullptr, &l.dst);
        }
        // A null target switches drawing back to the window; the finished 1080x1920 picture is
        // then scaled by half to 540x960.
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_FRect dst{0, 0, 540, 960};
        SDL_RenderCopyF(renderer, target, nullptr, &dst);
        // Presenting falls inside the timed span, so handing the frame over counts towards its
        // cost.
        SDL_RenderPresent(renderer);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["sprites"] = static_cast<double>(sprites.size());
    state.counters["rects"] = static_cast<double>(rects.size());
    state.counters["texts"] = static_cast<double>(lines.size());
    ReportPercentiles(state, ms);
    // Textures are destroyed before their renderer, because SDL_DestroyRenderer frees the textures
    // that belong to it and would leave these pointers dangling.
    for (auto& [id, tex] : textures)
        if (tex) SDL_DestroyTexture(tex);
    for (auto& l : lines) SDL_DestroyTexture(l.tex);
    SDL_DestroyTexture(target);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_RenderedFrame_BareSdl)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

}  // namespace
