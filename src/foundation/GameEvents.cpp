/*
 * Raises a publisher's channel when invoked; with onlyOnce, a missing channel does not use up the
 * shot.
 */
#include "foundation/GameEventListeners.h"

#include "platform/core/Log.h"

namespace gecko {

void GameEventPublisher::_Invoke() {
    if (shot) return;
    if (!Event) {
        Log::Error("GameEventPublisher on '" + gameObject().Name() + "' has no event channel configured");
        return;
    }
    Event->Raise();
    if (onlyOnce) shot = true;
}

}  // namespace gecko
