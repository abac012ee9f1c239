#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/AppAssets.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"

namespace gecko::test {

// A fresh folder under the system temp dir, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// An engine with every game asset created, an in-memory preference store and
// a private data folder: what one headless run of the game has. The assets read their
// configuration from `content` (the game's own when empty).
struct GameTestEnv {
    TempDir dataDir;
    Engine engine;
    GameStateManager* registry = nullptr;
    explicit GameTestEnv(const std::filesystem::path& content = {});
    ~GameTestEnv();
    void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// A case's description as a parameterised test's name: letters and digits kept, the rest '_'.
std::string CaseName(std::string description);

std::string ReadFile(const std::filesystem::path& p);
void WriteFile(const std::filesystem::path& p, const std::string& text);

}  // namespace gecko::test
