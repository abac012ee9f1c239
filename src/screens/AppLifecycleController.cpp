#include "screens/AppLifecycleController.h"

#include "foundation/ApplicationManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace gecko {

namespace {
constexpr const char* kGameplayScene = "GameplayScene";
}

bool AppLifecycleController::InPlay() { return Engine::Current().ActiveScene().Name() == kGameplayScene; }

void AppLifecycleController::OnApplicationPause(bool paused) {
    // Coming back leaves the game paused: the player resumes from the pause overlay. The menu has
    // nothing to pause, and a game already stopped is not paused twice.
    if (!paused || !InPlay() || Time::TimeScale() == 0.f) return;
    if (ApplicationManager* app = GameStateManager::ApplicationManager()) {
        Log::Info("Pause requested: the game lost focus or went out of sight");
        app->RequestPause();
    }
}

void AppLifecycleController::Update() {
    if (!Input::GetKeyDown(KeyCode::Escape)) return;
    ApplicationManager* app = GameStateManager::ApplicationManager();
    if (!app) return;
    // In a running play Escape pauses; on a paused game, an open panel or in the menu it goes back.
    if (InPlay() && Time::TimeScale() > 0.f && !app->IsUIPanelOpened()) {
        Log::Info("Pause requested: Escape");
        app->RequestPause();
    } else {
        Log::Info("Back requested: Escape");
        app->RequestBack();
    }
}

}  // namespace gecko
