#pragma once

#include <filesystem>
#include <memory>

#include "app/AppOptions.h"
#include "platform/core/Engine.h"

namespace gecko {

class GameStateManager;
class ScriptedInput;
class AutoplayBot;
class ScreenLog;
class Presentation;
class ProgressLog;
class FrameStats;
class SdlHapticDevice;
class AudioSystem;
class SdlDeviceInfo;
class EventPipeline;
class SafeAreaSource;

// Owns the engine and the game's assets for one run: start-up, the frame
// loop (headless or windowed) and the shutdown.
class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();

    // A platform's own safe area (the browser's CSS insets) in place of the --safe-area option;
    // before Boot.
    void UseSafeArea(std::unique_ptr<SafeAreaSource> source) { m_safeArea = std::move(source); }
    // Everything up to the first scene; false if start-up cannot go on.
    bool Boot();
    void RunFrames(int n);
    // One frame of a window: its events, then the engine's step for the real time elapsed. The
    // desktop's loop and the browser's animation frame both call it.
    void Frame(float elapsedSeconds);
    // The page or app went out of sight (true) or came back: the application-pause hooks run at
    // once (a hidden browser tab gets no more frames), and nothing is drawn meanwhile.
    void SetHidden(bool hidden);
    int Run();  // Boot, loop, shutdown; the process exit code
    void Shutdown();

    Engine& GetEngine() { return *m_engine; }
    GameStateManager* Registry() const { return m_registry; }
    AutoplayBot* Bot() const { return m_bot.get(); }
    Presentation* GetPresentation() const { return m_presentation.get(); }
    ProgressLog* Progress() const { return m_progress.get(); }
    EventPipeline* Analytics() const { return m_analytics.get(); }
    ScreenLog* Screens() const { return m_screens.get(); }
    const AppOptions& Options() const { return m_options; }

private:
    int RunHeadless();
    int RunWindowed();
    int RunScreenshot();
    bool OpenPresentation();
    bool OpenAudio();  // false when a requested recording cannot be made
    bool OpenDataFolder();
    void OpenAnalytics();
    void ApplyPrefs();
    // A run without a window stops when its first frame found nothing to play.
    bool HasSomethingToPlay() const;
    bool StoryFinished() const;

    AppOptions m_options;
    std::unique_ptr<Engine> m_engine;
    GameStateManager* m_registry = nullptr;
    std::unique_ptr<ScriptedInput> m_scriptedInput;
    std::unique_ptr<AutoplayBot> m_bot;
    std::unique_ptr<Presentation> m_presentation;
    std::unique_ptr<ProgressLog> m_progress;
    std::unique_ptr<FrameStats> m_frameStats;
    std::unique_ptr<ScreenLog> m_screens;
    std::unique_ptr<AudioSystem> m_audio;
    std::unique_ptr<SdlHapticDevice> m_haptics;
    std::unique_ptr<SdlDeviceInfo> m_device;
    std::unique_ptr<EventPipeline> m_analytics;
    std::unique_ptr<SafeAreaSource> m_safeArea;  // the desktop's: the --safe-area insets
    bool m_shutDown = false;
    bool m_hidden = false;
    int m_bootFailure = 1;               // exit code when Boot returns false
    bool m_dumpFailed = false;
    std::filesystem::path m_tempDataDir;  // removed at shutdown
};

}  // namespace gecko
