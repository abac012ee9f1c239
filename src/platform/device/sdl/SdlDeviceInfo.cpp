#include "platform/device/sdl/SdlDeviceInfo.h"

#include <SDL.h>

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

}  // namespace gecko
