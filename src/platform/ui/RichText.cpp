/*
 * Turns tagged text into lines of styled runs, and reads the colours and sizes inside the tags.
 * ParseRichText cuts the string at angle brackets and feeds a Parser: plain stretches go to Text,
 * bracketed bodies to Tag, and a body that Tag refuses goes back to Text with its brackets. The
 * Parser holds the open styles, and every character takes the style open at that moment.
 * StripRichText runs the same parse and keeps only the characters, so both agree on what counts as
 * a tag.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace gecko {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Returns a view into the same characters, so the caller's string must outlive the result.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    // Only a matching pair is removed; a lone or mismatched quote stays and makes the value fail
    // later.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
    return s;
}

// Parses "N" or "N%" into a pixel size relative to base; false when it is not a size.
bool ParseSize(std::string_view value, int base, int& out) {
    value = Unquote(value);
    bool percent = false;
    if (!value.empty() && value.back() == '%') {
        percent = true;
        value.remove_suffix(1);
    }
    if (value.size() >= 2 && Lower(value.substr(value.size() - 2)) == "px") value.remove_suffix(2);
    value = Trim(value);
    if (value.empty()) return false;
    float v = 0.f;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // The number must use up the whole value, so "12abc" is refused, as are zero and negative
    // sizes.
    if (ec != std::errc() || ptr != value.data() + value.size() || !std::isfinite(v) || v <= 0.f) return false;
    // "150%" of a base of 36 is 54 pixels.
    float px = percent ? float(base) * v / 100.f : v;
    // A tiny size such as 0.2 rounds to 0 and is raised to 1; 5000 is cut to 1000.
    out = std::clamp(static_cast<int>(std::lround(px)), 1, 1000);
    return true;
}

// The style in force at one character. Bold and italic are counts of open tags, so the inner close
// in nested tags doesn't end the outer one.
struct Style {
    Color color;
    int size;
    int bold = 0;
    int italic = 0;
};

bool SameStyle(const TextRun& r, const Style& s) {
    return r.color == s.color && r.size == s.size && r.bold == (s.bold > 0) && r.italic == (s.italic > 0);
}

// Collects runs while tracking open tags. Colours and sizes are stacks whose bottom entry is the
// label's own style; it is never popped, so back() and front() are always valid.
class Parser {
public:
    Parser(Color base, int size) : m_base(base) {
        m_colors.push_back(base);
        m_sizes.push_back(size);
        m_lines.emplace_back();
    }

    void Text(std::string_view s) {
        for (char c : s) {
            if (c == '\n') {
                // A line break leaves the open styles alone, so a tag can span several lines.
                m_lines.emplace_back();
                continue;
            }
            Style st{m_colors.back(), m_sizes.back(), m_bold, m_italic};
            TextLine& line = m_lines.back();
            // A run starts only when a character arrives in a new style, so "<b></b>" leaves no
            // run and equal neighbouring styles share one.
            if (line.empty() || !SameStyle(line.back(), st))
                line.push_back({"", st.color, st.size, st.bold > 0, st.italic > 0});
            line.back().text.push_back(c);
        }
    }

    // True when the tag was understood (and so is not shown).
    bool Tag(std::string_view body) {
        std::string_view t = Trim(body);
        if (t.empty()) return false;
        bool closing = t.front() == '/';
        if (closing) t = Trim(t.substr(1));
        std::string_view name = t, value;
        bool hasValue = false;
        if (size_t eq = t.find('='); eq != std::string_view::npos) {
            name = Trim(t.substr(0, eq));
            value = t.substr(eq + 1);
            hasValue = true;
        }
        std::string n = Lower(name);
        if (closing) {
            // A closing tag with a value, such as "</color=red>", is shown as text.
            if (hasValue) return false;
            if (n == "b") return Pop(m_bold);
            if (n == "i") return Pop(m_italic);
            if (n == "color") return PopStack(m_colors);
            if (n == "size") return PopStack(m_sizes);
            return false;
        }
        if ((n == "b" || n == "i") && !hasValue) {
            ++(n == "b" ? m_bold : m_italic);
            return true;
        }
        if (n == "color" && hasValue) {
            Color c;
            if (!ParseRichTextColor(Unquote(value), c)) return false;
            // A tag alpha of 0.5 on a label faded to 0.5 gives 0.25.
            c.a *= m_base.a;
            m_colors.push_back(c);
            return true;
        }
        if (n == "size" && hasValue) {
            int px = 0;
            // Percentages refer to the label's base size, not the enclosing tag: at base 40,
            // "<size=50%>" inside another "<size=50%>" is still 20.
            if (!ParseSize(value, m_sizes.front(), px)) return false;
            m_sizes.push_back(px);
            return true;
        }
        return false;
    }

    // Moves the lines out, so this is the last call on a parser.
    std::vector<TextLine> Take() { return std::move(m_lines); }

private:
    // True even at zero, so a stray closing tag counts as understood and disappears.
    static bool Pop(int& counter) {
        if (counter > 0) --counter;
        return true;
    }
    template <class V>
    static bool PopStack(V& stack) {
        if (stack.size() > 1) stack.pop_back();
        return true;
    }
    Color m_base;
    std::vector<Color> m_colors;
    std::vector<int> m_sizes;
    int m_bold = 0, m_italic = 0;
    std::vector<TextLine> m_lines;
};

}  // namespace

bool ParseRichTextColor(std::string_view value, Color& out) {
    value = Trim(value);
    if (!value.empty() && value.front() == '#') {
        std::string_view hex = value.substr(1);
        // All digits are checked first, because the arithmetic below would take HexDigit's -1 as a
        // value.
        for (char c : hex)
            if (HexDigit(c) < 0) return false;
        auto byteAt = [&](size_t i) { return float(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])) / 255.f; };
        if (hex.size() == 6 || hex.size() == 8) {
            out = {byteAt(0), byteAt(2), byteAt(4), hex.size() == 8 ? byteAt(6) : 1.f};
            return true;
        }
        if (hex.size() == 3) {
            // Times 17 doubles the digit: F becomes 255, and 8 becomes 136, the same as 88.
            auto nib = [&](size_t i) { return float(HexDigit(hex[i]) * 17) / 255.f; };
            out = {nib(0), nib(1), nib(2), 1.f};
            return true;
        }
        return false;
    }
    static const std::pair<const char*, Color> kNames[] = {
        {"white", {1, 1, 1, 1}},        {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},          {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},         {"yellow", {1, 0.92156863f, 0.015686275f, 1}},
        {"orange", {1, 0.5f, 0, 1}},    {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
    };
    std::string n = Lower(value);
    for (const auto& [name, c] : kNames)
        if (n == name) {
            out = c;
            return true;
        }
    return false;
}

std::vector<TextLine> ParseRichText(std::string_view text, Color baseColor, int baseSize) {
    Parser p(baseColor, baseSize);
    size_t i = 0;
    while (i < text.size()) {
        size_t lt = text.find('<', i);
        if (lt == std::string_view::npos) {
            p.Text(text.substr(i));
            break;
        }
        p.Text(text.substr(i, lt - i));
        size_t gt = text.find('>', lt + 1);
        // A '<' that opens no complete tag, or a second '<' before the '>', is plain text.
        size_t nextLt = text.find('<', lt + 1);
        if (gt == std::string_view::npos || (nextLt != std::string_view::npos && nextLt < gt)) {
            // Only the '<' itself is emitted, and scanning resumes right after it. In "1 < 2 <b>x"
            // the first '<' is shown and "<b>" is still found as a tag.
            p.Text(text.substr(lt, 1));
            i = lt + 1;
            continue;
        }
        std::string_view body = text.substr(lt + 1, gt - lt - 1);
        if (!p.Tag(body)) p.Text(text.substr(lt, gt - lt + 1));
        i = gt + 1;
    }
    return p.Take();
}

std::string StripRichText(std::string_view text) {
    std::string out;
    bool first = true;
    // The colour and size given here affect only the runs' styles, which are dropped.
    for (const TextLine& line : ParseRichText(text, Color::White(), 10)) {
        // The break goes before each line but the first, so blank and trailing lines survive.
        if (!first) out.push_back('\n');
        first = false;
        for (const TextRun& r : line) out += r.text;
    }
    return out;
}

}  // namespace gecko
