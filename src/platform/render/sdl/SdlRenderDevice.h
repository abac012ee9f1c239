#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/FontLocator.h"
#include "platform/render/Letterbox.h"
#include "platform/render/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;

namespace gecko {

class SdlTextCache;

// Draws with an SDL_Renderer into a target texture; at the end of a frame the target is
// letterboxed into the window (when there is one) and presented. Consecutive draws with the
// same texture go to SDL in one SDL_RenderGeometry call.
// Coordinates are always the picture's (ScreenSize); a window smaller than the picture gets a
// target of its own pixel size, so the rasteriser fills only the pixels the player sees.
// A frame is recorded and compared with the last one before anything is drawn: an unchanged
// frame is neither drawn nor presented, and a long unchanged beginning (the scene under a
// still overlay) is kept in a texture and reused.
// Made and owned by SdlVideo, which keeps the renderer alive for it.
class SdlRenderDevice final : public RenderDevice {
public:
    // window may be null (offscreen). Check Ready() after construction.
    SdlRenderDevice(SDL_Renderer* renderer, SDL_Window* window, FontSearch fonts,
                    PixelSize size = {kReferenceWidth, kReferenceHeight});
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    bool Ready() const { return m_target != nullptr; }
    // A new picture size (the window took another shape): the target is made again; false,
    // logged, when it cannot be, and the old one is kept.
    bool Resize(PixelSize size);
    const std::string& Error() const { return m_error; }

    PixelSize ScreenSize() const override { return m_size; }
    void BeginFrame(Color clear) override;
    void EndFrame() override;
    TextureId LoadTexture(const std::filesystem::path& file, int pixelWidth, int pixelHeight) override;
    PixelSize TextureSize(TextureId id) const override;
    void DrawSprite(TextureId id, const Quad& corners, Color tint, std::optional<PixelRect> source = std::nullopt) override;
    void DrawTriangles(std::span<const Vertex> vertices) override;
    void DrawRect(const PixelRect& rect, Color color) override;
    void DrawText(std::string_view utf8, int fontPixelSize, Vector2 position, Color color,
                  TextAlign align = TextAlign::Left, const TextEffect& effect = {}) override;
    Vector2 MeasureText(std::string_view utf8, int fontPixelSize) override;
    bool SaveScreenshot(const std::filesystem::path& file) override;
    FrameReport LastFrameReport() const override { return {m_lastBatches, m_lastReused, m_lastPresented}; }
    // The last finished frame, row by row from the top, as RGBA bytes; false when there is none.
    bool ReadPixels(std::vector<std::uint8_t>& rgba) const;

    // SDL_RenderGeometry calls the last finished frame recorded (batching shows here).
    int LastFrameBatches() const { return m_lastBatches; }
    // Whether the last finished frame reached the window (false: the same picture as before).
    bool LastFramePresented() const { return m_lastPresented; }
    // Recorded calls of the last frame that were drawn from the kept beginning instead.
    int LastFrameReusedBatches() const { return m_lastReused; }
    // Pixel size of the drawing target (ScreenSize() scaled down to the window).
    PixelSize DrawSize() const { return m_drawSize; }
    // The window lost its picture (exposed, restored): the next frame is presented whatever it holds.
    void Invalidate() { m_hasFrame = false; }
    // The last picture went straight to the window (no target texture in between).
    bool DrewToWindow() const { return m_direct; }
    const SdlTextCache& Text() const { return *m_text; }

    // Largest SVG raster side; bigger requests are scaled down to it.
    static constexpr int kMaxTextureSide = 8192;
    // Texture memory a phone can spare; beyond it, textures unused for kIdleFrames are let go
    // (a cutscene's slides, a closed screen's pictures) and made again if drawn later.
    static constexpr std::size_t kTextureBudgetBytes = std::size_t(64) << 20;
    static constexpr long kIdleFrames = 60;
    static constexpr std::chrono::milliseconds kIdleSeconds{1000};
    // Bytes of the textures held now (the text cache's lines not counted).
    std::size_t TextureBytes() const { return m_textureBytes; }
    void SetTextureBudget(std::size_t bytes) { m_textureBudget = bytes; }
    // An unchanged beginning of the picture is kept once it covers more than this many screens
    // (copying it back costs about one).
    static constexpr float kKeepAboveScreens = 1.5f;
    // Picture pixels a vertex may drift and still count as unchanged (a camera settling while
    // the game is paused): far below what a pixel's colour can show.
    static constexpr float kStillPixels = 1.f / 32.f;

private:
    struct Texture {
        SDL_Texture* texture = nullptr;  // null while let go
        PixelSize size;
        std::filesystem::path file;      // how to make it again
        int askWidth = 0, askHeight = 0;
        long lastUsed = 0;               // frame number
        std::chrono::steady_clock::time_point lastUsedAt;
        bool lost = false;               // could not be made again: draws nothing
        float madeAt = 1.f;              // the drawing scale it was rasterised for
        std::size_t bytes = 0;           // of the raster held
    };
    // One SDL_RenderGeometry call of a recorded frame.
    struct Batch {
        SDL_Texture* texture = nullptr;
        int firstVertex = 0, vertexCount = 0;
        int firstIndex = 0, indexCount = 0;
        float area = 0.f;  // picture pixels covered, overlaps counted again
        bool SameCall(const Batch& o) const {
            return texture == o.texture && firstVertex == o.firstVertex && vertexCount == o.vertexCount &&
                   firstIndex == o.firstIndex && indexCount == o.indexCount;
        }
    };
    // A recorded frame: everything needed to draw it again.
    struct Frame {
        Color clear = Color::Black();
        std::vector<SDL_Vertex> vertices;  // picture coordinates
        std::vector<int> indices;
        std::vector<Batch> batches;
        void Clear();
    };
    SDL_Texture* Resolve(TextureId id, PixelSize* size) const;
    // The texture to draw, made again first when it was let go.
    SDL_Texture* Resident(TextureId id, PixelSize* size);
    // Size in picture pixels; bytes of the raster made.
    TextureId LoadTextureByKey(const std::filesystem::path& file, int pixelWidth, int pixelHeight);
    SDL_Texture* Rasterise(const std::filesystem::path& file, int pixelWidth, int pixelHeight, PixelSize& size,
                           std::size_t& bytes, std::string& reason);
    // Over the budget, the textures unused for longest (and not for kIdleFrames) are let go.
    void LetGoOfUnused();
    void Use(SDL_Texture* texture);
    void PushQuad(const Quad& corners, Color color, float u0, float v0, float u1, float v1);
    // Wholly beyond one edge of the picture: nothing of it would show.
    bool OffPicture(const Quad& corners) const;
    void Flush();
    void Present();
    SDL_Texture* MakeTarget(PixelSize size);
    // Batches [0, count) of the frame that match the last frame's.
    size_t SamePrefix(const Frame& a, const Frame& b) const;
    // Clears `target` to the frame's colour and draws batches [from, to) at `scale`.
    void Replay(const Frame& frame, SDL_Texture* target, size_t from, size_t to, float scale, bool clear,
                float offsetX = 0.f, float offsetY = 0.f) const;
    // Where the picture goes in a window it fills edge to edge (no side bars to paint): drawn
    // straight there, without a switch to the target texture and a copy of it each frame (in a
    // browser, the switch makes the page wait for the GPU). False when it needs the target.
    bool DirectArea(Letterbox& box) const;
    // The target's size for a picture: the window's pixels when it shows the picture smaller.
    PixelSize WantedDrawSize(PixelSize picture) const;
    void FitToWindow();
    void DropKept();
    // The last frame drawn at the picture's full size into a fresh texture; null when it cannot be.
    SDL_Texture* FullSizeCopy() const;

    SDL_Renderer* m_renderer;
    SDL_Window* m_window;
    PixelSize m_size;
    PixelSize m_drawSize;
    float m_scale = 1.f;  // target pixels per picture pixel, at most 1
    SDL_Texture* m_target = nullptr;
    std::string m_error;
    std::unique_ptr<SdlTextCache> m_text;

    std::vector<Texture> m_textures;                     // id value - 1
    std::size_t m_textureBytes = 0;                      // of the textures held
    std::size_t m_textureBudget = kTextureBudgetBytes;
    long m_frameNumber = 0;
    std::chrono::steady_clock::time_point m_frameStart = std::chrono::steady_clock::now();
    std::unordered_map<std::string, TextureId> m_cache;  // failures cached as invalid ids
    // Every frame asks for its sprites again: by the path as given, so a hit costs no
    // normalised key (and no allocation); a miss goes through m_cache.
    struct Ask {
        std::string_view path;
        int width = 0, height = 0;
        bool operator==(const Ask&) const = default;
    };
    struct AskKey {
        std::string path;
        int width = 0, height = 0;
        operator Ask() const { return {path, width, height}; }
    };
    struct AskHash {
        using is_transparent = void;
        std::size_t operator()(const Ask& a) const {
            return std::hash<std::string_view>()(a.path) ^ (std::size_t(unsigned(a.width)) * 0x9E3779B1u) ^
                   (std::size_t(unsigned(a.height)) << 16);
        }
        std::size_t operator()(const AskKey& a) const { return (*this)(Ask(a)); }
    };
    struct AskEqual {
        using is_transparent = void;
        bool operator()(const Ask& a, const Ask& b) const { return a == b; }
        bool operator()(const AskKey& a, const Ask& b) const { return Ask(a) == b; }
        bool operator()(const Ask& a, const AskKey& b) const { return a == Ask(b); }
        bool operator()(const AskKey& a, const AskKey& b) const { return Ask(a) == Ask(b); }
    };
    std::unordered_map<AskKey, TextureId, AskHash, AskEqual> m_asked;

    Frame m_frame;                 // being recorded
    Frame m_last;                  // the one on screen
    Batch m_open;                  // the batch being built
    SDL_Texture* m_batchTexture = nullptr;
    mutable std::vector<SDL_Vertex> m_scaled;  // a batch's vertices in target pixels
    // The beginning of the picture kept for reuse: the first m_keptBatches batches of m_last.
    SDL_Texture* m_kept = nullptr;
    size_t m_keptBatches = 0;
    size_t m_lastPrefix = 0;       // how many batches the last frame shared with the one before
    int m_lastBatches = 0;
    int m_lastReused = 0;
    bool m_lastPresented = false;
    bool m_inFrame = false;   // draws outside BeginFrame/EndFrame are dropped
    bool m_hasFrame = false;  // m_target (or, when m_direct, the window) holds m_last
    bool m_direct = false;    // m_last went straight to the window, not into m_target
};

}  // namespace gecko
