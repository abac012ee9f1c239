#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <unordered_map>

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
    // Width of one line without rasterising it.
    int LineWidth(std::string_view line, int pixelSize);
    int LineSkip(int pixelSize);  // distance from one line's top to the next
    int FontHeight(int pixelSize);
    bool HasFont();

    // Ages the cache by one frame and drops lines that have not been drawn for a while.
    void EndFrame();

    size_t CachedLines() const { return m_lines.size(); }
    long Rasterisations() const { return m_rasterisations; }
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

    SDL_Renderer* m_renderer;
    FontSearch m_search;
    bool m_ttfReady = false;
    bool m_searched = false;
    std::optional<std::filesystem::path> m_fontFile;
    std::map<std::pair<int, int>, TTF_Font*> m_fonts;  // by size and outline
    bool m_hasNarrowSpace = true;  // false: U+202F is drawn as U+00A0, which the font has
    std::unordered_map<std::string, Entry> m_lines;
    std::string m_key;  // reused lookup key: no allocation for lines already cached
    long m_frame = 0;
    long m_rasterisations = 0;
};

}  // namespace gecko
