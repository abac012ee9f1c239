#include "endless/EndlessModeController.h"

#include "platform/core/Engine.h"

namespace gecko {

int EndlessModeController::CurrentChunkIndex() {
    if (!Engine::HasCurrent()) return 0;
    auto* c = Engine::Current().FindObjectOfType<EndlessModeController>();
    return c ? c->m_currentChunkIndex : 0;
}

void EndlessModeController::Start() {}

}  // namespace gecko
