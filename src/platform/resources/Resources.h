#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gecko {

class Engine;

struct TextAsset {
    std::string name;                // file name without extension
    std::string text;
    std::filesystem::path fullPath;  // where it was read from
};

// Read-only content under the resource root (data/ by default), which each engine sets for itself.
// Resource paths take '/' or '\' as separators ("Stages\Stage1",
// "EndlessMode/NodeList", "Stages\" for a folder) and never leave the root:
// ".." and absolute paths are refused with a logged error.
// When a name has no exact match, a match ignoring ASCII letter case is used,
// so "Localization/english" finds "Localization/English.json".
class Resources {
public:
    static std::filesystem::path DefaultRoot();  // the repository's data/
    // The current engine's root (the default one while no engine is alive); what every
    // operation below reads under.
    static std::filesystem::path Root();
    static std::filesystem::path Root(const Engine& engine);
    // --resources DIR: the engine's root until it is torn down; an empty path is the default.
    static void SetRoot(Engine& engine, const std::filesystem::path& root);

    // A text asset by name without extension: "<path>.json", else "<path>.txt".
    // A missing asset gives nullopt quietly; an unreadable one logs an error.
    static std::optional<std::string> LoadText(std::string_view path);
    // Every text asset directly in the folder, in byte-wise file-name order.
    static std::vector<TextAsset> LoadAllText(std::string_view folder);
    // The file for a resource path as given (sprites and other files); empty
    // when the path is refused. The file need not exist.
    static std::filesystem::path Resolve(std::string_view path);
    // A resource path for a log line: the resolved file or folder with forward slashes (the
    // path as given, with '/' for '\', when it is refused).
    static std::string LogPath(std::string_view path);
    // Regular files directly in the folder whose extension matches (".svg" or
    // "svg"; empty for all), in byte-wise file-name order.
    static std::vector<std::filesystem::path> ListFiles(std::string_view folder, std::string_view extension = "");

    // Resource path -> its parts ("Stages\\Stage1" -> {"Stages", "Stage1"});
    // nullopt, with a logged error, for a path that would leave the root.
    static std::optional<std::vector<std::string>> SplitPath(std::string_view path);
};

}  // namespace gecko
