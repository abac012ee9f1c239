#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/ResponseEvent.h"

namespace gecko {

template <class T>
class IGameEventListener {
public:
    virtual ~IGameEventListener() = default;
    virtual void OnEventRaised(T item) = 0;
};

// An event channel: one shared asset per kind of happening.
template <class T>
class BaseGameEvent : public Asset {
public:
    std::vector<IGameEventListener<T>*> eventListeners;
    std::vector<ResponseEvent<T>*> responseEventListeners;
    std::shared_ptr<ResponseEvent<T>> OnRaise;  // may be absent
    T m_previousValue{};

    void Raise(T item) {
        m_previousValue = item;
        // Downwards by index: a listener may unregister itself without skipping anyone,
        // and one registered during the raise is not called by it.
        for (int i = static_cast<int>(eventListeners.size()) - 1; i >= 0; --i) {
            if (i >= static_cast<int>(eventListeners.size())) continue;
            eventListeners[static_cast<size_t>(i)]->OnEventRaised(item);
        }
        for (int i = static_cast<int>(responseEventListeners.size()) - 1; i >= 0; --i) {
            if (i >= static_cast<int>(responseEventListeners.size())) continue;
            if (auto* r = responseEventListeners[static_cast<size_t>(i)]) r->Invoke(item);
        }
        if (OnRaise) OnRaise->Invoke(item);
    }

    void RegisterListener(IGameEventListener<T>* l) {
        if (std::find(eventListeners.begin(), eventListeners.end(), l) == eventListeners.end())
            eventListeners.push_back(l);
    }
    void RegisterListener(ResponseEvent<T>* l) {
        if (std::find(responseEventListeners.begin(), responseEventListeners.end(), l) == responseEventListeners.end())
            responseEventListeners.push_back(l);
    }
    void UnregisterListener(IGameEventListener<T>* l) { std::erase(eventListeners, l); }
    void UnregisterListener(ResponseEvent<T>* l) { std::erase(responseEventListeners, l); }
};

class GameEvent : public BaseGameEvent<Void> {
public:
    using BaseGameEvent<Void>::Raise;
    void Raise() { Raise(Void{}); }
};
class FloatEvent : public BaseGameEvent<float> {};
class IntEvent : public BaseGameEvent<int> {};
class StringEvent : public BaseGameEvent<std::string> {};
class SpriteEvent : public BaseGameEvent<std::shared_ptr<const Sprite>> {};
class intListEvent : public BaseGameEvent<std::vector<int>> {};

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

using GameEventListener = BaseGameEventListener<Void, GameEvent, VoidResponseEvent>;
using FloatEventListener = BaseGameEventListener<float, FloatEvent, FloatResponseEvent>;
using IntEventListener = BaseGameEventListener<int, IntEvent, IntResponseEvent>;
using StringEventListener = BaseGameEventListener<std::string, StringEvent, StringResponseEvent>;
using SpriteEventListener = BaseGameEventListener<std::shared_ptr<const Sprite>, SpriteEvent, SpriteResponseEvent>;
using intListEventListener = BaseGameEventListener<std::vector<int>, intListEvent, IntListResponseEvent>;

// Raises one channel when invoked from a control or an animation moment.
class GameEventPublisher : public Behaviour {
public:
    GameEvent* Event = nullptr;  // required
    bool onlyOnce = false;
    bool shot = false;

    void _Invoke();
};

}  // namespace gecko
