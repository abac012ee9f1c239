#pragma once

#include <string>

#include "platform/core/Asset.h"

namespace gecko {

class GameEvent;

// Scene loading, pausing by time scale, and the flag that says a UI panel is open.
class ApplicationManager : public Asset {
public:
    static constexpr const char* kTypeName = "ApplicationManager";

    bool m_isUIPanelOpened = false;
    // Raised when the player leaves a running game (focus lost, minimised, Escape in play); the
    // pause overlay listens. Time is already stopped when it fires.
    GameEvent* m_onPauseRequested = nullptr;
    // Escape (the phone's back button) anywhere else: the open screen closes, or the menu goes back.
    GameEvent* m_onBackRequested = nullptr;

    void Init();
    void LoadScene(int i);
    void LoadSceneByName(const std::string& _sceneName);
    void GotoLevelSelect();
    void PauseTime();
    void UnPauseTime();
    void SetIsUIPanelOpened(bool _value) { m_isUIPanelOpened = _value; }
    bool IsUIPanelOpened() const { return m_isUIPanelOpened; }

    // PauseTime, then m_onPauseRequested.
    void RequestPause();
    void RequestBack();
};

}  // namespace gecko
