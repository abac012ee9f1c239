#include <SDL.h>

#include <string>

namespace gecko {
// Linked SDL version, for the log at start-up.
std::string SdlVersionText() {
    SDL_version v;
    SDL_GetVersion(&v);
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}
}  // namespace gecko
