#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace gecko::bench {

// This bench run's own folder under the temporary folder, named after the process: two runs
// side by side never share or delete each other's files.
inline std::filesystem::path ScratchRoot() {
    return std::filesystem::temp_directory_path() / ("gecko-bench-" + std::to_string(::getpid()));
}

// A fresh, empty folder `name` of this run's own.
inline std::filesystem::path ScratchDir(const std::string& name) {
    const std::filesystem::path dir = ScratchRoot() / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void RemoveScratch() {
    std::error_code ec;
    std::filesystem::remove_all(ScratchRoot(), ec);
}

}  // namespace gecko::bench
