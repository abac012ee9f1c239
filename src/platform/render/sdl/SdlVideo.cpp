#include "platform/render/sdl/SdlVideo.h"

#include <algorithm>

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/render/Letterbox.h"
#include "platform/render/sdl/SdlRenderDevice.h"

namespace gecko {

namespace {

// Smaller than this the letterboxed picture is too small to play.
constexpr int kMinWindowWidth = 180;
constexpr int kMinWindowHeight = 320;

// A stored size and position brought back onto a display that may have changed since: the
// window fits the usable area, and a position that would leave it off every display is dropped.
WindowPlacement FitToDisplay(const VideoOptions& o) {
    WindowPlacement p;
    p.width = o.windowWidth > 0 ? o.windowWidth : 540;
    p.height = o.windowHeight > 0 ? o.windowHeight : 960;
    p.x = o.windowX;
    p.y = o.windowY;
    SDL_Rect usable{0, 0, 0, 0};
    int display = 0;
    if (p.x != WindowPlacement::kCentered && p.y != WindowPlacement::kCentered) {
        const SDL_Point corner{p.x + 40, p.y + 40};  // enough of the title bar to grab
        const int n = SDL_GetNumVideoDisplays();
        display = -1;
        for (int i = 0; i < n && display < 0; ++i) {
            SDL_Rect b;
            if (SDL_GetDisplayUsableBounds(i, &b) == 0 && SDL_PointInRect(&corner, &b)) display = i;
        }
        if (display < 0) {
            display = 0;
            p.x = p.y = WindowPlacement::kCentered;
        }
    }
    if (!o.fitToDisplay) {
        // As asked: a test or a tool wants exactly this size.
    } else if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        p.width = std::clamp(p.width, std::min(kMinWindowWidth, usable.w), usable.w);
        p.height = std::clamp(p.height, std::min(kMinWindowHeight, usable.h), usable.h);
        if (p.x != WindowPlacement::kCentered) {
            p.x = std::clamp(p.x, usable.x, usable.x + usable.w - p.width);
            p.y = std::clamp(p.y, usable.y, usable.y + usable.h - p.height);
        }
    } else {
        p.width = std::max(p.width, kMinWindowWidth);
        p.height = std::max(p.height, kMinWindowHeight);
    }
    if (p.x == WindowPlacement::kCentered || p.y == WindowPlacement::kCentered)
        p.x = p.y = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    return p;
}

}  // namespace

SdlVideo::SdlVideo() = default;

SdlVideo::~SdlVideo() { Close(); }

void SdlVideo::Fail(const std::string& what) {
    m_error = what + ": " + SDL_GetError();
    Log::Error(m_error);
    Close();
}

bool SdlVideo::Open(const VideoOptions& options) {
    Close();
    m_error.clear();
    m_offscreen = options.offscreen;
    // Offscreen needs no video driver at all; events still work for injected quits.
    const std::uint32_t subsystem = m_offscreen ? SDL_INIT_EVENTS : SDL_INIT_VIDEO;
    if (SDL_InitSubSystem(subsystem) != 0) {
        Fail(m_offscreen ? "Cannot start SDL events" : "Cannot open the window");
        return false;
    }
    m_subsystem = subsystem;
    if (!m_offscreen) {
        // With no display SDL falls back to drivers that show nothing; a window nobody can see
        // is no window. Asking for one of them by name (SDL_VIDEODRIVER) is the caller's choice.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        std::string name = driver ? driver : "";
        if ((name == "offscreen" || name == "dummy" || name == "evdev") && !(asked && name == asked)) {
            m_error = "no display (SDL picked the '" + name + "' video driver)";
            Log::Error("Cannot open the window: " + m_error);
            Close();
            return false;
        }
    }

    PixelSize reference = options.screen;
    m_followWindow = options.screenFollowsWindow && !m_offscreen;
    if (m_offscreen) {
        m_asked = {reference.width, reference.height, WindowPlacement::kCentered, WindowPlacement::kCentered};
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, reference.width, reference.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!m_surface) {
            Fail("Cannot make the offscreen picture");
            return false;
        }
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        if (!m_renderer) {
            Fail("Cannot make the software renderer");
            return false;
        }
    } else {
        // Touches already arrive as touches; mouse copies of them would tap twice.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        const WindowPlacement at = FitToDisplay(options);
        // What a maximised window keeps for the next launch.
        m_asked = {at.width, at.height, WindowPlacement::kCentered, WindowPlacement::kCentered};
        m_window = SDL_CreateWindow(options.title.c_str(), at.x, at.y, at.width, at.height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!m_window) {
            Fail("Cannot open the window");
            return false;
        }
        // Typed characters arrive as text events (layouts, dead keys, IMEs) for the input fields.
        SDL_StartTextInput();
        const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
        if (!options.softwareRenderer)
            m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync);
        if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        if (!m_renderer) {
            Fail("Cannot make a renderer for the window");
            return false;
        }
    }

    if (m_followWindow) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
        reference = LogicalScreenFor(float(w), float(h));
    }
    m_device = std::make_unique<SdlRenderDevice>(m_renderer, m_window, options.fonts, reference);
    if (!m_device->Ready()) {
        const std::string reason = m_device->Error();
        m_device.reset();
        m_error = "Cannot start drawing: " + reason;
        Log::Error(m_error);
        Close();
        return false;
    }
    if (m_window) {
        // Making the window and its renderer shows and hides it a few times on some drivers;
        // that says nothing about the player, who has not seen it yet.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_WINDOWEVENT);
    }
    m_paused = false;
    m_minimized = false;
    Log::Info("Video: " + RendererName() + (m_offscreen ? " renderer, offscreen " : " renderer, window ") +
              std::to_string(reference.width) + "x" + std::to_string(reference.height) + " picture" +
              (m_followWindow ? " (follows the window's shape)" : ""));
    return true;
}

void SdlVideo::Close() {
    m_device.reset();  // textures go before their renderer
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
    if (m_window) SDL_DestroyWindow(m_window);
    m_window = nullptr;
    if (m_surface) SDL_FreeSurface(m_surface);
    m_surface = nullptr;
    if (m_subsystem) SDL_QuitSubSystem(m_subsystem);
    m_subsystem = 0;
}

WindowPlacement SdlVideo::Placement() const {
    if (!m_window) return m_asked;
    WindowPlacement p;
    // A maximised or fullscreen window would come back at that size as an ordinary window.
    if (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) {
        p = m_asked;
        return p;
    }
    SDL_GetWindowSize(m_window, &p.width, &p.height);
    SDL_GetWindowPosition(m_window, &p.x, &p.y);
    return p;
}

std::string SdlVideo::RendererName() const {
    SDL_RendererInfo info;
    if (!m_renderer || SDL_GetRendererInfo(m_renderer, &info) != 0) return "";
    return info.name ? info.name : "";
}

RenderDevice& SdlVideo::Device() { return *m_device; }
SdlRenderDevice& SdlVideo::SdlDevice() { return *m_device; }

Vector2 SdlVideo::ToReference(float windowX, float windowY) const {
    // The renderer has already turned pointer positions into output pixels (they differ from
    // window units on high-density screens), so the picture is placed in output pixels too.
    const PixelSize picture = m_device ? m_device->ScreenSize() : PixelSize{kReferenceWidth, kReferenceHeight};
    int w = picture.width, h = picture.height;
    if (m_window && m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return Letterbox::Fit(picture, float(w), float(h)).ToPicture({windowX, windowY});
}

bool SdlVideo::Translate(const SDL_Event& e, PlatformEvent& out) {
    out = PlatformEvent{};
    switch (e.type) {
        case SDL_QUIT:
            out.type = PlatformEventType::Quit;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? PlatformEventType::PointerDown : PlatformEventType::PointerUp;
            out.position = ToReference(float(e.button.x), float(e.button.y));
            out.button = e.button.button;
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            out.type = PlatformEventType::PointerMove;
            out.position = ToReference(float(e.motion.x), float(e.motion.y));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            out.type = e.type == SDL_FINGERDOWN ? PlatformEventType::PointerDown
                       : e.type == SDL_FINGERUP ? PlatformEventType::PointerUp
                                                : PlatformEventType::PointerMove;
            // Finger positions come normalised to the window.
            int w = 0, h = 0;
            if (m_window && m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
            out.position = ToReference(e.tfinger.x * float(w), e.tfinger.y * float(h));
            out.pointer = PointerKind::Touch;
            out.pointerId = e.tfinger.fingerId;
            return true;
        }
        case SDL_KEYDOWN: {
            const SDL_Keycode sym = e.key.keysym.sym;
            if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) {
                // Held keys repeat; one press is one request.
                if (e.key.repeat) return false;
                out.type = PlatformEventType::Back;
                return true;
            }
            // Editing keys repeat while held, as in any text box. Values are KeyCode's.
            const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            const bool ctrl = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
            int key = 0;
            switch (sym) {
                case SDLK_BACKSPACE: key = 2; break;
                case SDLK_DELETE: key = 3; break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: key = 4; break;
                case SDLK_LEFT: key = shift ? 11 : 5; break;
                case SDLK_RIGHT: key = shift ? 12 : 6; break;
                case SDLK_UP: key = 7; break;
                case SDLK_DOWN: key = 8; break;
                case SDLK_HOME: key = 9; break;
                case SDLK_END: key = 10; break;
                case SDLK_a: key = ctrl ? 13 : 0; break;
                default: break;
            }
            if (key == 0) return false;
            out.type = PlatformEventType::Key;
            out.key = key;
            return true;
        }
        case SDL_TEXTINPUT:
            out.type = PlatformEventType::Text;
            out.text = e.text.text;
            return true;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            out.type = PlatformEventType::Wheel;
            out.wheel = float(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
            if (m_paused) return false;
            m_paused = true;
            out.type = PlatformEventType::AppPaused;
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            if (!m_paused) return false;
            m_paused = false;
            out.type = PlatformEventType::AppResumed;
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // Focus and background both pause; reporting each change once keeps the game
                // from pausing twice when a phone sends both.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (m_paused) return false;
                    m_paused = true;
                    out.type = PlatformEventType::AppPaused;
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!m_paused) return false;
                    m_paused = false;
                    out.type = PlatformEventType::AppResumed;
                    return true;
                // Hidden counts as minimised: some desktops hide instead.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    if (m_minimized) return false;
                    m_minimized = true;
                    out.type = PlatformEventType::Minimized;
                    return true;
                // The desktop lost the window's picture: an unchanged frame is presented again.
                case SDL_WINDOWEVENT_EXPOSED:
                    if (m_device) m_device->Invalidate();
                    return false;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    if (m_device) m_device->Invalidate();
                    if (!m_minimized) return false;
                    m_minimized = false;
                    out.type = PlatformEventType::Restored;
                    return true;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    out.type = PlatformEventType::Resize;
                    out.width = e.window.data1;
                    out.height = e.window.data2;
                    if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &out.width, &out.height);
                    // The picture takes the window's new shape; the event's size is the picture's.
                    if (m_followWindow && m_device) m_device->Resize(LogicalScreenFor(float(out.width), float(out.height)));
                    if (m_device) {
                        out.width = m_device->ScreenSize().width;
                        out.height = m_device->ScreenSize().height;
                    }
                    return true;
                }
                default:
                    return false;
            }
        default:
            return false;
    }
}

void SdlVideo::PollEvents(std::vector<PlatformEvent>& out) {
    if (!m_subsystem) return;
    SDL_Event e;
    PlatformEvent pe;
    while (SDL_PollEvent(&e)) {
        if (!Translate(e, pe)) continue;
        out.push_back(pe);
        // A minimised window pauses too, even when the desktop keeps its focus on it.
        if (pe.type == PlatformEventType::Minimized && !m_paused) {
            m_paused = true;
            PlatformEvent paused;
            paused.type = PlatformEventType::AppPaused;
            out.push_back(paused);
        }
    }
}

std::vector<PlatformEvent> SdlVideo::PollEvents() {
    std::vector<PlatformEvent> out;
    PollEvents(out);
    return out;
}

}  // namespace gecko
