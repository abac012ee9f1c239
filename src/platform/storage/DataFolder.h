#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace gecko {

class Engine;

// The app's private, persistent, writable folder (saves live here).
// Relative paths given to the operations are taken under Root(); absolute
// paths are used as they are. Every failure logs an error naming the path and
// the OS reason and returns false / nullopt; nothing throws.
class DataFolder {
public:
    // $XDG_DATA_HOME/GeckoRun, else ~/.local/share/GeckoRun.
    static std::filesystem::path DefaultRoot();
    // The current engine's folder (the default one while no engine is alive): DefaultRoot()
    // until SetRoot is called (--data-dir); either is made absolute against the working folder
    // of that moment, so every file resolves once, to one place. It goes with the engine.
    static std::filesystem::path Root();
    static std::filesystem::path Root(Engine& engine);
    static void SetRoot(Engine& engine, const std::filesystem::path& root);  // empty: the default

    static bool FolderExists(const std::filesystem::path& path);
    static bool FileExists(const std::filesystem::path& path);  // regular files only
    // Creates the missing parents too; an existing folder is success.
    static bool CreateFolder(const std::filesystem::path& path);

    static std::optional<std::string> ReadText(const std::filesystem::path& path);
    // Replaces the file as one step: a crash or a failed write leaves either
    // the old content or the new, never a mix. The folder must exist.
    static bool WriteTextAtomic(const std::filesystem::path& path, const std::string& text);
    // A file that is already absent is success.
    static bool DeleteFile(const std::filesystem::path& path);

    // Removes the temporaries a killed save left in folder: files named like
    // WriteTextAtomic's (".<name>.tmp-<pid>-<n>"), written before this process
    // started by a process that is gone. Returns how many were removed. The
    // first read or write in a folder does this once per process.
    static int RemoveStaleTemporaries(const std::filesystem::path& folder);

private:
    static std::filesystem::path Full(const std::filesystem::path& path);
};

}  // namespace gecko
