#include "platform/render/sdl/SdlTextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace gecko {

SdlTextCache::SdlTextCache(SDL_Renderer* renderer, FontSearch search)
    : m_renderer(renderer), m_search(std::move(search)) {
    // TTF_Init counts its users, so other owners of SDL_ttf are not disturbed by our TTF_Quit.
    m_ttfReady = TTF_Init() == 0;
    if (!m_ttfReady) Log::Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
}

SdlTextCache::~SdlTextCache() {
    for (auto& [key, a] : m_atlases)
        if (a.texture) SDL_DestroyTexture(a.texture);
    for (auto& [key, e] : m_lines) Drop(e);
    for (auto& [size, font] : m_fonts)
        if (font) TTF_CloseFont(font);
    if (m_ttfReady) TTF_Quit();
}

void SdlTextCache::Drop(Entry& e) {
    if (e.line.texture) SDL_DestroyTexture(e.line.texture);
    e.line.texture = nullptr;
}

bool SdlTextCache::HasFont() {
    if (!m_searched) {
        m_searched = true;
        if (m_ttfReady) m_fontFile = FindFont(m_search);
        if (m_fontFile) Log::Info("Text font: " + m_fontFile->string());
    }
    return m_fontFile.has_value();
}

int SdlTextCache::ClampOutline(int outline, int pixelSize) {
    return std::clamp(std::min(outline, pixelSize / 4), 0, kMaxOutline);
}

TTF_Font* SdlTextCache::Font(int pixelSize, int outline) {
    if (pixelSize <= 0 || !HasFont()) return nullptr;
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    outline = ClampOutline(outline, pixelSize);
    auto it = m_fonts.find({pixelSize, outline});
    if (it != m_fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(m_fontFile->c_str(), pixelSize);
    if (!font) {
        Log::Error("Cannot open font " + m_fontFile->string() + ": " + TTF_GetError());
    } else {
        // An outline is a property of the opened font, so each thickness gets its own.
        if (outline > 0) TTF_SetFontOutline(font, outline);
        if (m_fonts.empty() && !TTF_GlyphIsProvided32(font, 0x202F) && TTF_GlyphIsProvided32(font, 0x00A0)) {
            // French sets a narrow no-break space before ! ? ; — without the glyph it would show as a box.
            m_hasNarrowSpace = false;
            Log::Info("Font " + m_fontFile->string() + " has no narrow no-break space (U+202F): drawn as U+00A0");
        }
    }
    m_fonts.emplace(std::make_pair(pixelSize, outline), font);  // a failure is kept too, so it is logged once
    return font;
}

void SdlTextCache::MakeKey(std::string_view line, int pixelSize, int outline) {
    m_key.clear();
    if (m_hasNarrowSpace) {
        m_key.assign(line);
    } else {
        static constexpr std::string_view kNarrow = "\xE2\x80\xAF", kNoBreak = "\xC2\xA0";
        size_t start = 0;
        for (size_t at; (at = line.find(kNarrow, start)) != std::string_view::npos; start = at + kNarrow.size()) {
            m_key.append(line.substr(start, at - start));
            m_key.append(kNoBreak);
        }
        m_key.append(line.substr(start));
    }
    m_key.push_back('\0');
    m_key.append(std::to_string(pixelSize));
    if (outline > 0) {
        m_key.push_back('o');
        m_key.append(std::to_string(outline));
    }
}

int SdlTextCache::LineSkip(int pixelSize) {
    TTF_Font* f = Font(pixelSize);
    return f ? TTF_FontLineSkip(f) : 0;
}

int SdlTextCache::FontHeight(int pixelSize) {
    TTF_Font* f = Font(pixelSize);
    return f ? TTF_FontHeight(f) : 0;
}

int SdlTextCache::LineWidth(std::string_view line, int pixelSize) {
    if (line.empty()) return 0;
    TTF_Font* f = Font(pixelSize);  // first: it learns whether the narrow space must be replaced
    if (!f) return 0;
    MakeKey(line, pixelSize, 0);
    if (auto it = m_lines.find(m_key); it != m_lines.end()) return it->second.line.width;
    int w = 0, h = 0;
    // The key holds the line followed by a NUL, which is what SDL_ttf reads.
    if (TTF_SizeUTF8(f, m_key.c_str(), &w, &h) != 0) return 0;
    return w;
}

const SdlTextCache::Line* SdlTextCache::Get(std::string_view line, int pixelSize, int outline) {
    if (line.empty() || pixelSize <= 0) return nullptr;
    outline = ClampOutline(outline, std::min(pixelSize, kMaxPixelSize));
    TTF_Font* f = Font(pixelSize, outline);
    if (!f) return nullptr;
    MakeKey(line, pixelSize, outline);
    if (auto it = m_lines.find(m_key); it != m_lines.end()) {
        it->second.lastUsed = m_frame;
        return it->second.line.texture ? &it->second.line : nullptr;
    }

    Entry e;
    e.lastUsed = m_frame;
    ++m_rasterisations;
    // Text with a NUL inside stops there, as SDL_ttf reads C strings.
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, m_key.c_str(), SDL_Color{255, 255, 255, 255});
    if (s) {
        e.line.texture = SDL_CreateTextureFromSurface(m_renderer, s);
        e.line.width = s->w;
        e.line.height = s->h;
        SDL_FreeSurface(s);
    }
    if (!e.line.texture) {
        // Kept as a failed entry so a line that cannot be made is not retried every frame.
        Log::Error("Cannot draw text \"" + std::string(line.substr(0, 40)) + "\": " + SDL_GetError());
    } else {
        SDL_SetTextureBlendMode(e.line.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.line.texture, SDL_ScaleModeLinear);
    }
    auto [it, inserted] = m_lines.emplace(m_key, e);
    return it->second.line.texture ? &it->second.line : nullptr;
}

bool SdlTextCache::IsNumberLine(std::string_view line) {
    if (line.empty()) return false;
    bool digit = false;
    for (char c : line) {
        if (c >= '0' && c <= '9') {
            digit = true;
            continue;
        }
        // Separators numbers are shown with in both languages (1,234 / 1 234 / 12.5 / 3/4 / +5 / x2 / 50%).
        if (std::string_view(" ,.:/+-x%").find(c) == std::string_view::npos) return false;
    }
    return digit;
}

const SdlTextCache::Atlas::Glyph* SdlTextCache::AtlasGlyph(Atlas& atlas, TTF_Font* font, char32_t c) {
    if (auto it = atlas.glyphs.find(c); it != atlas.glyphs.end()) return it->second.ok ? &it->second : nullptr;
    Atlas::Glyph& g = atlas.glyphs[c];  // a failure is kept: not retried every frame
    if (!TTF_GlyphIsProvided32(font, Uint32(c))) return nullptr;
    if (!atlas.texture) {
        // Five rows of five cells: the digits and the separators of numbers fit, with room to spare.
        atlas.side = (TTF_FontHeight(font) + 1) * 5 / 16 * 16 + 16;
        atlas.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, atlas.side,
                                          atlas.side);
        if (!atlas.texture) {
            Log::Error(std::string("Cannot make the glyph atlas: ") + SDL_GetError());
            return nullptr;
        }
        const std::vector<Uint32> clear(size_t(atlas.side) * size_t(atlas.side), 0u);
        SDL_UpdateTexture(atlas.texture, nullptr, clear.data(), atlas.side * 4);
        SDL_SetTextureBlendMode(atlas.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(atlas.texture, SDL_ScaleModeLinear);
    }
    // The glyph alone, as a one-glyph line: the same cell the line's rendering puts it in.
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, Uint32(c), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return nullptr;
    // One pixel apart, so linear filtering never reads a neighbour.
    if (atlas.shelfX + argb->w + 1 > atlas.side) {
        atlas.shelfX = 0;
        atlas.shelfY += atlas.shelfHeight + 1;
        atlas.shelfHeight = 0;
    }
    const bool fits = argb->w + 1 <= atlas.side && atlas.shelfY + argb->h + 1 <= atlas.side;
    if (fits) {
        g = {atlas.shelfX, atlas.shelfY, argb->w, argb->h, true};
        const SDL_Rect at{g.u, g.v, g.w, g.h};
        g.ok = SDL_UpdateTexture(atlas.texture, &at, argb->pixels, argb->pitch) == 0;
        atlas.shelfX += argb->w + 1;
        atlas.shelfHeight = std::max(atlas.shelfHeight, argb->h);
        ++m_rasterisations;
    }
    SDL_FreeSurface(argb);
    return g.ok ? &g : nullptr;
}

bool SdlTextCache::Glyphs(std::string_view line, int pixelSize, int outline, std::vector<GlyphQuad>& quads,
                          SDL_Texture*& atlasTexture) {
    quads.clear();
    if (!IsNumberLine(line) || pixelSize <= 0) return false;
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    outline = ClampOutline(outline, pixelSize);
    TTF_Font* fill = Font(pixelSize);
    TTF_Font* font = Font(pixelSize, outline);
    if (!fill || !font) return false;
    Atlas& atlas = m_atlases[{pixelSize, outline}];
    atlas.lastUsed = m_frame;
    // Each glyph goes where the line would put it: the width of the text up to and with it, less
    // its own, as the plain font shapes it (kerning against the glyph before and fractional
    // advances are the font's own; an outline does not move the glyphs).
    for (size_t k = 0; k < line.size(); ++k) {
        const Uint32 c = Uint32(static_cast<unsigned char>(line[k]));
        const Atlas::Glyph* g = AtlasGlyph(atlas, font, c);
        if (!g) return false;
        if (c == ' ') continue;
        int upTo = 0, own = 0, h = 0;
        m_prefix.assign(line.substr(0, k + 1));
        if (TTF_SizeUTF8(fill, m_prefix.c_str(), &upTo, &h) != 0) return false;
        m_prefix.assign(line.substr(k, 1));
        if (TTF_SizeUTF8(fill, m_prefix.c_str(), &own, &h) != 0) return false;
        const float side = float(atlas.side);
        quads.push_back({float(upTo - own), 0.f, float(g->w), float(g->h), float(g->u) / side, float(g->v) / side,
                         float(g->u + g->w) / side, float(g->v + g->h) / side});
    }
    atlasTexture = atlas.texture;
    return true;
}

std::size_t SdlTextCache::AtlasBytes() const {
    std::size_t bytes = 0;
    for (const auto& [key, a] : m_atlases)
        if (a.texture) bytes += std::size_t(a.side) * std::size_t(a.side) * 4;
    return bytes;
}

void SdlTextCache::EndFrame() {
    ++m_frame;
    const bool crowded = m_lines.size() > kMaxLines;
    if (!crowded && m_frame % 30 != 0) return;
    // A size no number has been drawn at for a while (a popup that grew and went) lets its atlas go.
    for (auto it = m_atlases.begin(); it != m_atlases.end();) {
        if (m_frame - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = m_atlases.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        const long age = m_frame - it->second.lastUsed;
        if (age > kKeepFrames || (crowded && age > 1)) {
            Drop(it->second);
            it = m_lines.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace gecko
