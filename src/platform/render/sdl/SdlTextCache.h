#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <unordered_map>
#include <vector>

#include "platform/render/FontLocator.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace gecko {

// Text lines rasterised once with SDL2_ttf and kept as white textures (tinted when drawn), so a
// label redrawn every frame costs a texture copy, not a rasterisation. Lines unused for a while
// are dropped.
class SdlTextCache {
public:
    struct Line {
        SDL_Texture* texture = nullptr;  // null when the line could not be made
        int width = 0;
        int height = 0;
    };

    SdlTextCache(SDL_Renderer* renderer, FontSearch search);
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // The texture of one line (no '\n'); null when there is no font or the line is empty. With an
    // outline, the texture is the glyphs' rim only, grown by that many pixels on every side.
    const Line* Get(std::string_view line, int pixelSize, int outline = 0);
    // A line of number glyphs (a score, a distance, a count) as quads of one atlas texture, so a
    // number that changes every frame rasterises nothing once its glyphs are in the atlas. False
    // when the line holds anything else (words keep their whole-line texture, kerning and all) or
    // a glyph cannot be placed; the caller then draws Get's line. Quads are from the line's
    // top-left; with an outline, the rim's glyphs, grown as in Get.
    struct GlyphQuad {
        float x = 0.f, y = 0.f;  // pixels from the line's top-left
        float w = 0.f, h = 0.f;  // pixels
        float u0 = 0.f, v0 = 0.f, u1 = 0.f, v1 = 0.f;  // in the atlas
    };
    bool Glyphs(std::string_view line, int pixelSize, int outline, std::vector<GlyphQuad>& quads, SDL_Texture*& atlas);
    // Characters a number line may hold.
    static bool IsNumberLine(std::string_view line);
    // Bytes of the glyph atlases held.
    std::size_t AtlasBytes() const;

    // Width of one line without rasterising it.
    int LineWidth(std::string_view line, int pixelSize);
    int LineSkip(int pixelSize);  // distance from one line's top to the next
    int FontHeight(int pixelSize);
    bool HasFont();

    // Ages the cache by one frame and drops lines that have not been drawn for a while.
    void EndFrame();

    size_t CachedLines() const { return m_lines.size(); }
    long Rasterisations() const { return m_rasterisations; }  // lines, and glyphs put in the atlas
    const std::optional<std::filesystem::path>& FontFile() const { return m_fontFile; }

    static constexpr int kMaxPixelSize = 512;      // keeps a bad size from making huge glyphs
    static constexpr long kKeepFrames = 120;       // unused lines live this long
    static constexpr size_t kMaxLines = 1024;      // beyond this, anything not drawn this frame goes
    static constexpr int kMaxOutline = 16;

    // The outline thickness actually used for a size: at most a quarter of the size.
    static int ClampOutline(int outline, int pixelSize);

private:
    struct Entry {
        Line line;
        long lastUsed = 0;
    };
    TTF_Font* Font(int pixelSize, int outline = 0);
    void Drop(Entry& e);
    // Fills m_key with the line as the font will draw it, followed by the size and outline.
    void MakeKey(std::string_view line, int pixelSize, int outline);

    // The glyphs of one font size and outline, packed in shelves of one texture.
    struct Atlas {
        SDL_Texture* texture = nullptr;
        int side = 0;  // square, sized for about 25 glyphs of its font
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
        long lastUsed = 0;
        struct Glyph {
            int u = 0, v = 0, w = 0, h = 0;
            bool ok = false;
        };
        std::unordered_map<char32_t, Glyph> glyphs;
    };
    const Atlas::Glyph* AtlasGlyph(Atlas& atlas, TTF_Font* font, char32_t c);
    std::map<std::pair<int, int>, Atlas> m_atlases;  // by size and outline

    SDL_Renderer* m_renderer;
    FontSearch m_search;
    bool m_ttfReady = false;
    bool m_searched = false;
    std::optional<std::filesystem::path> m_fontFile;
    std::map<std::pair<int, int>, TTF_Font*> m_fonts;  // by size and outline
    bool m_hasNarrowSpace = true;  // false: U+202F is drawn as U+00A0, which the font has
    std::unordered_map<std::string, Entry> m_lines;
    std::string m_prefix;  // scratch of Glyphs
    std::string m_key;  // reused lookup key: no allocation for lines already cached
    long m_frame = 0;
    long m_rasterisations = 0;
};

}  // namespace gecko
