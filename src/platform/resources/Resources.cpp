/*
 * Turns resource paths into files on disk and reads them. A path first goes through SplitPath,
 * which either refuses it or yields plain parts; those parts are then matched level by level from
 * the root, so a spelling that differs in letter case still finds its entry. Loading and listing
 * build on those two steps, while Resolve also gives a path for entries that do not exist. Nothing
 * is cached here: each call asks for the root and searches the disk again, so a changed root or
 * file shows at the next call.
 */
#include "platform/resources/Resources.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#ifndef GECKO_DEFAULT_DATA_DIR
// Relative, so without a build-time definition the default root depends on the working directory.
#define GECKO_DEFAULT_DATA_DIR "data"
#endif

namespace gecko {
namespace {

namespace fs = std::filesystem;

// ASCII only and independent of the locale; bytes of multi-byte UTF-8 characters pass through
// unchanged and must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// The error_code overload turns a missing or inaccessible entry into false instead of an
// exception.
bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The entry of dir called name: exact if present, else the first (byte-wise)
// entry equal to it ignoring letter case. Empty when none.
fs::path Locate(const fs::path& dir, const std::string& name, bool wantFolder) {
    auto fits = [wantFolder](const fs::path& p) { return wantFolder ? IsFolder(p) : IsFile(p); };
    fs::path exact = dir / name;
    if (fits(exact)) return exact;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    std::string best;
    for (; !ec && it != end; it.increment(ec)) {
        std::string candidate = it->path().filename().string();
        // Directory order is unspecified, so the smallest name wins to keep the result repeatable:
        // asked for "stage1" with "Stage1" and "STAGE1" present, this picks "STAGE1", since 'T'
        // sorts before 't'.
        if (EqualsIgnoringCase(candidate, name) && fits(it->path()) && (best.empty() || candidate < best)) {
            best = std::move(candidate);
        }
    }
    return best.empty() ? fs::path() : dir / best;
}

// The folder for the given parts, matched case-insensitively; empty when missing.
fs::path LocateFolder(const std::vector<std::string>& parts, size_t count) {
    // A count of 0 returns the root itself, without checking that it exists.
    fs::path dir = Resources::Root();
    for (size_t i = 0; i < count; ++i) {
        dir = Locate(dir, parts[i], true);
        if (dir.empty()) return {};
    }
    return dir;
}

std::optional<std::string> ReadFile(const fs::path& file) {
    // Binary mode keeps line endings as they are stored.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("Resources: cannot read " + file.string() + ": " + std::strerror(errno));
        return std::nullopt;
    }
    std::ostringstream text;
    // Inserting from an empty file sets failbit on text, not on in, so an empty file gives an
    // empty string rather than nullopt.
    text << in.rdbuf();
    if (in.bad()) {
        Log::Error("Resources: cannot read " + file.string() + ": " + std::strerror(errno));
        return std::nullopt;
    }
    std::string s = std::move(text).str();
    // Editors on some systems start text files with a byte-order mark.
    if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0) s.erase(0, 3);
    return s;
}

bool HasExtension(const fs::path& file, std::string_view ext) {
    return EqualsIgnoringCase(file.extension().string(), ext);
}

bool IsTextAsset(const fs::path& file) { return HasExtension(file, ".json") || HasExtension(file, ".txt"); }

// Regular files directly in the folder, sorted by file name byte for byte.
std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (IsFile(it->path())) files.push_back(it->path());
    }
    // A listing that breaks off is logged, and the files found up to then are still returned.
    if (ec) Log::Error("Resources: cannot list " + dir.string() + ": " + ec.message());
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return files;
}

}  // namespace

fs::path Resources::DefaultRoot() { return fs::path(GECKO_DEFAULT_DATA_DIR); }

fs::path Resources::Root() { return Engine::HasCurrent() ? Root(Engine::Current()) : DefaultRoot(); }

fs::path Resources::Root(const Engine& engine) {
    return engine.ResourceRoot().empty() ? DefaultRoot() : fs::path(engine.ResourceRoot());
}

void Resources::SetRoot(Engine& engine, const fs::path& root) { engine.SetResourceRoot(root.string()); }

std::optional<std::vector<std::string>> Resources::SplitPath(std::string_view path) {
    auto refuse = [path](const char* why) -> std::optional<std::vector<std::string>> {
        Log::Error("Resources: refused resource path \"" + std::string(path) + "\": " + why);
        return std::nullopt;
    };
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return refuse("absolute paths are not resources");
    // Catches drive prefixes such as "C:", on every platform.
    if (path.size() >= 2 && path[1] == ':') return refuse("absolute paths are not resources");
    if (path.find('\0') != std::string_view::npos) return refuse("it contains a NUL character");
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound includes path.size(), where substr still gives an empty part. "Stages\" has size
    // 7: the first pass takes "Stages" and sets start to 7, the second takes "" and sets start to
    // 8, which ends the loop.
    while (start <= path.size()) {
        size_t stop = path.find_first_of("/\\", start);
        if (stop == std::string_view::npos) stop = path.size();
        std::string_view part = path.substr(start, stop - start);
        // Refused wherever it appears, even in "a/../b", so no later step has to work out where a
        // path ends up.
        if (part == "..") return refuse("it leaves the resource folder");
        // Dropping empty and "." parts makes "a//./b" the same as "a/b"; an empty path gives an
        // empty list, which stands for the root.
        if (!part.empty() && part != ".") parts.emplace_back(part);
        start = stop + 1;
    }
    return parts;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto parts = SplitPath(path);
    // The root itself has no asset name, and back() and size() - 1 below need at least one part.
    if (!parts || parts->empty()) return std::nullopt;
    fs::path dir = LocateFolder(*parts, parts->size() - 1);
    if (dir.empty()) return std::nullopt;
    for (const char* ext : {".json", ".txt"}) {
        // The extension is added before matching, so its case is ignored too, and a ".json" in any
        // case comes before an exact ".txt".
        fs::path file = Locate(dir, parts->back() + ext, false);
        // The first file found decides: if it cannot be read, the result is nullopt and ".txt" is
        // not tried.
        if (!file.empty()) return ReadFile(file);
    }
    return std::nullopt;
}

std::vector<TextAsset> Resources::LoadAllText(std::string_view folder) {
    std::vector<TextAsset> assets;
    auto parts = SplitPath(folder);
    if (!parts) return assets;
    fs::path dir = LocateFolder(*parts, parts->size());
    if (dir.empty()) {
        Log::Warning("Resources: no folder " + LogPath(folder));
        return assets;
    }
    for (const fs::path& file : FilesIn(dir)) {
        if (!IsTextAsset(file)) continue;
        std::optional<std::string> text = ReadFile(file);
        // ReadFile has already logged the reason; one unreadable file does not stop the rest.
        if (!text) continue;
        // Names can repeat: "a.json" and "a.txt" both become "a", the JSON one first.
        assets.push_back({file.stem().string(), std::move(*text), file});
    }
    return assets;
}

fs::path Resources::Resolve(std::string_view path) {
    auto parts = SplitPath(path);
    if (!parts) return {};
    fs::path p = Root();
    for (const std::string& part : *parts) {
        fs::path found = Locate(p, part, false);
        if (found.empty()) found = Locate(p, part, true);
        // A missing part is kept as written, so the caller still gets a full path to report or
        // test.
        p = found.empty() ? p / part : found;
    }
    return p;
}

std::string Resources::LogPath(std::string_view path) {
    // Resolve logs its own error when it refuses the path, before the fallback below is used.
    const fs::path resolved = Resolve(path);
    if (!resolved.empty()) return resolved.generic_string();
    std::string shown(path);
    for (char& c : shown)
        if (c == '\\') c = '/';
    return shown;
}

std::vector<fs::path> Resources::ListFiles(std::string_view folder, std::string_view extension) {
    auto parts = SplitPath(folder);
    if (!parts) return {};
    fs::path dir = LocateFolder(*parts, parts->size());
    // A missing folder gives an empty list without a log line, unlike LoadAllText.
    if (dir.empty()) return {};
    std::string ext(extension);
    // extension() includes the dot, so "svg" has to become ".svg" to match.
    if (!ext.empty() && ext[0] != '.') ext.insert(ext.begin(), '.');
    std::vector<fs::path> files = FilesIn(dir);
    if (!ext.empty()) {
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [&](const fs::path& f) { return !HasExtension(f, ext); }),
                    files.end());
    }
    return files;
}

}  // namespace gecko
