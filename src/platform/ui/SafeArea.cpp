/*
 * Turns text settings into safe area insets or a screen size, and accepts a value only when the
 * whole text fits the format. On failure the parsers fill error and return nullopt; on success
 * error is left as it was.
 */
#include "platform/ui/SafeArea.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace gecko {

namespace {

bool ReadNumber(std::string_view s, float& out) {
    // The end check refuses trailing characters such as "12px", and isfinite refuses "inf" and
    // "nan", which from_chars reads as numbers. A refused value may still have been written to
    // out.
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool ReadWhole(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::optional<SafeAreaInsets> ParseSafeArea(const std::string& text, std::string& error) {
    std::vector<std::string_view> parts;
    std::string_view rest = text;
    // The parts are views into text, not copies. An empty field is kept as an empty part, so
    // "1,2,,4" fails in ReadNumber and "1,2,3,4," fails the count with five parts.
    for (size_t comma; (comma = rest.find(',')) != std::string_view::npos; rest.remove_prefix(comma + 1))
        parts.push_back(rest.substr(0, comma));
    parts.push_back(rest);
    if (parts.size() != 4) {
        error = "expected TOP,RIGHT,BOTTOM,LEFT (four numbers of pixels)";
        return std::nullopt;
    }
    float v[4];
    for (size_t i = 0; i < 4; ++i)
        if (!ReadNumber(parts[i], v[i]) || v[i] < 0.f) {
            error = "'" + std::string(parts[i]) + "' is not a number of pixels (0 or more)";
            return std::nullopt;
        }
    return SafeAreaInsets{v[0], v[1], v[2], v[3]};
}

std::optional<PixelSize> ParseScreenSize(const std::string& text, std::string& error) {
    // Splits at the first 'x', so "10x20x30" fails because "20x30" is not a whole number.
    const size_t x = text.find('x');
    PixelSize s;
    // Past 8192 no render target can be made; a phone is far below it.
    if (x == std::string::npos || !ReadWhole(std::string_view(text).substr(0, x), s.width) ||
        !ReadWhole(std::string_view(text).substr(x + 1), s.height) || s.width <= 0 || s.height <= 0 ||
        s.width > 8192 || s.height > 8192) {
        error = "expected WxH in whole pixels, 1 to 8192 each (e.g. 1080x2400)";
        return std::nullopt;
    }
    return s;
}

}  // namespace gecko
