#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/RichText.h"

namespace gecko {

std::string Label::PlainText() const { return richText ? StripRichText(text) : text; }

void Label::DrawGraphic(RenderDevice& device, SpriteLibrary*, const PixelRect& rect, float alpha, float scale) {
    if (text.empty() || fontSize <= 0) return;
    Color base = color;
    base.a *= alpha;
    if (base.a <= 0.f) return;

    std::vector<TextLine> source;
    if (richText) {
        source = ParseRichText(text, base, fontSize);
    } else {
        size_t start = 0;
        while (true) {
            size_t nl = text.find('\n', start);
            std::string part = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            TextLine line;
            if (!part.empty()) line.push_back({part, base, fontSize});
            source.push_back(std::move(line));
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    }

    if (wordWrap && softLineBreaks && source.size() > 1) {
        std::vector<TextLine> joined;
        bool open = false;  // the last joined line takes the next one
        for (TextLine& line : source) {
            if (line.empty()) {
                joined.emplace_back();
                open = false;
                continue;
            }
            if (open) {
                const TextRun& first = line.front();
                joined.back().push_back({std::string(1, ' '), first.color, first.size, first.bold, first.italic});
                for (TextRun& r : line) joined.back().push_back(std::move(r));
            } else {
                joined.push_back(std::move(line));
            }
            open = true;
        }
        source = std::move(joined);
    }

    auto pixels = [&](int size, float k) { return std::max(1, static_cast<int>(std::lround(float(size) * scale * k))); };

    // Greedy breaks between words; a word wider than the box keeps a line of its own.
    auto wrapLines = [&](float k) {
        std::vector<TextLine> out;
        for (const TextLine& line : source) {
            TextLine cur;
            float width = 0.f;
            for (const TextRun& r : line) {
                size_t pos = 0;
                while (pos <= r.text.size()) {
                    size_t sp = r.text.find(' ', pos);
                    const std::string word = r.text.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
                    pos = sp == std::string::npos ? r.text.size() + 1 : sp + 1;
                    if (word.empty()) continue;
                    const std::string piece = cur.empty() ? word : " " + word;
                    const float w = device.MeasureText(piece, pixels(r.size, k)).x;
                    if (!cur.empty() && width + w > rect.width) {
                        out.push_back(std::move(cur));
                        cur.clear();
                        width = 0.f;
                        cur.push_back({word, r.color, r.size, r.bold, r.italic});
                        width = device.MeasureText(word, pixels(r.size, k)).x;
                        continue;
                    }
                    TextRun* last = cur.empty() ? nullptr : &cur.back();
                    if (last && last->size == r.size && last->color == r.color) last->text += piece;
                    else cur.push_back({piece, r.color, r.size, r.bold, r.italic});
                    width += w;
                }
            }
            out.push_back(std::move(cur));
        }
        return out;
    };

    std::vector<TextLine> lines;
    struct Placed {
        const TextRun* run;
        int px;
        Vector2 extent;
    };
    bool wrap = wordWrap && rect.width > 0.f;
    auto measure = [&](float k, std::vector<std::vector<Placed>>& out, std::vector<float>& widths,
                       std::vector<float>& heights) {
        lines = wrap ? wrapLines(k) : source;
        out.assign(lines.size(), {});
        widths.assign(lines.size(), 0.f);
        heights.assign(lines.size(), 0.f);
        for (size_t i = 0; i < lines.size(); ++i) {
            for (const TextRun& r : lines[i]) {
                if (r.text.empty() || r.color.a <= 0.f) continue;
                int px = pixels(r.size, k);
                Vector2 e = device.MeasureText(r.text, px);
                out[i].push_back({&r, px, e});
                widths[i] += e.x;
                heights[i] = std::max(heights[i], e.y);
            }
            // An empty line still takes a line's height.
            if (heights[i] <= 0.f) heights[i] = device.MeasureText("A", pixels(fontSize, k)).y;
        }
    };

    std::vector<std::vector<Placed>> placed;
    std::vector<float> widths, heights;
    float k = 1.f;
    measure(k, placed, widths, heights);
    if (autoShrink && rect.width > 0.f) {
        const float floorK = minFontSize > 0 && minFontSize < fontSize ? float(minFontSize) / float(fontSize)
                             : minFontSize > 0                        ? 1.f
                                                                      : 0.f;
        auto widest = [&] { return *std::max_element(widths.begin(), widths.end()); };
        auto total = [&] {
            float t = 0.f;
            for (float h : heights) t += h;
            return t;
        };
        if (wrap && shrinkBeforeWrap) {
            // One line at the floor or above? Then no wrapping.
            wrap = false;
            measure(floorK, placed, widths, heights);
            wrap = widest() > rect.width;
            measure(k, placed, widths, heights);
        }
        if (!wrap) {
            if (widest() > rect.width) {
                k = std::max(floorK, rect.width / widest());
                measure(k, placed, widths, heights);
                // Rounding to whole pixels can leave it a hair too wide.
                while (widest() > rect.width && k > floorK + 1e-4f && k > 0.05f) {
                    k = std::max(floorK, k * 0.97f);
                    measure(k, placed, widths, heights);
                }
            }
        } else {
            // Smaller text rewraps differently: step down until it fits or reaches the floor.
            while ((widest() > rect.width || total() > rect.height) && k > floorK + 1e-4f && k > 0.05f) {
                k = std::max(floorK, k * 0.93f);
                measure(k, placed, widths, heights);
            }
        }
    }

    // The rim grows and shrinks with the text, but never vanishes while the text shows.
    TextEffect rim = effect;
    if (rim.Any()) {
        const float s = scale * k;
        if (rim.outline > 0) rim.outline = std::max(1, static_cast<int>(std::lround(float(rim.outline) * s)));
        rim.shadowOffset = rim.shadowOffset * s;
    }

    float total = 0.f;
    for (float h : heights) total += h;
    float y = rect.y;
    if (verticalAlignment == VerticalAlign::Middle) y += (rect.height - total) * 0.5f;
    if (verticalAlignment == VerticalAlign::Bottom) y += rect.height - total;

    for (size_t i = 0; i < placed.size(); ++i) {
        const auto& runs = placed[i];
        if (runs.size() == 1) {
            // One style on the line: let the device align it, as plain labels are drawn.
            float x = alignment == TextAlign::Left     ? rect.x
                      : alignment == TextAlign::Center ? rect.x + rect.width * 0.5f
                                                       : rect.x + rect.width;
            device.DrawText(runs[0].run->text, runs[0].px, {x, y + heights[i] - runs[0].extent.y}, runs[0].run->color,
                            alignment, rim);
        } else if (!runs.empty()) {
            float x = alignment == TextAlign::Left     ? rect.x
                      : alignment == TextAlign::Center ? rect.x + (rect.width - widths[i]) * 0.5f
                                                       : rect.x + rect.width - widths[i];
            // Runs of different sizes share the line's bottom.
            for (const Placed& p : runs) {
                device.DrawText(p.run->text, p.px, {x, y + heights[i] - p.extent.y}, p.run->color, TextAlign::Left, rim);
                x += p.extent.x;
            }
        }
        y += heights[i];
    }
}

}  // namespace gecko
