/*
 * Raises the name on the registry's channel; without a registry or channel the request is silently
 * dropped.
 */
#include "foundation/SoundRequests.h"

#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"

namespace gecko {

void PlaySfx(const std::string& name) {
    GameStateManager* g = GameStateManager::Instance();
    if (g && g->m_onSfxRequested) g->m_onSfxRequested->Raise(name);
}

}  // namespace gecko
