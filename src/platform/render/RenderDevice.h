#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "platform/math/Vector.h"

namespace gecko {

// The game draws at this resolution; windows letterbox it.
inline constexpr int kReferenceWidth = 1080;
inline constexpr int kReferenceHeight = 1920;
// Width over height of the reference screen: what the world cameras keep the width of.
inline constexpr float kReferenceAspect = static_cast<float>(kReferenceWidth) / static_cast<float>(kReferenceHeight);
// The portrait shapes the game fills, width over height: 3:4 down to 9:21. A screen outside
// them shows the nearest of them, centred.
inline constexpr float kWidestAspect = 3.f / 4.f;
inline constexpr float kNarrowestAspect = 9.f / 21.f;

struct PixelSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelSize&) const = default;
};

// Handle of a loaded texture. The default value is invalid; drawing it draws nothing.
struct TextureId {
    std::uint32_t value = 0;
    constexpr bool IsValid() const { return value != 0; }
    constexpr explicit operator bool() const { return IsValid(); }
    constexpr bool operator==(const TextureId&) const = default;
};

// Axis-aligned rectangle in pixels, from its top-left corner.
struct PixelRect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;
    constexpr bool operator==(const PixelRect&) const = default;
};

// Screen-space corners, y down: top-left, top-right, bottom-right, bottom-left.
// The texture's top-left lands on the first corner, so a rotated quad is just four points.
using Quad = std::array<Vector2, 4>;

// A centred quad of the given size, turned by degrees (counter-clockwise as seen on screen).
Quad MakeQuad(Vector2 center, Vector2 size, float degrees = 0.f);

struct Vertex {
    Vector2 position;  // screen pixels, y down
    Color color;
};

enum class TextAlign { Left, Center, Right };

// A dark rim behind text so it reads on the busy scenery: an outline around each glyph and/or a
// drop shadow. Sizes are pixels at the drawn size; the rim's alpha is multiplied by the text's.
struct TextEffect {
    int outline = 0;        // pixels around each glyph; 0: none
    Vector2 shadowOffset;   // pixels, y down; (0, 0): no shadow
    Color color{0.08f, 0.12f, 0.06f, 0.85f};

    constexpr bool Any() const { return outline > 0 || shadowOffset.x != 0.f || shadowOffset.y != 0.f; }
    constexpr bool operator==(const TextEffect&) const = default;
    // The look of text laid over the forest: a soft dark outline and a short shadow below it.
    static constexpr TextEffect OnScenery(int fontPixelSize) {
        const int rim = fontPixelSize >= 24 ? fontPixelSize / 12 : 1;
        TextEffect e;
        e.outline = rim < 1 ? 1 : rim;
        e.shadowOffset = Vector2{0.f, float(e.outline + 1)};
        return e;
    }
};

// The device level of the renderer: a target of fixed pixel size, textures, and draw calls
// issued between BeginFrame and EndFrame, in painter's order.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Pixel size of the drawing target (the reference resolution for the game's backends).
    virtual PixelSize ScreenSize() const = 0;

    virtual void BeginFrame(Color clear) = 0;
    virtual void EndFrame() = 0;

    // SVG or PNG. An SVG is rasterised to fit inside pixelWidth x pixelHeight (aspect kept;
    // non-positive sizes mean the file's own size). Cached by file and size. A missing or bad
    // file logs an error naming it and returns an invalid id.
    virtual TextureId LoadTexture(const std::filesystem::path& file, int pixelWidth, int pixelHeight) = 0;
    // Pixel size of a loaded texture; zero for an invalid id.
    virtual PixelSize TextureSize(TextureId id) const = 0;

    // Draws the texture (or the part of it given by source, in texture pixels) onto the quad,
    // multiplied by tint.
    virtual void DrawSprite(TextureId id, const Quad& corners, Color tint,
                            std::optional<PixelRect> source = std::nullopt) = 0;
    // Untextured triangles, three vertices each, colours blended across each triangle.
    virtual void DrawTriangles(std::span<const Vertex> vertices) = 0;
    virtual void DrawRect(const PixelRect& rect, Color color) = 0;

    // Text in UTF-8, '\n' starts a new line. position.y is the top of the first line; position.x
    // is the left edge, centre or right edge of each line depending on align. The effect is drawn
    // under the text and does not move or measure it.
    virtual void DrawText(std::string_view utf8, int fontPixelSize, Vector2 position, Color color,
                          TextAlign align = TextAlign::Left, const TextEffect& effect = {}) = 0;
    // Width of the widest line and height of all lines, in pixels.
    virtual Vector2 MeasureText(std::string_view utf8, int fontPixelSize) = 0;

    // Writes the last finished frame as a PNG; false (logged) when it cannot.
    virtual bool SaveScreenshot(const std::filesystem::path& file) = 0;

    // What the last finished frame cost the device, for the frame figures.
    struct FrameReport {
        int calls = 0;           // draw calls the frame was made of
        int reusedCalls = 0;     // of them, taken from a kept picture instead of drawn
        bool presented = false;  // a new picture reached the screen
    };
    virtual FrameReport LastFrameReport() const { return {}; }
};

}  // namespace gecko
