#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/FontLocator.h"
#include "platform/render/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;

namespace gecko {

class SdlTextCache;

// Draws with an SDL_Renderer into a target texture of the reference resolution; at the end of
// a frame the target is letterboxed into the window (when there is one) and presented.
// Consecutive draws with the same texture go to SDL in one SDL_RenderGeometry call.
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
    // The last finished frame, row by row from the top, as RGBA bytes; false when there is none.
    bool ReadPixels(std::vector<std::uint8_t>& rgba) const;

    // SDL_RenderGeometry calls made by the last finished frame (batching shows here).
    int LastFrameBatches() const { return m_lastBatches; }
    const SdlTextCache& Text() const { return *m_text; }

    // Largest SVG raster side; bigger requests are scaled down to it.
    static constexpr int kMaxTextureSide = 8192;

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        PixelSize size;
    };
    SDL_Texture* Resolve(TextureId id, PixelSize* size) const;
    void Use(SDL_Texture* texture);
    void PushQuad(const Quad& corners, Color color, float u0, float v0, float u1, float v1);
    void Flush();
    void Present();
    SDL_Texture* MakeTarget(PixelSize size);

    SDL_Renderer* m_renderer;
    SDL_Window* m_window;
    PixelSize m_size;
    SDL_Texture* m_target = nullptr;
    std::string m_error;
    std::unique_ptr<SdlTextCache> m_text;

    std::vector<Texture> m_textures;                     // id value - 1
    std::unordered_map<std::string, TextureId> m_cache;  // failures cached as invalid ids

    // The batch being built: vertices and indices for one texture (or none).
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    SDL_Texture* m_batchTexture = nullptr;
    int m_batches = 0;
    int m_lastBatches = 0;
    bool m_inFrame = false;   // draws outside BeginFrame/EndFrame are dropped
    bool m_hasFrame = false;
};

}  // namespace gecko
