#pragma once

#include <memory>

#include "foundation/GameEvents.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace gecko {

// A scene behaviour bound to one channel; responds with its callback list.
template <class T, class E, class UER>
class BaseGameEventListener : public Behaviour, public IGameEventListener<T> {
public:
    E* Event = nullptr;
    float delay = 0.f;                 // seconds; 0 responds at once
    std::shared_ptr<UER> Response;     // may be absent
    bool invokeCheckWhenEnabled = false;
    bool m_disableFirstEvent = false;
    bool runEvent = true;
    bool realTime = false;

    E* gameEvent() const { return Event; }
    void SetGameEvent(E* e) { Event = e; }
    // The response list, created on first use by code that wires it.
    UER& ResponseList() {
        if (!Response) Response = std::make_shared<UER>();
        return *Response;
    }

    void OnEnable() override {
        if (!Event) return;
        Event->RegisterListener(this);
        if (invokeCheckWhenEnabled) OnEventRaised(Event->m_previousValue);
    }
    void Start() override {
        if (m_disableFirstEvent) runEvent = false;
    }
    void OnDisable() override {
        if (Event) Event->UnregisterListener(this);
    }

    void OnEventRaised(T item) override {
        if (!runEvent) {
            if (m_disableFirstEvent) runEvent = true;
            return;
        }
        if (!Event) return;
        if (delay != 0.f) {
            TimerScheduler::Options o;
            o.realTime = realTime;
            o.cancelOnSceneChange = true;
            // The timer has no owner: disabling the listener does not stop it.
            Engine::Current().Timers().Register(delay, [response = Response, item] {
                if (response) response->Invoke(item);
            }, o);
            return;
        }
        if (Response) Response->Invoke(item);
    }
};

// Raises one channel when invoked from a control or an animation moment.
class GameEventPublisher : public Behaviour {
public:
    GameEvent* Event = nullptr;  // required
    bool onlyOnce = false;
    bool shot = false;

    void _Invoke();
};

}  // namespace gecko
