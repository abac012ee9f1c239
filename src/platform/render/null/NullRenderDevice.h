#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderDevice.h"

namespace gecko {

// Headless renderer: draws nothing, but keeps a real size, hands out texture ids for files that
// exist, and records what each frame asked for so tests can assert on it.
class NullRenderDevice final : public RenderDevice {
public:
    struct SpriteDraw {
        TextureId id;
        Quad corners;
        Color tint;
        std::optional<PixelRect> source;
    };
    struct TextDraw {
        std::string text;
        int fontPixelSize = 0;
        Vector2 position;
        Color color;
        TextAlign align = TextAlign::Left;
        TextEffect effect;  // part of the one record: a rimmed text is still one text
    };
    struct RectDraw {
        PixelRect rect;
        Color color;
    };
    struct FrameRecord {
        Color clear;
        std::vector<SpriteDraw> sprites;
        std::vector<TextDraw> texts;
        std::vector<RectDraw> rects;
        int triangleCalls = 0;
        int triangleVertices = 0;
        int skippedSprites = 0;  // draws of an invalid texture id
    };
    // Totals since the device was made.
    struct DrawCounts {
        long frames = 0;
        long sprites = 0;
        long triangleCalls = 0;
        long rects = 0;
        long texts = 0;
        long skippedSprites = 0;
        long textureLoads = 0;  // loads that read a file (cache hits not counted)
    };

    explicit NullRenderDevice(PixelSize size = {kReferenceWidth, kReferenceHeight});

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
    // An estimate from the character count (no font is opened headless).
    Vector2 MeasureText(std::string_view utf8, int fontPixelSize) override;
    // There is no picture headless: logs an error and returns false.
    bool SaveScreenshot(const std::filesystem::path& file) override;

    // The frame being drawn, and the last one ended.
    const FrameRecord& CurrentFrame() const { return m_current; }
    const FrameRecord& LastFrame() const { return m_last; }
    const DrawCounts& Counts() const { return m_counts; }
    bool LastFrameHasText(std::string_view text) const;  // substring of any text drawn
    std::filesystem::path TextureFile(TextureId id) const;

    // Size given to an image loaded without a size whose own size is unknown (an SVG gives its
    // root's width and height).
    static constexpr PixelSize kUnsizedTexture{64, 64};

private:
    struct Texture {
        std::filesystem::path file;
        PixelSize size;
    };
    PixelSize m_size;
    FrameRecord m_current;
    FrameRecord m_last;
    DrawCounts m_counts;
    std::vector<Texture> m_textures;                    // id value - 1
    std::unordered_map<std::string, TextureId> m_cache;  // failures cached as invalid ids
};

}  // namespace gecko
