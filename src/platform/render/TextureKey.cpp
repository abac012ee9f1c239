/*
 * Builds the string a loaded texture is cached under and counts UTF-8 code points; the pixel size
 * enters the key just for files with an SVG extension, in any letter case.
 */
#include "platform/render/TextureKey.h"

#include <cctype>

namespace gecko {

bool IsSvgFile(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".svg";
}

std::string TextureCacheKey(const std::filesystem::path& file, int pixelWidth, int pixelHeight) {
    std::string key = file.lexically_normal().string();
    if (IsSvgFile(file)) {
        // Non-positive sizes all mean "the file's own size".
        key += '\n';
        key += std::to_string(pixelWidth > 0 ? pixelWidth : 0);
        key += 'x';
        key += std::to_string(pixelHeight > 0 ? pixelHeight : 0);
    }
    return key;
}

int Utf8Length(std::string_view text) {
    int n = 0;
    // Continuation bytes have the form 10xxxxxx, so "é" (C3 A9) adds 1, then 0.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace gecko
