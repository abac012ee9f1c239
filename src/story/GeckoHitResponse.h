#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace gecko {

class Collider;
class NodeController;
class PlayerController;

// The gecko's answer to an enemy touching it: a shield (or stage 1's free pass)
// sends it back to the node it came from; otherwise the fatal zoom, the pause,
// the fall and the game-over channel. It belongs to the scene's PlayerController.
class GeckoHitResponse {
public:
    explicit GeckoHitResponse(PlayerController& _owner);
    GeckoHitResponse(const GeckoHitResponse&) = delete;
    GeckoHitResponse& operator=(const GeckoHitResponse&) = delete;

    // An enemy-tagged trigger touched the gecko.
    void OnEnemyHit(Collider& _other);
    // The red flash, back to the skin after the tuning's duration.
    void ChangeGeckoColor();
    void Fall();
    void ResetPlayerToPreviousTarget();
    void ResetPlayerState();

    bool HasEnemyTouchedPlayer() const { return m_hasEnemyTouchedPlayer; }
    bool HasReturnedToPreviousNode() const { return m_hasReturnedToPreviousNode; }
    void SetReturnedToPreviousNode(bool _value) { m_hasReturnedToPreviousNode = _value; }

private:
    void OnFatalZoomComplete();
    Routine FatalPause();
    Routine ReturnToNode();

    PlayerController& m_owner;
    bool m_hasEnemyTouchedPlayer = false;
    bool m_hasReturnedToPreviousNode = false;
    long long m_colorTimer = 0;
    Ref<NodeController> m_returnNode;  // the node the extra chance puts the gecko back on
};

}  // namespace gecko
