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

void SdlTextCache::EndFrame() {
    ++m_frame;
    const bool crowded = m_lines.size() > kMaxLines;
    if (!crowded && m_frame % 30 != 0) return;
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
