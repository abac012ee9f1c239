#pragma once

// What every suite may use: nothing of the game. The game's own test environment
// (GameTestEnv) is in support/game/.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Engine.h"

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

// A headless engine with an in-memory preference store and a private data folder, and none of
// the game's assets: what a layer's own tests run on.
struct HeadlessTestEnv {
    TempDir dataDir;
    Engine engine;
    HeadlessTestEnv();
    ~HeadlessTestEnv();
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
