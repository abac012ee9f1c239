#include "screens/AppLifecycleController.h"

#include <string>

#include "foundation/ApplicationManager.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace gecko {

namespace {
constexpr const char* kGameplayScene = "GameplayScene";

bool Answered(const GameEvent* e) {
    return e && (!e->eventListeners.empty() || !e->responseEventListeners.empty() || e->OnRaise);
}
}  // namespace

bool AppLifecycleController::InPlay() { return Engine::Current().ActiveScene().Name() == kGameplayScene; }

void AppLifecycleController::Pause(const char* why) {
    ApplicationManager* app = GameStateManager::ApplicationManager();
    if (!app) return;
    Log::Info(std::string("Pause requested: ") + why);
    m_unansweredPause = !Answered(app->m_onPauseRequested);
    app->RequestPause();
}

void AppLifecycleController::OnApplicationPause(bool paused) {
    if (!paused) {
        // Coming back leaves the game paused: the player resumes from the pause overlay.
        if (m_unansweredPause && Time::TimeScale() == 0.f)
            if (ApplicationManager* app = GameStateManager::ApplicationManager()) app->UnPauseTime();
        m_unansweredPause = false;
        return;
    }
    // The menu has nothing to pause, and a game already stopped is not paused twice.
    if (!InPlay() || Time::TimeScale() == 0.f) return;
    Pause("the game lost focus or went out of sight");
}

void AppLifecycleController::Update() {
    if (!Input::GetKeyDown(KeyCode::Escape)) return;
    ApplicationManager* app = GameStateManager::ApplicationManager();
    if (!app) return;
    // In a running play Escape pauses; on a paused game, an open panel or in the menu it goes back.
    if (InPlay() && Time::TimeScale() > 0.f && !app->IsUIPanelOpened()) {
        Pause("Escape");
        return;
    }
    Log::Info("Back requested: Escape");
    if (m_unansweredPause && Time::TimeScale() == 0.f && !Answered(app->m_onBackRequested)) {
        app->UnPauseTime();
        m_unansweredPause = false;
        return;
    }
    app->RequestBack();
}

}  // namespace gecko
