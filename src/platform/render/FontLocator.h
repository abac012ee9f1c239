#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace gecko {

// Where the text font comes from, tried in order: the configured file, the game's own font
// (Comfortaa, from the Debian package fonts-comfortaa), fontconfig's choice for "sans-serif",
// then well-known Debian paths.
struct FontSearch {
    std::filesystem::path configured;  // empty: none configured
    std::vector<std::filesystem::path> gameFont = GameFontPaths();
    bool askFontconfig = true;
    std::vector<std::filesystem::path> wellKnown = DefaultFontPaths();

    static std::vector<std::filesystem::path> GameFontPaths();
    static std::vector<std::filesystem::path> DefaultFontPaths();
};

// The first readable font file of the search; none (logged as an error) when all fail.
std::optional<std::filesystem::path> FindFont(const FontSearch& search);

// fontconfig's file for "sans-serif" through fc-match; none when fc-match is missing or answers
// nothing usable.
std::optional<std::filesystem::path> AskFontconfig();

}  // namespace gecko
