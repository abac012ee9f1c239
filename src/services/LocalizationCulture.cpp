#include "services/LocalizationCulture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gecko {

namespace {

std::string Group(const std::string& digits, const std::string& sep) {
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out.push_back(digits[i]);
    }
    return out;
}

}  // namespace

const NumberCulture& NumberCulture::EnglishUS() {
    static const NumberCulture c{"en-US", ",", "."};
    return c;
}

const NumberCulture& NumberCulture::FrenchFR() {
    static const NumberCulture c{"fr-FR", "\u202F", ","};
    return c;
}

std::string NumberCulture::FormatInteger(long long n) const {
    // Through unsigned so the most negative value has a magnitude too.
    unsigned long long magnitude = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    std::string s = Group(std::to_string(magnitude), groupSeparator);
    return n < 0 ? "-" + s : s;
}

std::string NumberCulture::FormatNumber(double value, int decimals) const {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-\u221E" : "\u221E";
    decimals = std::clamp(decimals, 0, 15);
    const double scale = std::pow(10.0, decimals);
    // Halves away from zero, as the number formats of the game do.
    const double rounded = std::round(std::fabs(value) * scale);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", rounded);
    std::string digits = buf;
    if (static_cast<int>(digits.size()) <= decimals) digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - static_cast<size_t>(decimals));
    std::string out = Group(whole, groupSeparator);
    if (decimals > 0) out += decimalSeparator + digits.substr(whole.size());
    // No "-0": a value that rounds to zero has no sign.
    if (value < 0 && rounded != 0) out.insert(0, "-");
    return out;
}

}  // namespace gecko
