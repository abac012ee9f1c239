#pragma once

#include <string>

namespace gecko {

// How numbers are written in a language: "en-US" 1,234,567.5 and "fr-FR"
// 1 234 567,5, French grouping with a narrow no-break space (U+202F).
struct NumberCulture {
    std::string name;          // "en-US", "fr-FR"
    std::string groupSeparator;
    std::string decimalSeparator;

    static const NumberCulture& EnglishUS();
    static const NumberCulture& FrenchFR();

    // "N0": grouped integer.
    std::string FormatInteger(long long n) const;
    // "N<decimals>": grouped, exactly that many decimals, halves away from zero.
    std::string FormatNumber(double value, int decimals) const;
};

}  // namespace gecko
