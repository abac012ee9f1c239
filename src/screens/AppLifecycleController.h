#pragma once

#include "platform/core/Component.h"

namespace gecko {

// Desktop and phone conventions of both scenes: leaving a running game (focus lost, minimised,
// sent to the background) pauses it, and Escape (the phone's back button) pauses the play or goes
// back one screen. It only raises the application manager's requests; the screens answer them.
class AppLifecycleController : public Behaviour {
public:
    void OnApplicationPause(bool paused) override;
    void Update() override;

private:
    static bool InPlay();
    void Pause(const char* why);
    // A pause that no screen answered (a scene without a pause overlay) has no resume button:
    // coming back or Escape resumes it instead of leaving the game frozen.
    bool m_unansweredPause = false;
};

}  // namespace gecko
