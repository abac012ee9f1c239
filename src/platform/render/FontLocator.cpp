/*
 * Picks the font file for text by trying candidates in order and returning the first that is a
 * regular file. FindFont does the choosing and calls AskFontconfig, which runs an external
 * process, only after the configured and game fonts have failed. Having no font is reported
 * through an empty result.
 */
#include "platform/render/FontLocator.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "platform/core/Log.h"

namespace gecko {
namespace {

bool IsFontFile(const std::filesystem::path& p) {
    // The error_code overload turns an unreadable path into false instead of an exception.
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::vector<std::filesystem::path> FontSearch::GameFontPaths() {
    // The bold face reads best over the scenery; the regular one is there if only it is installed.
    return {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
            "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"};
}

std::vector<std::filesystem::path> FontSearch::DefaultFontPaths() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
}

std::optional<std::filesystem::path> AskFontconfig() {
    // A fixed command: nothing from the player or the data reaches the shell.
    FILE* pipe = ::popen("fc-match -f '%{file}' sans-serif 2>/dev/null", "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[512];
    // The size limit bounds what is kept if the command prints far more than a path.
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0 && out.size() < 4096) out.append(buffer, n);
    // pclose waits for the command and yields its status, which is nonzero when the shell cannot
    // find fc-match.
    const int status = ::pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
    if (status != 0 || out.empty() || out.size() >= 4096) return std::nullopt;
    std::filesystem::path p(out);
    if (!p.is_absolute() || !IsFontFile(p)) return std::nullopt;
    return p;
}

std::optional<std::filesystem::path> FindFont(const FontSearch& search) {
    if (!search.configured.empty()) {
        // A configured file that is missing costs a warning, and the search goes on.
        if (IsFontFile(search.configured)) return search.configured;
        Log::Warning("Configured font not found: " + search.configured.string() + ", looking elsewhere");
    }
    for (const auto& p : search.gameFont) {
        if (IsFontFile(p)) return p;
    }
    if (search.askFontconfig) {
        if (auto p = AskFontconfig()) return p;
    }
    for (const auto& p : search.wellKnown) {
        if (IsFontFile(p)) return p;
    }
    Log::Error("No font found (configured path, Comfortaa, fc-match sans-serif, DejaVu Sans): text will not be drawn");
    return std::nullopt;
}

}  // namespace gecko
