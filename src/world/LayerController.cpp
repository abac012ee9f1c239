/*
 * Copies the configured layer once, in Start, and moves the object to its height, keeping x and z:
 * depth 12 gives y = -12. Later changes to the manager's layer list do not reach the object.
 */
#include "world/LayerController.h"

#include "foundation/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace gecko {

void LayerController::Start() {
    EnvironmentArtManager* art = GameStateManager::EnvironmentArtManager();
    const EnvironmentLayer* layer = art ? art->GetEnvironmentLayer(m_environmentLayer) : nullptr;
    if (!layer) {
        Log::Error(std::string("LayerController: layer ") + EnvironmentLayerName(m_environmentLayer) +
                   " is not configured; " + gameObject().Name() + " keeps its height");
        return;
    }
    m_layer = *layer;
    Vector3 p = transform().Position();
    transform().SetPosition(Vector3(p.x, -m_layer.m_zPosition, p.z));
}

}  // namespace gecko
