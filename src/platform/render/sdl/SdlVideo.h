#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/FontLocator.h"
#include "platform/render/PlatformEvent.h"
#include "platform/render/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace gecko {

class SdlRenderDevice;

// Where a window sits on the desktop, in window units.
struct WindowPlacement {
    static constexpr int kCentered = -0x7fffffff;  // no stored position: centre on the display
    int width = 540;  // portrait
    int height = 960;
    int x = kCentered;
    int y = kCentered;
};

struct VideoOptions {
    int windowWidth = 540;  // window units; portrait
    int windowHeight = 960;
    int windowX = WindowPlacement::kCentered;
    int windowY = WindowPlacement::kCentered;
    // Shrink the window to the display's usable area (a size kept from an earlier launch).
    bool fitToDisplay = false;
    std::string title = "Gecko Run";
    // No window: draw into memory at the reference resolution with the software renderer.
    // Needs no display, so screenshots work anywhere.
    bool offscreen = false;
    bool softwareRenderer = false;  // skip the hardware renderer even when there is one
    bool vsync = false;
    // The game's screen (the picture drawn each frame). A window whose shape differs shows it
    // centred with the forest on the sides.
    PixelSize screen{kReferenceWidth, kReferenceHeight};
    // A window's picture takes the window's own portrait shape (LogicalScreenFor), now and at
    // every resize, instead of `screen`.
    bool screenFollowsWindow = false;
    FontSearch fonts;
};

// The window (or the offscreen surface), its renderer and its events. Owns the render device;
// Close() or destruction releases everything in the right order.
class SdlVideo {
public:
    SdlVideo();
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    // False, with LastError() holding SDL's reason, when there is no display or no renderer.
    bool Open(const VideoOptions& options = {});
    void Close();
    bool IsOpen() const { return m_device != nullptr; }
    bool IsOffscreen() const { return m_offscreen; }
    const std::string& LastError() const { return m_error; }
    std::string RendererName() const;

    // Valid while open.
    RenderDevice& Device();
    SdlRenderDevice& SdlDevice();
    SDL_Renderer* Renderer() const { return m_renderer; }  // tests read the window back through it

    // Everything that happened since the last call.
    std::vector<PlatformEvent> PollEvents();
    void PollEvents(std::vector<PlatformEvent>& out);  // appends; lets a caller reuse its list

    // Turns one SDL event into ours; false when the game has no use for it.
    bool Translate(const SDL_Event& event, PlatformEvent& out);

    // The window's size and position now (the asked ones for an offscreen picture).
    WindowPlacement Placement() const;
    bool IsMinimized() const { return m_minimized; }

private:
    Vector2 ToReference(float windowX, float windowY) const;
    void Fail(const std::string& what);

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr;  // offscreen drawing surface
    std::uint32_t m_subsystem = 0;
    bool m_offscreen = false;
    bool m_paused = false;
    bool m_minimized = false;
    WindowPlacement m_asked;
    std::string m_error;
    bool m_followWindow = false;
    std::unique_ptr<SdlRenderDevice> m_device;
};

}  // namespace gecko
