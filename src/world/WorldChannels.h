#pragma once

#include "foundation/Seams.h"
#include "foundation/Signal.h"

namespace gecko {

// What the world announces to the play above it; the scene builders subscribe the level
// progression. Raised at once, where the camera notices it.
class WorldChannels : public RegistrySlot<WorldChannels> {
public:
    // The follow camera starts on a transition node (true), or has settled on the gecko
    // after one (false): LevelController.m_hasPlayerTransitionNode follows.
    Signal<bool> m_onPlayerTransitionNodeChanged;
    // The camera settled while the gecko's target node is switched off: the nodes near the
    // camera are switched on.
    Signal<> m_onTargetNodeFoundInactive;
};

}  // namespace gecko
