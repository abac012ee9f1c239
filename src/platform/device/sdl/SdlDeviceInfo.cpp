#include "platform/device/sdl/SdlDeviceInfo.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace gecko {

std::string SdlDeviceInfo::SystemLanguage() const {
    std::string code;
    // Needs no initialised subsystem; asks the OS (the LANG family on Linux) each time.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        for (SDL_Locale* l = locales; l->language && code.empty(); ++l) code = LanguageCodeOf(l->language);
        SDL_free(locales);
    }
    return code.empty() ? "en" : code;
}

std::string SdlDeviceInfo::OperatingSystem() const { return SDL_GetPlatform(); }

int SdlDeviceInfo::SystemMemoryMB() const { return SDL_GetSystemRAM(); }

int SdlDeviceInfo::ProcessorCount() const { return SDL_GetCPUCount(); }

bool SdlDeviceInfo::Launch(const std::string& address) const {
    // On Linux SDL runs xdg-open with the address as one argument (no shell in between).
    if (SDL_OpenURL(address.c_str()) != 0) {
        Log::Error("Cannot open the link " + address + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace gecko
