#include "world/WorldPlayLink.h"

#include "endless/EndlessModeController.h"
#include "endless/EndlessModeStageManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "screens/UIController.h"
#include "services/SoundManager.h"

namespace gecko {

namespace {
WorldPlayLink* g_installed = nullptr;
}

WorldPlayLink& WorldPlayLink::Current() {
    static WorldPlayLink game;
    return g_installed ? *g_installed : game;
}

void WorldPlayLink::SetCurrent(WorldPlayLink* link) { g_installed = link; }

bool WorldPlayLink::IsEndlessMode() const {
    EndlessModeStageManager* m = GameStateManager::EndlessModeStageManager();
    return m && m->m_isEndlessModeEnabled;
}

int WorldPlayLink::CurrentChunkIndex() const { return EndlessModeController::CurrentChunkIndex(); }

GameObject* WorldPlayLink::CoinBox() const {
    UIController* ui = UIController::FindInScene();
    return ui ? ui->m_EnergyBox.Get() : nullptr;
}

void WorldPlayLink::PlaySfx(const std::string& sfxName) { gecko::PlaySfx(sfxName); }

}  // namespace gecko
