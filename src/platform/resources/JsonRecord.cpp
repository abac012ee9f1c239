/*
 * Supplies the non-template half of record reading and writing: located error messages, float
 * conversion in both directions, UTF-8 repair and the parse step. ParseJsonText builds the tree
 * that the header's templates walk, pushing each name or index onto the context. Failures reach
 * Expected or Report, which log the path and clear the flag ReadRecord returns. When writing,
 * floats pass through FloatForJson and strings through ValidUtf8.
 */
#include "platform/resources/JsonRecord.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

#include "platform/core/Log.h"

namespace gecko {
namespace json_record {

std::string ReadContext::Pointer() const {
    std::string p;
    for (const Segment& s : m_path) {
        p += '/';
        if (s.isIndex) {
            p += std::to_string(s.index);
            continue;
        }
        // Escaping keeps a slash inside a key from reading as a new step: key "a/b" then index 2
        // gives "/a~1b/2".
        for (char c : s.key) {
            if (c == '~') p += "~0";
            else if (c == '/') p += "~1";
            else p += c;
        }
    }
    return p;
}

std::string ReadContext::Where() const {
    std::string where(m_file);
    where += ": ";
    if (!m_path.empty()) where += Pointer() + ": ";
    return where;
}

void ReadContext::Expected(std::string_view kind) {
    // Nothing sets this back to true, so one bad field fails the whole read even though later
    // fields are still filled.
    m_ok = false;
    std::string text = Where() + "expected " + std::string(kind);
    if (m_path.empty()) text += " at the top level";
    Log::Error(text);
}

void ReadContext::Report(std::string_view detail) {
    m_ok = false;
    Log::Error(Where() + std::string(detail));
}

void ReadContext::Warn(std::string_view detail) { Log::Warning(Where() + std::string(detail)); }

double FloatForJson(float f) {
    if (!std::isfinite(f)) return static_cast<double>(f);
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    double d = static_cast<double>(f);
    // Widening 0.1f directly would dump as 0.10000000149011612; going through its shortest text
    // "0.1" gives the double 0.1 instead.
    if (ec == std::errc()) {
        double shortest = 0;
        auto parsed = std::from_chars(buf, end, shortest);
        // Reading the text as a double and narrowing could in principle land
        // on a neighbour; keep the exact value then.
        if (parsed.ec == std::errc() && static_cast<float>(shortest) == f) d = shortest;
    }
    return d;
}

bool NarrowToFloat(double d, float& out) {
    constexpr double kMax = std::numeric_limits<float>::max();
    // Half a unit in the last place above FLT_MAX: from there on, rounding gives infinity.
    constexpr double kLimit = kMax + 0x1p103;
    if (std::isnan(d)) {
        out = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    // The limit itself is refused because a tie rounds to even, which here is infinity. On false,
    // out keeps its old value.
    if (d >= kLimit || d <= -kLimit) return false;
    // Values between FLT_MAX and the limit are clamped by hand, since casting a double outside
    // float's range is undefined.
    if (d > kMax) out = std::numeric_limits<float>::max();
    else if (d < -kMax) out = -std::numeric_limits<float>::max();
    else out = static_cast<float>(d);
    return true;
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        size_t len = 0;
        unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (c < 0x80) len = 1;
        else if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c == 0xE0) len = 3, lo = 0xA0;
        else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) len = 3;
        else if (c == 0xED) len = 3, hi = 0x9F;  // no surrogates
        else if (c == 0xF0) len = 4, lo = 0x90;
        else if (c >= 0xF1 && c <= 0xF3) len = 4;
        else if (c == 0xF4) len = 4, hi = 0x8F;
        // A length of 0 marks a byte that cannot start a sequence; the second test catches one cut
        // off by the end of the text.
        bool ok = len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            const unsigned b = s[i + k];
            ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        }
        if (ok) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            // Skips only one byte, so valid text after a broken sequence survives: E2 82 41
            // becomes two U+FFFD and then "A".
            ++i;
        }
    }
    return out;
}

}  // namespace json_record

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string_view file) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // what() starts with the library's own tag, e.g. "[json.exception.parse_error.101] ".
        std::string_view what = e.what();
        if (size_t tag = what.find("] "); what.rfind("[json.exception.", 0) == 0 && tag != std::string_view::npos) {
            what.remove_prefix(tag + 2);
        }
        Log::Error(std::string(file) + ": malformed JSON: " + std::string(what));
    } catch (const std::exception& e) {
        Log::Error(std::string(file) + ": cannot parse JSON: " + e.what());
    }
    return std::nullopt;
}

}  // namespace gecko
