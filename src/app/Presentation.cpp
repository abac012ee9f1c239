/*
 * Sets up the SDL or null backend, builds the scene renderer on its device and passes platform
 * events into the engine. Open must succeed before Device or Renderer is used, since both
 * dereference pointers that Close leaves empty. The device's screen size goes to the input and the
 * UI on opening and again on each Resize event. PumpEvents polls the backend and hands each event
 * to HandleEvent, which calls the engine or queues it on the current InputSystem.
 */
#include "app/Presentation.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/null/NullRenderDevice.h"
#include "platform/render/scene/SceneRenderer.h"
#include "platform/render/sdl/SdlVideo.h"
#include "platform/ui/UISystem.h"

#include <algorithm>

namespace gecko {

std::vector<std::string> GameSortingLayers() {
    return {"BACKGROUND_LAYER_3",   "BACKGROUND_LAYER_2",   "BACKGROUND_LAYER_1", "MIDDLEGROUND_LAYER_3",
            "MIDDLEGROUND_LAYER_2", "MIDDLEGROUND_LAYER_1", "Default",            "Gameplay",
            "FOREGROUND_LAYER_3",   "FOREGROUND_LAYER_2",   "FOREGROUND_LAYER_1", "UI"};
}

Presentation::Presentation() = default;
Presentation::~Presentation() { Close(); }

bool Presentation::Open(Mode mode, Engine& engine, const WindowPlacement* placement, std::optional<PixelSize> screen) {
    // Reopening first drops the old backend, so m_video and m_null are never both set; Device
    // relies on this to choose between them.
    Close();
    m_mode = mode;
    m_minimized = false;
    const PixelSize shape = screen.value_or(PixelSize{kReferenceWidth, kReferenceHeight});
    if (mode == Mode::Null) {
        m_null = std::make_unique<NullRenderDevice>(shape);
    } else {
        m_video = std::make_unique<SdlVideo>();
        VideoOptions o;
        o.offscreen = mode == Mode::Offscreen;
        o.softwareRenderer = mode == Mode::Offscreen;
        o.screen = shape;
        // Only a window opened without a screen takes its own shape; a requested screen keeps its
        // size when the window is resized.
        o.screenFollowsWindow = mode == Mode::Window && !screen;
        if (placement && mode == Mode::Window) {
            o.windowWidth = placement->width;
            o.windowHeight = placement->height;
            o.windowX = placement->x;
            o.windowY = placement->y;
            o.fitToDisplay = true;
        }
        // Runs after the placement so that this size wins over the stored one, while the stored
        // position stays. A 1080 x 1920 screen opens as 540 x 960; the lower bound keeps a side of
        // 1 from halving to 0.
        if (screen && mode == Mode::Window) {
            // A shape to try: the window opens in it, at half size (a phone's screen is dense).
            o.windowWidth = std::max(1, screen->width / 2);
            o.windowHeight = std::max(1, screen->height / 2);
        }
        if (!m_video->Open(o)) {
            // The text is copied out before the SdlVideo that reports it is destroyed. After this
            // return there is neither a device nor a renderer.
            m_error = m_video->LastError();
            m_video.reset();
            return false;
        }
        Log::Info("Renderer: " + m_video->RendererName());
    }
    m_renderer = std::make_unique<SceneRenderer>(engine, Device());
    m_renderer->SetSortingLayers(GameSortingLayers());
    FollowScreen(engine);
    return true;
}

void Presentation::FollowScreen(Engine& engine) {
    const PixelSize s = Device().ScreenSize();
    engine.Input().SetScreenSize(s.width, s.height);
    UISystem::SetScreenSize(engine, s);
}

void Presentation::Close() {
    // The renderer was built on the device, so it goes before the backend that owns that device.
    m_renderer.reset();
    if (m_video) m_video->Close();
    m_video.reset();
    m_null.reset();
}

RenderDevice& Presentation::Device() {
    if (m_video) return m_video->Device();
    return *m_null;
}

void Presentation::SetDrawing(bool on) {
    m_drawing = on;
    // m_drawing keeps the caller's wish even while minimized: drawing switched off during that
    // time stays off once the window is restored.
    if (m_renderer) m_renderer->SetEnabled(on && !m_minimized);
}

bool Presentation::CurrentPlacement(WindowPlacement& out) const {
    if (!m_video || m_mode != Mode::Window) return false;
    out = m_video->Placement();
    return true;
}

// The window backend names editing keys by KeyCode's values (it sits below the input layer).
static_assert(static_cast<int>(KeyCode::Backspace) == 2 && static_cast<int>(KeyCode::Return) == 4 &&
              static_cast<int>(KeyCode::Left) == 5 && static_cast<int>(KeyCode::End) == 10 &&
              static_cast<int>(KeyCode::SelectAll) == 13);

void Presentation::PumpEvents(Engine& engine) {
    if (!m_video) return;
    m_events.clear();
    m_video->PollEvents(m_events);
    for (const PlatformEvent& e : m_events) HandleEvent(engine, e);
}

void Presentation::HandleEvent(Engine& engine, const PlatformEvent& e) {
    // Without a current input system the pointer, key, text and wheel events are dropped, while
    // quit, pause, resize and minimizing still work.
    InputSystem* input = InputSystem::Current();
    switch (e.type) {
        case PlatformEventType::Quit: engine.RequestQuit(); break;
        case PlatformEventType::PointerDown:
            // A touch counts whatever its button field holds, a mouse only with button 1.
            // PointerUp makes the same test, so presses and releases stay paired.
            if (input && (e.pointer == PointerKind::Touch || e.button == 1))
                input->QueuePointerDown(e.position.x, e.position.y, static_cast<int>(e.pointerId));
            break;
        case PlatformEventType::PointerUp:
            if (input && (e.pointer == PointerKind::Touch || e.button == 1))
                input->QueuePointerUp(e.position.x, e.position.y, static_cast<int>(e.pointerId));
            break;
        case PlatformEventType::PointerMove:
            if (input) input->QueuePointerMove(e.position.x, e.position.y, static_cast<int>(e.pointerId));
            break;
        case PlatformEventType::AppPaused: engine.SendApplicationPause(true); break;
        case PlatformEventType::AppResumed: engine.SendApplicationPause(false); break;
        case PlatformEventType::Resize: FollowScreen(engine); break;
        case PlatformEventType::Minimized:
            // Nobody sees the frames: skip drawing and presenting until the window is back.
            m_minimized = true;
            // Passing the stored wish back in changes nothing but the minimized part of the
            // renderer's state.
            SetDrawing(m_drawing);
            break;
        case PlatformEventType::Restored:
            m_minimized = false;
            SetDrawing(m_drawing);
            break;
        case PlatformEventType::Back:
            if (input) input->QueueKeyDown(KeyCode::Escape);
            break;
        case PlatformEventType::Key:
            if (input) input->QueueKeyDown(static_cast<KeyCode>(e.key));
            break;
        case PlatformEventType::Text:
            if (input) input->QueueText(e.text);
            break;
        case PlatformEventType::Wheel:
            if (input) input->QueueScroll(e.wheel);
            break;
    }
}

bool Presentation::SaveScreenshot(const std::string& file) { return Device().SaveScreenshot(file); }

}  // namespace gecko
