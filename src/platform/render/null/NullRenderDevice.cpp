/*
 * Stands in for a drawing device by recording calls instead of producing pixels. Draw calls append
 * to the current frame's record and raise running totals; EndFrame turns that record into the last
 * frame, which can be read until the next EndFrame. Textures are a list of file and size that only
 * grows, so an id stays valid for the life of the device. Text is measured by arithmetic on the
 * character count.
 */
#include "platform/render/null/NullRenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/render/TextureKey.h"

namespace gecko {

NullRenderDevice::NullRenderDevice(PixelSize size) : m_size(size) {}

namespace {
// Empties a record but keeps its lists' storage, so steady frames do not allocate.
void Reset(NullRenderDevice::FrameRecord& frame, Color clear) {
    frame.clear = clear;
    frame.sprites.clear();
    frame.texts.clear();
    frame.rects.clear();
    frame.triangleCalls = 0;
    frame.triangleVertices = 0;
    frame.skippedSprites = 0;
}
}  // namespace

void NullRenderDevice::BeginFrame(Color clear) { Reset(m_current, clear); }

void NullRenderDevice::EndFrame() {
    // Swapping hands the finished record over without copying and brings back the older one's
    // storage for reuse. The reset must follow, or the next frame would start with stale draws.
    std::swap(m_last, m_current);
    Reset(m_current, m_last.clear);
    ++m_counts.frames;
}

namespace {
// An SVG's own size from its root's width and height, as the real device would rasterise it.
PixelSize SvgSize(const std::filesystem::path& file) {
    // A zero size tells LoadTexture to fall back to kUnsizedTexture.
    if (file.extension() != ".svg") return {};
    std::ifstream in(file);
    // Only the first 512 bytes are searched; a shorter file is trimmed to what was read.
    std::string head(512, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    auto number = [&](const char* attr) {
        const size_t at = head.find(attr);
        // atoi stops at the first character that is not a digit, so "24.5px" gives 24. The leading
        // space in the attribute names keeps "stroke-width" from matching.
        return at == std::string::npos ? 0 : std::atoi(head.c_str() + at + std::strlen(attr));
    };
    return {number(" width=\""), number(" height=\"")};
}
}  // namespace

TextureId NullRenderDevice::LoadTexture(const std::filesystem::path& file, int pixelWidth, int pixelHeight) {
    const std::string key = TextureCacheKey(file, pixelWidth, pixelHeight);
    // Failures are cached too, so a missing file is logged once per key and stays invalid even if
    // it appears later.
    if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;

    std::error_code ec;
    TextureId id;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Log::Error("Cannot load texture " + file.string() + ": file not found");
    } else {
        PixelSize size = kUnsizedTexture;
        if (pixelWidth > 0 && pixelHeight > 0) size = {pixelWidth, pixelHeight};
        else if (PixelSize own = SvgSize(file); own.width > 0 && own.height > 0) size = own;
        m_textures.push_back({file, size});
        // Taken after the push, so the first texture gets 1 and 0 stays free to mean invalid.
        id = TextureId{std::uint32_t(m_textures.size())};
        ++m_counts.textureLoads;
    }
    m_cache.emplace(key, id);
    return id;
}

PixelSize NullRenderDevice::TextureSize(TextureId id) const {
    if (!id.IsValid() || id.value > m_textures.size()) return {};
    return m_textures[id.value - 1].size;
}

std::filesystem::path NullRenderDevice::TextureFile(TextureId id) const {
    if (!id.IsValid() || id.value > m_textures.size()) return {};
    return m_textures[id.value - 1].file;
}

void NullRenderDevice::DrawSprite(TextureId id, const Quad& corners, Color tint, std::optional<PixelRect> source) {
    if (!id.IsValid() || id.value > m_textures.size()) {
        ++m_current.skippedSprites;
        ++m_counts.skippedSprites;
        return;
    }
    m_current.sprites.push_back({id, corners, tint, source});
    ++m_counts.sprites;
}

void NullRenderDevice::DrawTriangles(std::span<const Vertex> vertices) {
    // Integer division drops an incomplete last triangle: 7 vertices count as 6.
    const int whole = int(vertices.size() / 3 * 3);
    if (whole == 0) return;
    ++m_current.triangleCalls;
    m_current.triangleVertices += whole;
    ++m_counts.triangleCalls;
}

void NullRenderDevice::DrawRect(const PixelRect& rect, Color color) {
    m_current.rects.push_back({rect, color});
    ++m_counts.rects;
}

void NullRenderDevice::DrawText(std::string_view utf8, int fontPixelSize, Vector2 position, Color color,
                                TextAlign align, const TextEffect& effect) {
    if (utf8.empty() || fontPixelSize <= 0) return;
    m_current.texts.push_back({std::string(utf8), fontPixelSize, position, color, align, effect});
    ++m_counts.texts;
}

Vector2 NullRenderDevice::MeasureText(std::string_view utf8, int fontPixelSize) {
    if (utf8.empty() || fontPixelSize <= 0) return {};
    // Roughly DejaVu Sans: an average advance of 0.6 em and a line of 1.17 em.
    const float advance = 0.6f * float(fontPixelSize);
    // At size 16 a line is 19 high and a character 9.6 wide, so "ab\ncde" measures 29 by 38.
    const float line = std::ceil(1.17f * float(fontPixelSize));
    int lines = 0;
    int widest = 0;
    size_t start = 0;
    while (true) {
        const size_t end = utf8.find('\n', start);
        const std::string_view part = utf8.substr(start, end == std::string_view::npos ? end : end - start);
        widest = std::max(widest, Utf8Length(part));
        ++lines;
        // Tested after counting, so text ending in a newline gains an empty last line.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return {std::ceil(advance * float(widest)), line * float(lines)};
}

bool NullRenderDevice::SaveScreenshot(const std::filesystem::path& file) {
    Log::Error("Cannot save screenshot " + file.string() + ": the headless renderer draws no picture");
    return false;
}

bool NullRenderDevice::LastFrameHasText(std::string_view text) const {
    return std::any_of(m_last.texts.begin(), m_last.texts.end(),
                       [&](const TextDraw& t) { return t.text.find(text) != std::string::npos; });
}

}  // namespace gecko
