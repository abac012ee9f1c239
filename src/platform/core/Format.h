#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gecko {

// The shortest text that reads back as the same float (2.5f -> "2.5"), "." decimal.
std::string FormatFloatShortest(float v);
std::string FormatDoubleShortest(double v);

// Composite format: {0}, {1}... replaced by the arguments; {{ and }} are literal
// braces; an index with no argument is left as it stands and logged.
std::string FormatComposite(std::string_view format, const std::vector<std::string>& args);

}  // namespace gecko
