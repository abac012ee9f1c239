#include "app/scenes/EndlessGenerator.h"

#include "endless/EndlessModeController.h"
#include "endless/EndlessModeStageManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/path/PathCreator.h"
#include "platform/physics/Collider.h"
#include "platform/render/scene/Renderer.h"
#include "story/StageController.h"

namespace gecko {

namespace {

constexpr float kGlideHalfWidth = 1.1f;  // world units each side of the link the pickup glides
constexpr float kPickupSize = 0.55f;
constexpr float kPickupRadius = 0.3f;

// The between-nodes pickup: its first child the short path it glides to and fro across the
// link, its second the pickup itself (icon and trigger; the scene gives it its behaviour).
Template PickupTemplate() {
    return Template{"EndlessCollectible", [](GameObject& root) {
                        Engine& e = Engine::Current();
                        GameObject& path = e.CreateObject("Glide Path", &root.transform());
                        path.AddComponent<PathCreator>().SetPoints(
                            {Vector3(-kGlideHalfWidth, 0, 0), Vector3(0, 0, 0), Vector3(kGlideHalfWidth, 0, 0)});
                        GameObject& pickup = e.CreateObject("Collectible", &root.transform());
                        auto& icon = pickup.AddComponent<SpriteRenderer>();
                        icon.size = {kPickupSize, kPickupSize};
                        icon.sortingLayerName = "MIDDLEGROUND_LAYER_1";
                        icon.sortingOrder = 40;
                        auto& trigger = pickup.AddComponent<SphereCollider>();
                        trigger.radius = kPickupRadius;
                        trigger.isTrigger = true;
                    }};
}

}  // namespace

void BuildEndlessGenerator(Engine& _engine, StageController& _stage, GameObject& _pickupsContainer) {
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    if (!esm || !esm->m_isEndlessModeEnabled) return;
    if (!esm->m_collectibleTemplate) esm->m_collectibleTemplate = PickupTemplate();
    GameObject& obj = _engine.CreateObject("EndlessModeController");
    auto& generator = obj.AddComponent<EndlessModeController>();
    generator.m_stageController = &_stage;
    generator.m_collectibleContainer = &_pickupsContainer;
}

}  // namespace gecko
