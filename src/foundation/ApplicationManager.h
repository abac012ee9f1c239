#pragma once

#include <string>

#include "platform/core/Asset.h"

namespace gecko {

// Scene loading, pausing by time scale, and the flag that says a UI panel is open.
class ApplicationManager : public Asset {
public:
    static constexpr const char* kTypeName = "ApplicationManager";

    bool m_isUIPanelOpened = false;

    void Init();
    void LoadScene(int i);
    void LoadSceneByName(const std::string& _sceneName);
    void GotoLevelSelect();
    void PauseTime();
    void UnPauseTime();
    void SetIsUIPanelOpened(bool _value) { m_isUIPanelOpened = _value; }
    bool IsUIPanelOpened() const { return m_isUIPanelOpened; }
};

}  // namespace gecko
