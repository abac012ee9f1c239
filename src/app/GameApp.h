#pragma once

#include <memory>

#include "app/AppOptions.h"
#include "platform/core/Engine.h"

namespace gecko {

class GameStateManager;

// Owns the engine and the game's assets for one run: start-up, the frame
// loop (headless or windowed) and the shutdown.
class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();

    // Everything up to the first scene; false if start-up cannot go on.
    bool Boot();
    void RunFrames(int n);
    int Run();  // Boot, loop, shutdown; the process exit code
    void Shutdown();

    Engine& GetEngine() { return *m_engine; }
    GameStateManager* Registry() const { return m_registry; }
    const AppOptions& Options() const { return m_options; }

private:
    int RunHeadless();
    int RunWindowed();

    AppOptions m_options;
    std::unique_ptr<Engine> m_engine;
    GameStateManager* m_registry = nullptr;
    bool m_shutDown = false;
};

}  // namespace gecko
