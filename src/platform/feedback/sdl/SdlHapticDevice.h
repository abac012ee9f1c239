#pragma once

#include "platform/feedback/FeedbackSequence.h"

struct _SDL_GameController;

namespace gecko {

// Desktop haptics: a short rumble on the first game controller that has one,
// nothing otherwise (a mouse cannot vibrate).
class SdlHapticDevice : public HapticDevice {
public:
    SdlHapticDevice();
    ~SdlHapticDevice() override;
    void Play(float amplitude, float durationSeconds) override;
    bool HasController() const { return m_controller != nullptr; }

private:
    void Open();
    _SDL_GameController* m_controller = nullptr;
    bool m_initialised = false;
};

}  // namespace gecko
