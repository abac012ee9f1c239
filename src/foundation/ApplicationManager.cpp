/*
 * Passes scene changes to the current engine and drives pausing through the global time scale,
 * with events for the screens that react. Init restores scale 1 and clears the panel flag, because
 * both can carry over from earlier play.
 */
#include "foundation/ApplicationManager.h"

#include "foundation/GameEvents.h"
#include "platform/core/Engine.h"

namespace gecko {

void ApplicationManager::Init() {
    Time::SetTimeScale(1.f);
    m_isUIPanelOpened = false;
}

void ApplicationManager::LoadScene(int i) { Engine::Current().LoadScene(i); }
void ApplicationManager::LoadSceneByName(const std::string& _sceneName) { Engine::Current().LoadScene(_sceneName); }
void ApplicationManager::GotoLevelSelect() { Engine::Current().LoadScene("LevelSelect"); }
void ApplicationManager::PauseTime() { Time::SetTimeScale(0.f); }
// Sets the scale to 1, not to the value before the pause, so any slow motion in force is lost.
void ApplicationManager::UnPauseTime() { Time::SetTimeScale(1.f); }

void ApplicationManager::RequestPause() {
    PauseTime();
    if (m_onPauseRequested) m_onPauseRequested->Raise();
}

void ApplicationManager::RequestBack() {
    if (m_onBackRequested) m_onBackRequested->Raise();
}

}  // namespace gecko
