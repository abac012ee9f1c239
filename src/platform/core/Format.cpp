/*
 * Turns numbers into their shortest round-trip text and fills numbered placeholders in a string.
 * FormatComposite takes arguments that are already strings, so numbers are formatted first. It
 * scans the format once, left to right, and does not rescan inserted text, so braces inside an
 * argument stay as they are.
 */
#include "platform/core/Format.h"

#include <charconv>
#include <cmath>

#include "platform/core/Log.h"

namespace gecko {

std::string FormatFloatShortest(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // The float overload matters: 0.1f gives "0.1", while the same value widened to double would
    // give "0.10000000149011612".
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    return s == "-0" ? "-0" : s;
}

std::string FormatDoubleShortest(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string FormatComposite(std::string_view f, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(f.size());
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        // Doubled braces are tested before placeholders, so "{{0}}" gives "{0}" and no argument is
        // used.
        if (c == '{' && i + 1 < f.size() && f[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < f.size() && f[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c == '{') {
            size_t close = f.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view inner = f.substr(i + 1, close - i - 1);
                int index = -1;
                auto res = std::from_chars(inner.data(), inner.data() + inner.size(), index);
                // The whole text between the braces must be a non-negative int. "{}", "{x}",
                // "{0:F2}" and an index too large for int fail here and are copied as plain text
                // without a log line.
                if (res.ec == std::errc() && res.ptr == inner.data() + inner.size() && index >= 0) {
                    if (static_cast<size_t>(index) < args.size()) {
                        out += args[static_cast<size_t>(index)];
                    } else {
                        Log::Warning("Format: no argument for {" + std::string(inner) + "} in \"" + std::string(f) + "\"");
                        out.append(f.substr(i, close - i + 1));
                    }
                    // Stops on the closing brace; the loop's ++i then steps past it.
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

}  // namespace gecko
