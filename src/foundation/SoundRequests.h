#pragma once

#include <string>

namespace gecko {

// The one place gameplay asks for a sound effect by name. The request goes out on
// the registry's m_onSfxRequested channel; the sound service listens there.
void PlaySfx(const std::string& name);

}  // namespace gecko
