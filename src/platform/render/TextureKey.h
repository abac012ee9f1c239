#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace gecko {

// Cache key of a texture load: the file, plus the size for SVGs (a PNG is one texture whatever
// size is asked).
std::string TextureCacheKey(const std::filesystem::path& file, int pixelWidth, int pixelHeight);
bool IsSvgFile(const std::filesystem::path& file);

// Number of code points in UTF-8 text (continuation bytes are not counted).
int Utf8Length(std::string_view text);

}  // namespace gecko
