#pragma once

#include "platform/core/Component.h"

namespace gecko {

// The endless chunk generator's scene behaviour. The generator itself is not
// built yet; the node graph reads the current chunk index.
class EndlessModeController : public Behaviour {
public:
    int m_currentChunkIndex = 0;

    // The chunk index of the scene's generator; 0 without one (story mode).
    static int CurrentChunkIndex();
};

}  // namespace gecko
