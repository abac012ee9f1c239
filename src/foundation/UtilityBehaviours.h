#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/ResponseEvent.h"

namespace gecko {

class Button;

// Forwards its object's own lifecycle moments to designer callback lists.
class LifecycleEvents : public Behaviour {
public:
    enum class Platform { Both = 0, OnlyEditor = 1, NotEditor = 2 };

    VoidResponseEvent OnWake;
    VoidResponseEvent OnFirstFrame;
    VoidResponseEvent OnEnabled;
    VoidResponseEvent OnDisabled;
    VoidResponseEvent OnQuit;
    Platform TargetedPlatform = Platform::Both;

    void Awake() override { Fire(OnWake); }
    void Start() override { Fire(OnFirstFrame); }
    void OnEnable() override { Fire(OnEnabled); }
    void OnDisable() override { Fire(OnDisabled); }
    void OnApplicationQuit() override { Fire(OnQuit); }
    // Going to the background counts as quitting (a phone may never come back); resuming does not.
    void OnApplicationPause(bool paused) override {
        if (paused) Fire(OnQuit);
    }

private:
    // Lists meant for the authoring environment never run in the game.
    void Fire(const VoidResponseEvent& e) const {
        if (TargetedPlatform == Platform::Both || TargetedPlatform == Platform::NotEditor) e.Invoke();
    }
};

// Runs a callback list after a delay of real time.
class DelayedEvent : public Behaviour {
public:
    float _delay = 0.f;
    VoidResponseEvent _event;

    void Invoke();
};

// Removes its object after a time.
class TimedObjectDestructor : public Behaviour {
public:
    enum class WhenToCountdown { onTriggering = 0, onWake = 1 };

    WhenToCountdown whenToCountdown = WhenToCountdown::onTriggering;
    float onWakeTimeOut = 0.f;

    void Start() override;
    void Destroy(float timeOut);
    void DestroyNow();

private:
    void Schedule(float seconds);
};

// Presses the button on the same object from code or configuration.
class ButtonClickEvent : public Behaviour {
public:
    void Awake() override;
    void Click();

private:
    Button* m_button = nullptr;
};

// Turns a number into text for a label: multiplier x f.
class LevelProgressionFloatEvent : public Behaviour {
public:
    float multiplier = 10.f;
    StringResponseEvent InvokeEvent;

    void Invoke(float f);
};

}  // namespace gecko
