#pragma once

// The event channels. Holding or passing a channel needs only foundation/GameEventsFwd.h;
// the scene behaviours bound to channels are in foundation/GameEventListeners.h.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/GameEventsFwd.h"
#include "platform/core/Asset.h"
#include "platform/core/ResponseEvent.h"

namespace gecko {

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

}  // namespace gecko
