#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/PlatformEvent.h"
#include "platform/render/RenderDevice.h"

namespace gecko {

class SceneRenderer;
class SdlVideo;
struct WindowPlacement;
class NullRenderDevice;

// Where frames go: a window (SDL), an offscreen SDL target for screenshots,
// or the null device of headless runs. One place picks the backend.
class Presentation {
public:
    enum class Mode { Null, Window, Offscreen };

    Presentation();
    ~Presentation();

    // False when the mode cannot start (no display for a window); Error() says why. A window
    // opens where `placement` says (a stored size and position, fitted to the display).
    // The picture is `screen` (the logical screen); a window without a screen of its own
    // (screen unset) takes the window's shape, now and at every resize. The engine's input and UI
    // follow the picture's size.
    bool Open(Mode mode, Engine& engine, const WindowPlacement* placement = nullptr,
              std::optional<PixelSize> screen = std::nullopt);
    void Close();
    Mode GetMode() const { return m_mode; }
    const std::string& Error() const { return m_error; }

    RenderDevice& Device();
    SceneRenderer& Renderer() { return *m_renderer; }
    // Drawing can be skipped on frames nobody looks at (headless, screenshot runs before the last frame).
    void SetDrawing(bool on);

    // Window events into the engine (input, pause, quit).
    void PumpEvents(Engine& engine);
    // One event, as PumpEvents hands it on: pointers and Escape to the input, focus and
    // minimising to the application-pause hooks, a minimised window stops drawing.
    void HandleEvent(Engine& engine, const PlatformEvent& e);
    bool IsMinimized() const { return m_minimized; }
    // The window's size and position now; false without a window.
    bool CurrentPlacement(WindowPlacement& out) const;
    bool SaveScreenshot(const std::string& file);

private:
    void FollowScreen(Engine& engine);

    Mode m_mode = Mode::Null;
    std::string m_error;
    std::unique_ptr<SdlVideo> m_video;
    std::unique_ptr<NullRenderDevice> m_null;
    std::unique_ptr<SceneRenderer> m_renderer;
    std::vector<PlatformEvent> m_events;
    bool m_drawing = true;
    bool m_minimized = false;
};

// Sorting layers back to front, for the scene renderer: the environment
// layers from deepest to nearest, with the gameplay layer just above the
// first middleground layer.
std::vector<std::string> GameSortingLayers();

}  // namespace gecko
