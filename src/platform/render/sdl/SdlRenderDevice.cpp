/*
 * Records a frame's sprites, triangles, rectangles and text as batches of vertices in picture
 * pixels, and sends them to SDL when the frame ends. Drawing works between BeginFrame and EndFrame
 * and does nothing outside them. EndFrame compares the recording with the last one, then skips an
 * unchanged frame, copies a kept beginning and draws the rest, or draws everything, either
 * straight into the window or through a target texture. That target may be smaller than the
 * picture, so vertices are scaled on replay. Textures are handed out by id, let go when idle over
 * a budget, and made again from their files when next drawn.
 */
#include "platform/render/sdl/SdlRenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/render/Letterbox.h"
#include "platform/render/TextureKey.h"
#include "platform/render/sdl/SdlTextCache.h"

namespace gecko {
namespace {

// Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The two early returns keep the cast in
// range, since converting a float that does not fit in a Uint8 is undefined.
Uint8 Channel(float v) {
    if (!(v > 0.f)) return 0;  // also catches NaN
    if (v >= 1.f) return 255;
    return Uint8(v * 255.f + 0.5f);
}

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// Removes the file when a write did not finish, so no half-written picture is left behind.
struct TempFile {
    std::filesystem::path path;
    // Set once the rename has succeeded; until then any way out of the scope deletes the file.
    bool keep = false;
    ~TempFile() {
        std::error_code ec;
        // The error_code form does not throw, which a destructor must not do, and a file that was
        // never written is no error.
        if (!keep) std::filesystem::remove(path, ec);
    }
};

// The SVG text, or empty with a reason. SDL_image leaks the parsed image when a file has no
// size, and takes any text as an SVG, so files without an <svg> element and a size (width and
// height, or a viewBox, on the <svg> element) are turned away here.
std::string ReadSvg(const std::filesystem::path& file, std::string& reason) {
    // 16 MiB, which also keeps the size well inside the int that SDL_RWFromConstMem takes.
    constexpr std::uintmax_t kMaxSvgBytes = 16u << 20;
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    // The error is tested first: on failure file_size returns the largest possible value, which
    // would otherwise be reported as a file too large.
    if (ec || bytes == 0 || bytes > kMaxSvgBytes) {
        reason = ec ? ec.message() : (bytes == 0 ? "empty file" : "file too large for a sprite");
        return {};
    }
    std::string text(size_t(bytes), '\0');
    std::ifstream in(file, std::ios::binary);
    // A read that comes up short, as when the file shrank after its size was taken, sets the fail
    // state and is refused too.
    if (!in.read(text.data(), std::streamsize(text.size()))) {
        reason = "cannot read the file";
        return {};
    }
    // The tag runs from the first "<svg" to the next closing bracket. If either is missing the
    // view stays empty, so no size is found and the text is refused.
    const size_t svg = text.find("<svg");
    const size_t close = svg == std::string::npos ? svg : text.find('>', svg);
    const std::string_view tag = close == std::string::npos ? std::string_view{}
                                                            : std::string_view(text).substr(svg, close - svg);
    const bool sized = tag.find("viewBox") != std::string_view::npos ||
                       (tag.find("width") != std::string_view::npos && tag.find("height") != std::string_view::npos);
    if (!sized) {
        reason = "not an SVG with a size";
        return {};
    }
    return text;
}

// Screen pixels covered by a triangle, either winding.
float TriangleArea(const SDL_FPoint& a, const SDL_FPoint& b, const SDL_FPoint& c) {
    // Half the absolute cross product of two edges: (0,0), (10,0), (0,10) gives 100 * 0.5 = 50.
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

// Four bytes per pixel, so 256x256 counts as 262144. The sides are widened before multiplying so
// the product is not formed in int.
std::size_t Bytes(PixelSize s) { return std::size_t(s.width) * std::size_t(s.height) * 4; }

bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

// Clearing a vector keeps its capacity, so later frames record into the same storage. The clear
// colour is left for BeginFrame to set.
void SdlRenderDevice::Frame::Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
}

// If the target cannot be made, m_target stays null and m_error holds the reason; BeginFrame then
// never opens a frame, so the draw calls do nothing.
SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Window* window, FontSearch fonts, PixelSize size)
    : m_renderer(renderer), m_window(window), m_size(size), m_drawSize(size) {
    for (Frame* f : {&m_frame, &m_last}) {
        // Room for 1024 quads, at 4 vertices and 6 indices each, before a frame has to grow its
        // storage.
        f->vertices.reserve(4096);
        f->indices.reserve(6144);
    }
    m_text = std::make_unique<SdlTextCache>(renderer, std::move(fonts));
    m_drawSize = WantedDrawSize(size);
    // Target pixels per picture pixel: a 1080 wide picture drawn 540 wide gives 0.5.
    m_scale = float(m_drawSize.width) / float(std::max(1, size.width));
    m_target = MakeTarget(m_drawSize);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

PixelSize SdlRenderDevice::WantedDrawSize(PixelSize picture) const {
    if (!m_window) return picture;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(m_renderer, &outW, &outH);
    const float scale = Letterbox::Fit(picture, float(outW), float(outH)).scale;
    // A minimised window has no size; a larger one gains nothing from more pixels than the picture.
    if (!(scale > 0.f) || scale >= 1.f) return picture;
    return {std::max(1, int(std::lround(float(picture.width) * scale))),
            std::max(1, int(std::lround(float(picture.height) * scale)))};
}

// The caller owns the returned texture. On failure it returns null with the reason in m_error, and
// m_target is left untouched.
SDL_Texture* SdlRenderDevice::MakeTarget(PixelSize size) {
    SDL_Texture* target =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.width, size.height);
    if (!target) {
        m_error = std::string("cannot make the ") + std::to_string(size.width) + "x" + std::to_string(size.height) +
                  " render target: " + SDL_GetError();
        return nullptr;
    }
    // The picture replaces whatever is under it when letterboxed; it is scaled smoothly.
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    // A new target texture has undefined contents, so it is cleared to opaque black. The window is
    // the render target afterwards, so callers must select their own before drawing.
    SDL_SetRenderTarget(m_renderer, target);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_SetRenderTarget(m_renderer, nullptr);
    return target;
}

// Texture and count go together: EndFrame takes a count above zero to mean that the texture holds
// that many batches.
void SdlRenderDevice::DropKept() {
    if (m_kept) SDL_DestroyTexture(m_kept);
    m_kept = nullptr;
    m_keptBatches = 0;
}

// An unchanged size succeeds at once. A change is refused inside a frame, because the vertices
// recorded so far are measured in the old picture's pixels.
bool SdlRenderDevice::Resize(PixelSize size) {
    if (size == m_size) return true;
    if (m_inFrame || size.width <= 0 || size.height <= 0) return false;
    const PixelSize drawn = WantedDrawSize(size);
    // Made before the old target is destroyed, so a failure leaves the device drawing at its old
    // size.
    SDL_Texture* target = MakeTarget(drawn);
    if (!target) {
        Log::Error("Cannot change the picture to " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                   ": " + m_error);
        return false;
    }
    if (m_target) SDL_DestroyTexture(m_target);
    DropKept();
    m_target = target;
    m_size = size;
    m_drawSize = drawn;
    m_scale = float(drawn.width) / float(size.width);
    // The new target is blank, so the next frame must be drawn even if it equals the last one.
    // Until then there is nothing to read back either.
    m_hasFrame = false;
    return true;
}

// Follows the window by changing the drawn size and scale only. The picture size stays, so
// callers' coordinates keep their meaning.
void SdlRenderDevice::FitToWindow() {
    const PixelSize drawn = WantedDrawSize(m_size);
    if (drawn == m_drawSize) return;
    SDL_Texture* target = MakeTarget(drawn);
    if (!target) return;  // keep drawing at the old size
    if (m_target) SDL_DestroyTexture(m_target);
    DropKept();
    m_target = target;
    m_drawSize = drawn;
    m_scale = float(drawn.width) / float(std::max(1, m_size.width));
    m_hasFrame = false;
}

SdlRenderDevice::~SdlRenderDevice() {
    // The text cache was built on this renderer and goes before the other textures. The renderer
    // and the window are not destroyed here.
    m_text.reset();
    for (Texture& t : m_textures)
        if (t.texture) SDL_DestroyTexture(t.texture);
    // Takes the target texture out of use before it is destroyed.
    SDL_SetRenderTarget(m_renderer, nullptr);
    DropKept();
    if (m_target) SDL_DestroyTexture(m_target);
}

void SdlRenderDevice::BeginFrame(Color clear) {
    if (!m_target) return;
    // Must come before any drawing: recording already uses m_scale, for snapping text and for the
    // size at which SVG files are rasterised.
    if (m_window) FitToWindow();
    // One time stamp for the whole frame; textures used in it carry this time, and their idle time
    // is measured from it.
    m_frameStart = std::chrono::steady_clock::now();
    m_frame.Clear();
    m_frame.clear = clear;
    m_open = {};
    m_batchTexture = nullptr;
    m_inFrame = true;
}

// Counts the leading batches that look the same in both frames. It stops at the first difference,
// because later batches are drawn over earlier ones and cannot be reused without them. A different
// clear colour lies under everything, so it gives 0.
size_t SdlRenderDevice::SamePrefix(const Frame& a, const Frame& b) const {
    if (!SameColor(ToSdl(a.clear), ToSdl(b.clear))) return 0;
    const size_t n = std::min(a.batches.size(), b.batches.size());
    size_t i = 0;
    for (; i < n; ++i) {
        const Batch& x = a.batches[i];
        if (!x.SameCall(b.batches[i])) break;
        // Same ranges in both: compare what they hold.
        if (std::memcmp(&a.indices[size_t(x.firstIndex)], &b.indices[size_t(x.firstIndex)],
                        size_t(x.indexCount) * sizeof(int)) != 0)
            break;
        const SDL_Vertex* va = &a.vertices[size_t(x.firstVertex)];
        const SDL_Vertex* vb = &b.vertices[size_t(x.firstVertex)];
        // Identical bytes are the quick case; the vertex by vertex comparison runs only when
        // something differs.
        if (std::memcmp(va, vb, size_t(x.vertexCount) * sizeof(SDL_Vertex)) == 0) continue;
        // Positions may differ by up to kStillPixels on each axis, so tiny movements do not force
        // a redraw. Colours and texture coordinates must match exactly.
        bool close = true;
        for (int v = 0; v < x.vertexCount && close; ++v)
            close = std::fabs(va[v].position.x - vb[v].position.x) <= kStillPixels &&
                    std::fabs(va[v].position.y - vb[v].position.y) <= kStillPixels && SameColor(va[v].color, vb[v].color) &&
                    va[v].tex_coord.x == vb[v].tex_coord.x && va[v].tex_coord.y == vb[v].tex_coord.y;
        if (!close) break;
    }
    return i;
}

// Draws batches from up to but not including to, turning picture pixels into target pixels: x =
// 100 at scale 0.5 with offset 20 lands on 70. Indices count from their batch's first vertex, so
// they fit the recorded vertices and the scaled copy alike. The target stays selected afterwards.
void SdlRenderDevice::Replay(const Frame& frame, SDL_Texture* target, size_t from, size_t to, float scale,
                             bool clear, float offsetX, float offsetY) const {
    SDL_SetRenderTarget(m_renderer, target);
    if (clear) {
        const SDL_Color c = ToSdl(frame.clear);
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
        SDL_RenderClear(m_renderer);
    }
    for (size_t i = from; i < to && i < frame.batches.size(); ++i) {
        const Batch& b = frame.batches[i];
        const SDL_Vertex* v = &frame.vertices[size_t(b.firstVertex)];
        // With no scale or offset the recorded vertices are passed as they are, without a copy.
        if (scale != 1.f || offsetX != 0.f || offsetY != 0.f) {
            m_scaled.assign(v, v + b.vertexCount);
            for (SDL_Vertex& s : m_scaled)
                s.position = {s.position.x * scale + offsetX, s.position.y * scale + offsetY};
            v = m_scaled.data();
        }
        SDL_RenderGeometry(m_renderer, b.texture, v, b.vertexCount, &frame.indices[size_t(b.firstIndex)],
                           b.indexCount);
    }
}

void SdlRenderDevice::EndFrame() {
    if (!m_inFrame) return;
    m_inFrame = false;
    // Closes the batch still open; without this, whatever was drawn since the last texture change
    // would be missing.
    Flush();
    const size_t count = m_frame.batches.size();
    m_lastBatches = int(count);
    const size_t prefix = m_hasFrame ? SamePrefix(m_frame, m_last) : 0;
    // Both counts are needed: a frame of 8 batches equal to the first 8 of the last frame's 10 has
    // a full prefix, yet two things have vanished from it.
    if (m_hasFrame && prefix == count && count == m_last.batches.size()) {
        // Nothing changed: the window keeps showing the last picture.
        m_lastPresented = false;
        // No swap here: m_last remains the frame that is on screen, so slow movement adds up
        // against it until it exceeds the tolerance.
        m_lastReused = int(count);
        m_lastPrefix = prefix;
        m_text->EndFrame();
        LetGoOfUnused();
        return;
    }
    // The kept beginning holds the last frame's first m_keptBatches batches; still good while
    // this frame begins the same way.
    size_t reuse = m_keptBatches > 0 && prefix >= m_keptBatches ? m_keptBatches : 0;
    bool keptNow = false;
    // With 5 batches kept and only 3 still the same, the kept picture shows things that have
    // changed, so it cannot be used even in part.
    if (reuse == 0 && m_keptBatches > 0) DropKept();
    // Also lets a kept beginning grow: with 5 batches kept and a prefix of 12 twice in a row, all
    // 12 may be kept.
    if (prefix > reuse && prefix == m_lastPrefix) {
        // The same beginning three frames running: keep it when redrawing it costs more than
        // copying it.
        float area = 0.f;
        // Overlapping batches each add their full area, so the sum can be many times the screen.
        // That overdraw is what a single copy saves.
        for (size_t i = 0; i < prefix; ++i) area += m_frame.batches[i].area;
        if (area > kKeepAboveScreens * float(m_size.width) * float(m_size.height)) {
            // An existing texture is used again: its size fits, since every change of the drawn
            // size drops it.
            if (!m_kept) {
                m_kept = MakeTarget(m_drawSize);
                m_keptBatches = 0;
            }
            if (m_kept) {
                // Starts from batch 0 with a clear, even when a shorter beginning was kept, so the
                // texture holds exactly this frame's first batches.
                Replay(m_frame, m_kept, 0, prefix, m_scale, true);
                m_keptBatches = reuse = prefix;
                keptNow = true;
            }
        }
    }
    Letterbox box;
    const bool direct = m_window && DirectArea(box);
    if (direct) {
        // Into the window at once; the window's clear and present come with it.
        SDL_SetRenderTarget(m_renderer, nullptr);
        // The kept picture covers the whole area and includes its own clear, so the replay below
        // clears only when nothing is reused.
        if (reuse > 0) {
            const SDL_FRect dst{box.area.x, box.area.y, box.area.width, box.area.height};
            SDL_RenderCopyF(m_renderer, m_kept, nullptr, &dst);
        }
        // Vertices are scaled straight to window pixels with the box's scale, not m_scale, and
        // moved to where the picture starts.
        Replay(m_frame, nullptr, reuse, count, box.scale, reuse == 0, box.area.x, box.area.y);
    } else if (reuse > 0) {
        SDL_SetRenderTarget(m_renderer, m_target);
        SDL_RenderCopy(m_renderer, m_kept, nullptr, nullptr);
        Replay(m_frame, m_target, reuse, count, m_scale, false);
    } else {
        Replay(m_frame, m_target, 0, count, m_scale, true);
    }
    // Remembered because m_target was not drawn in a direct frame; ReadPixels and SaveScreenshot
    // must then draw the picture again.
    m_direct = direct;
    m_lastReused = int(reuse);
    m_lastPrefix = prefix;
    // A picture kept in this very frame was drawn from these vertices, so there is nothing to put
    // back.
    if (reuse > 0 && !keptNow) {
        // What is on screen is the kept picture's, not this frame's nearly equal copy: later
        // frames are compared with it, so a slow drift cannot pile up unseen.
        const Batch& end = m_last.batches[reuse - 1];
        // Vertices lie in batch order and a shared prefix has the same ranges in both frames. If
        // the last reused batch starts at 80 and has 40 vertices, the first 120 are copied.
        std::copy_n(m_last.vertices.begin(), end.firstVertex + end.vertexCount, m_frame.vertices.begin());
    }
    // Swapping hands the old buffers to the next frame, which clears and refills them, so no
    // vertices are copied.
    std::swap(m_frame, m_last);
    m_hasFrame = true;
    m_lastPresented = true;
    if (direct)
        SDL_RenderPresent(m_renderer);
    else if (m_window)
        Present();
    // Between frames the window is the target: SDL maps pointer events through the current
    // target's viewport, and they must come out in window pixels.
    SDL_SetRenderTarget(m_renderer, nullptr);
    m_text->EndFrame();
    LetGoOfUnused();
}

// Fills the box whatever the answer. True when the fitted picture covers the window to within half
// a pixel, so no bars need painting: for an output 1080 wide, an area of 1079.6 passes and 1079
// does not.
bool SdlRenderDevice::DirectArea(Letterbox& box) const {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(m_renderer, &outW, &outH);
    box = Letterbox::Fit(m_size, float(outW), float(outH));
    return box.scale > 0.f && box.area.width >= float(outW) - 0.5f && box.area.height >= float(outH) - 0.5f;
}

// Shows m_target in the window when the picture does not fill it. At a fit scale of zero only the
// black clear is presented.
void SdlRenderDevice::Present() {
    int outW = 0, outH = 0;
    SDL_SetRenderTarget(m_renderer, nullptr);
    SDL_GetRendererOutputSize(m_renderer, &outW, &outH);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    const Letterbox box = Letterbox::Fit(m_size, float(outW), float(outH));
    if (box.scale > 0.f && (box.area.width < float(outW) - 0.5f || box.area.height < float(outH) - 0.5f)) {
        // A landscape window: the sides show the forest, the same picture larger and dimmed,
        // rather than black bars.
        const PixelRect c = Letterbox::Cover(m_size, float(outW), float(outH));
        const SDL_FRect cover{c.x, c.y, c.width, c.height};
        // Scales red, green and blue to about 43, 47 and 41 percent.
        SDL_SetTextureColorMod(m_target, 110, 120, 105);
        SDL_RenderCopyF(m_renderer, m_target, nullptr, &cover);
        // The modulation belongs to the texture, so without this reset the sharp picture copied
        // below would be dimmed too.
        SDL_SetTextureColorMod(m_target, 255, 255, 255);
    }
    if (box.scale > 0.f) {
        const SDL_FRect dst{box.area.x, box.area.y, box.area.width, box.area.height};
        SDL_RenderCopyF(m_renderer, m_target, nullptr, &dst);
    }
    SDL_RenderPresent(m_renderer);
}

// Returns a new texture that the caller owns, or null with a reason. Size and bytes are written
// only on success: size is in picture pixels, bytes counts the pixels really held. The asked width
// and height matter for SVG files only; other images load at their own size.
SDL_Texture* SdlRenderDevice::Rasterise(const std::filesystem::path& file, int pixelWidth, int pixelHeight,
                                        PixelSize& size, std::size_t& bytes, std::string& reason) {
    SDL_Surface* surface = nullptr;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        reason = "file not found";
    } else if (IsSvgFile(file)) {
        // Drawn smaller for the window: rasterised at the size it is drawn, not larger.
        const bool scaled = m_scale < 1.f && pixelWidth > 0 && pixelHeight > 0;
        // Rounds up so that the texture is not smaller than the area it covers: 33 at scale 0.5
        // becomes 17. Unscaled, a zero passes through and leaves that side to SDL_image.
        const auto drawn = [&](int n) { return scaled ? std::max(1, int(std::ceil(float(n) * m_scale))) : n; };
        const int w = std::min(std::max(drawn(pixelWidth), 0), kMaxTextureSide);
        const int h = std::min(std::max(drawn(pixelHeight), 0), kMaxTextureSide);
        const std::string text = ReadSvg(file, reason);
        if (!text.empty()) {
            // SDL reads from the string's memory without copying it, so text must live until the
            // stream is closed.
            if (SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()))) {
                surface = IMG_LoadSizedSVG_RW(rw, w, h);
                SDL_RWclose(rw);
            }
            if (surface && (surface->w <= 0 || surface->h <= 0)) {
                SDL_FreeSurface(surface);
                surface = nullptr;
                reason = "not a drawable SVG";
            }
        }
    } else {
        surface = IMG_Load(file.c_str());
    }
    // A reason already given, such as a missing file or a refused SVG, is more exact than
    // SDL_image's last error and is kept.
    if (!surface && reason.empty()) reason = IMG_GetError();

    SDL_Texture* texture = nullptr;
    if (surface) {
        texture = SDL_CreateTextureFromSurface(m_renderer, surface);
        if (!texture) reason = SDL_GetError();
    }
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        size = {surface->w, surface->h};
        bytes = Bytes(size);
        // Undoes the scaling for callers. Rounding can shift it a little: an ask of 33 drawn as 17
        // at scale 0.5 is reported as 34.
        if (IsSvgFile(file) && m_scale < 1.f && pixelWidth > 0 && pixelHeight > 0) {
            // Its size in the picture's pixels, as callers measure it.
            size = {std::max(1, int(std::lround(float(surface->w) / m_scale))),
                    std::max(1, int(std::lround(float(surface->h) / m_scale)))};
        }
    }
    if (surface) SDL_FreeSurface(surface);
    return texture;
}

// Looks up the arguments as given before the cache key is built, so a repeated request stays
// cheap. Failed loads are remembered as well.
TextureId SdlRenderDevice::LoadTexture(const std::filesystem::path& file, int pixelWidth, int pixelHeight) {
    const Ask ask{file.native(), pixelWidth, pixelHeight};
    if (auto it = m_asked.find(ask); it != m_asked.end()) return it->second;
    const TextureId id = LoadTextureByKey(file, pixelWidth, pixelHeight);
    m_asked.emplace(AskKey{file.native(), pixelWidth, pixelHeight}, id);
    return id;
}

TextureId SdlRenderDevice::LoadTextureByKey(const std::filesystem::path& file, int pixelWidth, int pixelHeight) {
    const std::string key = TextureCacheKey(file, pixelWidth, pixelHeight);
    if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;

    TextureId id;
    PixelSize size;
    std::size_t bytes = 0;
    std::string reason;
    if (SDL_Texture* texture = Rasterise(file, pixelWidth, pixelHeight, size, bytes, reason)) {
        // Stamped with the current frame and time, so a texture just loaded does not count as
        // idle.
        m_textures.push_back({texture, size, file, pixelWidth, pixelHeight, m_frameNumber, m_frameStart, false, m_scale,
                              bytes});
        m_textureBytes += bytes;
        // Ids are the index plus one, so the first texture gets 1. Records are never removed from
        // the vector, which keeps handed out ids pointing at the same picture.
        id = TextureId{std::uint32_t(m_textures.size())};
    } else {
        Log::Error("Cannot load texture " + file.string() + ": " + (reason.empty() ? "unknown error" : reason));
    }
    // A failure is stored too, with the id left at its default, so a bad file is tried and logged
    // once per key.
    m_cache.emplace(key, id);
    return id;
}

// Only looks: it neither makes a texture again nor marks it used. The pointer may be null for a
// texture that was let go, while its size is still given.
SDL_Texture* SdlRenderDevice::Resolve(TextureId id, PixelSize* size) const {
    if (!id.IsValid() || id.value > m_textures.size()) return nullptr;
    const Texture& t = m_textures[id.value - 1];
    if (size) *size = t.size;
    return t.texture;
}

// The drawing counterpart of Resolve: brings back a missing texture and marks it used, so the
// clean-up after the frame spares it.
SDL_Texture* SdlRenderDevice::Resident(TextureId id, PixelSize* size) {
    if (!id.IsValid() || id.value > m_textures.size()) return nullptr;
    Texture& t = m_textures[id.value - 1];
    // Made at 0.5 and now drawn at 0.8, it is replaced; when the window shrinks, the larger one
    // stays. The scale changes only between frames, so no batch of the current frame holds the old
    // pointer.
    if (t.texture && t.madeAt < m_scale && t.askWidth > 0 && t.askHeight > 0) {
        // The window grew: made again at the size it is drawn now.
        SDL_DestroyTexture(t.texture);
        t.texture = nullptr;
        // Must come before the reload, which overwrites t.bytes with the new amount.
        m_textureBytes -= t.bytes;
    }
    if (!t.texture && !t.lost) {
        // Let go while unused: made again from its file, at the same size.
        PixelSize again;
        std::string reason;
        // The newly measured size is thrown away: t.size keeps its first value, so source
        // rectangles that callers worked out from it still fit.
        t.texture = Rasterise(t.file, t.askWidth, t.askHeight, again, t.bytes, reason);
        t.madeAt = m_scale;
        if (t.texture) {
            m_textureBytes += t.bytes;
        } else {
            // Stops further attempts, which would otherwise read the disk and log again on every
            // draw.
            t.lost = true;
            Log::Error("Cannot load texture " + t.file.string() + ": " + (reason.empty() ? "unknown error" : reason));
        }
    }
    t.lastUsed = m_frameNumber;
    t.lastUsedAt = m_frameStart;
    if (size) *size = t.size;
    return t.texture;
}

// Ends the frame's count and frees textures only while the budget is exceeded. One used in frame
// 10 is spared when the count becomes 11, as 10 + 1 < 11 is false. If too few are idle, the total
// stays over budget.
void SdlRenderDevice::LetGoOfUnused() {
    ++m_frameNumber;
    if (m_textureBytes <= m_textureBudget) return;
    std::vector<Texture*> idle;
    // Unused for kIdleFrames, or for kIdleSeconds when frames are rare (screens drawn on demand);
    // never one the frame on screen uses.
    for (Texture& t : m_textures)
        if (t.texture && t.lastUsed + 1 < m_frameNumber &&
            (t.lastUsed + kIdleFrames < m_frameNumber || m_frameStart - t.lastUsedAt > kIdleSeconds))
            idle.push_back(&t);
    // Longest unused first, so those most recently drawn are the last to go.
    std::sort(idle.begin(), idle.end(), [](const Texture* a, const Texture* b) { return a->lastUsed < b->lastUsed; });
    for (Texture* t : idle) {
        if (m_textureBytes <= m_textureBudget) break;
        SDL_DestroyTexture(t->texture);
        // The record stays, with its file and asked size, which is all Resident needs to make the
        // texture again.
        t->texture = nullptr;
        m_textureBytes -= t->bytes;
    }
}

// Works for a texture that was let go as well; an unknown id gives the default size.
PixelSize SdlRenderDevice::TextureSize(TextureId id) const {
    PixelSize size;
    Resolve(id, &size);
    return size;
}

// Call this before adding vertices. The flush must come before the new texture is stored, because
// Flush labels the open batch with m_batchTexture. Null stands for plain colour.
void SdlRenderDevice::Use(SDL_Texture* texture) {
    if (texture != m_batchTexture) {
        Flush();
        m_batchTexture = texture;
    }
}

// Corners go round the quad, from (u0, v0) by way of (u1, v0) and (u1, v1) to (u0, v1), and are
// split along the line from corner 0 to corner 2.
void SdlRenderDevice::PushQuad(const Quad& q, Color color, float u0, float v0, float u1, float v1) {
    const SDL_Color c = ToSdl(color);
    auto& vs = m_frame.vertices;
    // Indices count from the batch's first vertex: if the batch starts at 8 and 12 vertices exist,
    // base is 4 and the indices are 4, 5, 6, 4, 6, 7.
    const int base = int(vs.size()) - m_open.firstVertex;
    vs.push_back({{q[0].x, q[0].y}, c, {u0, v0}});
    vs.push_back({{q[1].x, q[1].y}, c, {u1, v0}});
    vs.push_back({{q[2].x, q[2].y}, c, {u1, v1}});
    vs.push_back({{q[3].x, q[3].y}, c, {u0, v1}});
    const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    m_frame.indices.insert(m_frame.indices.end(), idx, idx + 6);
    // Taken after the four pushes, since growing the vector may move its contents.
    const SDL_Vertex* v = &vs[vs.size() - 4];
    m_open.area += TriangleArea(v[0].position, v[1].position, v[2].position) +
                   TriangleArea(v[0].position, v[2].position, v[3].position);
    m_open.vertexCount += 4;
    m_open.indexCount += 6;
}

// Records the open batch if it has anything in it, then starts the next where the vertices and
// indices now end. An empty batch leaves no trace, so flushing twice does no harm.
void SdlRenderDevice::Flush() {
    if (m_open.indexCount > 0) {
        m_open.texture = m_batchTexture;
        m_frame.batches.push_back(m_open);
    }
    m_open = {};
    m_open.firstVertex = int(m_frame.vertices.size());
    m_open.firstIndex = int(m_frame.indices.size());
}

void SdlRenderDevice::DrawSprite(TextureId id, const Quad& corners, Color tint, std::optional<PixelRect> source) {
    // Tested before the texture is fetched, so a sprite outside the picture neither loads its
    // texture nor keeps it from being let go.
    if (!m_inFrame || OffPicture(corners)) return;
    PixelSize size;
    SDL_Texture* texture = Resident(id, &size);
    if (!texture) return;
    float u0 = 0.f, v0 = 0.f, u1 = 1.f, v1 = 1.f;
    if (source && size.width > 0 && size.height > 0) {
        // The source is in the units of the reported size: x 32 and width 32 in a texture 128 wide
        // give u from 0.25 to 0.5.
        u0 = source->x / float(size.width);
        v0 = source->y / float(size.height);
        u1 = (source->x + source->width) / float(size.width);
        v1 = (source->y + source->height) / float(size.height);
    }
    Use(texture);
    PushQuad(corners, tint, u0, v0, u1, v1);
}

// True when all four corners lie beyond the same edge: x from -20 to 0 is dropped, -20 to 1 is
// drawn. A slanted quad that passes just outside a corner of the picture may still be drawn, which
// costs time but loses nothing.
bool SdlRenderDevice::OffPicture(const Quad& q) const {
    const float w = float(m_size.width), h = float(m_size.height);
    auto all = [&](auto beyond) { return beyond(q[0]) && beyond(q[1]) && beyond(q[2]) && beyond(q[3]); };
    return all([](Vector2 p) { return p.x <= 0.f; }) || all([w](Vector2 p) { return p.x >= w; }) ||
           all([](Vector2 p) { return p.y <= 0.f; }) || all([h](Vector2 p) { return p.y >= h; });
}

void SdlRenderDevice::DrawTriangles(std::span<const Vertex> vertices) {
    // Leftover vertices that do not make a triangle are ignored: 8 become 6.
    const size_t whole = vertices.size() / 3 * 3;
    if (whole == 0 || !m_inFrame) return;
    Use(nullptr);
    auto& vs = m_frame.vertices;
    int index = int(vs.size()) - m_open.firstVertex;
    for (size_t i = 0; i < whole; ++i) {
        const Vertex& v = vertices[i];
        vs.push_back({{v.position.x, v.position.y}, ToSdl(v.color), {0.f, 0.f}});
        m_frame.indices.push_back(index++);
        if (i % 3 == 2) {
            const SDL_Vertex* t = &vs[vs.size() - 3];
            m_open.area += TriangleArea(t[0].position, t[1].position, t[2].position);
        }
    }
    m_open.vertexCount += int(whole);
    m_open.indexCount += int(whole);
}

void SdlRenderDevice::DrawRect(const PixelRect& r, Color color) {
    if (!m_inFrame || r.width <= 0.f || r.height <= 0.f) return;
    Use(nullptr);
    const Quad q{Vector2{r.x, r.y}, Vector2{r.x + r.width, r.y}, Vector2{r.x + r.width, r.y + r.height},
                 Vector2{r.x, r.y + r.height}};
    // Texture coordinates have no effect here, as the batch has no texture.
    PushQuad(q, color, 0.f, 0.f, 0.f, 0.f);
}

// The position is the top of the first line. Each line is aligned on its own about position.x, so
// centred lines of different width share a middle.
void SdlRenderDevice::DrawText(std::string_view utf8, int fontPixelSize, Vector2 position, Color color,
                               TextAlign align, const TextEffect& effect) {
    if (utf8.empty() || fontPixelSize <= 0 || !m_inFrame) return;
    const float skip = float(m_text->LineSkip(fontPixelSize));
    Color rim = effect.color;
    // The rim and shadow fade along with the text; once fully transparent they are skipped.
    rim.a *= color.a;
    const bool drawRim = effect.Any() && rim.a > 0.f;
    const Vector2 shadow{std::round(effect.shadowOffset.x), std::round(effect.shadowOffset.y)};
    auto blit = [&](const SdlTextCache::Line& l, float x, float y, Color tint) {
        const float w = float(l.width), h = float(l.height);
        Use(l.texture);
        PushQuad({Vector2{x, y}, Vector2{x + w, y}, Vector2{x + w, y + h}, Vector2{x, y + h}}, tint, 0.f, 0.f, 1.f,
                 1.f);
    };
    // Whole target pixels keep glyph edges crisp, also in a target smaller than the picture.
    const auto snap = [this](float v) { return std::round(v * m_scale) / m_scale; };
    float y = snap(position.y);
    size_t start = 0;
    while (true) {
        const size_t end = utf8.find('\n', start);
        const std::string_view line = utf8.substr(start, end == std::string_view::npos ? end : end - start);
        // A line without a texture draws nothing, but y still moves on below, so the lines after
        // it keep their places.
        if (const SdlTextCache::Line* l = m_text->Get(line, fontPixelSize)) {
            float x = position.x;
            if (align == TextAlign::Center) x -= float(l->width) * 0.5f;
            if (align == TextAlign::Right) x -= float(l->width);
            x = snap(x);
            if (drawRim) {
                // Shadow, then rim, then the glyphs: the rim texture is the glyphs grown by the
                // outline on every side, so it sits that much up and left of them.
                const SdlTextCache::Line fill = *l;  // the next lookup may add to the cache
                const int outline = SdlTextCache::ClampOutline(effect.outline, fontPixelSize);
                // Null when there is no outline or the lookup gives nothing; the shadow then takes
                // the shape of the glyphs themselves.
                const SdlTextCache::Line* ring = outline > 0 ? m_text->Get(line, fontPixelSize, outline) : nullptr;
                if (shadow.x != 0.f || shadow.y != 0.f) {
                    if (ring)
                        blit(*ring, x - float(outline) + shadow.x, y - float(outline) + shadow.y, rim);
                    else
                        blit(fill, x + shadow.x, y + shadow.y, rim);
                }
                if (ring) blit(*ring, x - float(outline), y - float(outline), rim);
                blit(fill, x, y, color);
            } else {
                blit(*l, x, y, color);
            }
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
        y += skip;
    }
}

// The width is that of the widest line. Three lines with a skip of 20 and a font height of 18 are
// 2 * 20 + 18 = 58 high; a trailing newline counts as one more, empty line.
Vector2 SdlRenderDevice::MeasureText(std::string_view utf8, int fontPixelSize) {
    if (utf8.empty() || fontPixelSize <= 0) return {};
    int widest = 0;
    int lines = 0;
    size_t start = 0;
    while (true) {
        const size_t end = utf8.find('\n', start);
        const std::string_view line = utf8.substr(start, end == std::string_view::npos ? end : end - start);
        widest = std::max(widest, m_text->LineWidth(line, fontPixelSize));
        ++lines;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (!m_text->HasFont()) return {};
    const int height = (lines - 1) * m_text->LineSkip(fontPixelSize) + m_text->FontHeight(fontPixelSize);
    return {float(widest), float(height)};
}

// Replays the last frame at scale 1 into a new texture, which the caller must destroy. The texture
// is left as the render target; null means it could not be made.
SDL_Texture* SdlRenderDevice::FullSizeCopy() const {
    SDL_Texture* full =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, m_size.width, m_size.height);
    if (full) Replay(m_last, full, 0, m_last.batches.size(), 1.f, true);
    return full;
}

// Gives the last frame as tightly packed RGBA rows at full picture size, 100x50 being 20000 bytes.
// Returns false before the first frame and after a size change until the next one is drawn.
bool SdlRenderDevice::ReadPixels(std::vector<std::uint8_t>& rgba) const {
    if (!m_target || !m_hasFrame) return false;
    rgba.assign(static_cast<size_t>(m_size.width) * static_cast<size_t>(m_size.height) * 4, 0);
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    // A picture drawn smaller for the window is drawn again at its full size to be read.
    const bool inTarget = m_drawSize == m_size && !m_direct;
    SDL_Texture* full = inTarget ? nullptr : FullSizeCopy();
    SDL_SetRenderTarget(m_renderer, full ? full : m_target);
    // If a full size copy was needed but could not be made, nothing is read, so m_target with its
    // other size or older picture is not passed off as the frame.
    const bool ok = (inTarget || full) &&
                    SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), m_size.width * 4) == 0;
    SDL_SetRenderTarget(m_renderer, previous);
    if (full) SDL_DestroyTexture(full);
    return ok;
}

bool SdlRenderDevice::SaveScreenshot(const std::filesystem::path& file) {
    const std::string name = file.string();
    if (!m_target) {
        Log::Error("Cannot save screenshot " + name + ": " + m_error);
        return false;
    }
    if (!m_hasFrame) {
        Log::Error("Cannot save screenshot " + name + ": no frame has been drawn yet");
        return false;
    }
    // Read into a surface because IMG_SavePNG takes one; its own pitch is passed to the read,
    // since rows may be padded.
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, m_size.width, m_size.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!pixels) {
        Log::Error("Cannot save screenshot " + name + ": " + SDL_GetError());
        return false;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    const bool inTarget = m_drawSize == m_size && !m_direct;
    SDL_Texture* full = inTarget ? nullptr : FullSizeCopy();
    SDL_SetRenderTarget(m_renderer, full ? full : m_target);
    bool ok = (inTarget || full) &&
              SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels->pixels, pixels->pitch) == 0;
    SDL_SetRenderTarget(m_renderer, previous);
    if (full) SDL_DestroyTexture(full);
    std::string reason = ok ? "" : SDL_GetError();

    std::error_code ec;
    // If the folder cannot be made, the save below fails and supplies the reason.
    if (ok && file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Written beside the target and renamed, so a failed write never leaves a broken PNG.
    TempFile temp{file.string() + ".part"};
    if (ok) {
        ok = IMG_SavePNG(pixels, temp.path.c_str()) == 0;
        if (!ok) reason = IMG_GetError();
    }
    if (ok) {
        // The temporary file is in the same folder, so this is a plain rename and an earlier
        // screenshot of that name stays whole until it is replaced.
        std::filesystem::rename(temp.path, file, ec);
        ok = !ec;
        if (!ok) reason = ec.message();
    }
    SDL_FreeSurface(pixels);
    if (!ok) {
        Log::Error("Cannot save screenshot " + name + ": " + reason);
        return false;
    }
    // Reached only after the rename. The failure returns above leave keep false, so the part file
    // is removed on the way out.
    temp.keep = true;
    Log::Info("Screenshot saved: " + name);
    return true;
}

}  // namespace gecko
