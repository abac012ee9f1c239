/*
 * Sends haptic pulses to a game controller through SDL. The constructor picks the first controller
 * that reports rumble and keeps it open until destruction. Play then drives both its motors, or
 * does nothing if no such controller was found.
 */
#include "platform/feedback/sdl/SdlHapticDevice.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace gecko {

SdlHapticDevice::SdlHapticDevice() { Open(); }

SdlHapticDevice::~SdlHapticDevice() {
    if (m_controller) SDL_GameControllerClose(m_controller);
    // SDL counts subsystem starts, so only a successful one is undone here.
    if (m_initialised) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlHapticDevice::Open() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("No game controller support: ") + SDL_GetError());
        return;
    }
    m_initialised = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            if (SDL_GameControllerHasRumble(c)) {
                m_controller = c;
                Log::Info(std::string("Haptics through ") + SDL_GameControllerName(c));
                return;
            }
            SDL_GameControllerClose(c);
        }
    }
}

void SdlHapticDevice::Play(float amplitude, float durationSeconds) {
    if (!m_controller) return;
    float a = std::clamp(amplitude, 0.f, 1.f);
    auto strength = static_cast<Uint16>(a * 0xFFFF);
    // At most two seconds: 0.25 becomes 250 ms, 3 becomes 2000.
    auto ms = static_cast<Uint32>(std::clamp(durationSeconds, 0.f, 2.f) * 1000.f);
    SDL_GameControllerRumble(m_controller, strength, strength, ms);
}

}  // namespace gecko
