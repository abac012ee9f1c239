#include "app/scenes/EndlessGenerator.h"

#include "endless/EndlessModeController.h"
#include "endless/EndlessModeStageManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "story/StageController.h"

namespace gecko {

void BuildEndlessGenerator(Engine& _engine, StageController& _stage, GameObject& _pickupsContainer) {
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    if (!esm || !esm->m_isEndlessModeEnabled) return;
    GameObject& obj = _engine.CreateObject("EndlessModeController");
    auto& generator = obj.AddComponent<EndlessModeController>();
    generator.m_stageController = &_stage;
    generator.m_collectibleContainer = &_pickupsContainer;
}

}  // namespace gecko
