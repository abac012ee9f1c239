#pragma once

// Names of the event channels and their listeners, for the many files that only hold, pass or
// listen to one: including this instead of foundation/GameEvents.h keeps an edit of the
// channels from rebuilding them.

#include <memory>
#include <string>
#include <vector>

namespace gecko {

struct Void;
struct Sprite;
template <class T>
class ResponseEvent;
class VoidResponseEvent;

// What a class implements to hear a channel; small enough to live with the names.
template <class T>
class IGameEventListener {
public:
    virtual ~IGameEventListener() = default;
    virtual void OnEventRaised(T item) = 0;
};

template <class T>
class BaseGameEvent;
class GameEvent;
class FloatEvent;
class IntEvent;
class StringEvent;
class SpriteEvent;
class intListEvent;

template <class T, class E, class UER>
class BaseGameEventListener;
using GameEventListener = BaseGameEventListener<Void, GameEvent, VoidResponseEvent>;
using FloatEventListener = BaseGameEventListener<float, FloatEvent, ResponseEvent<float>>;
using IntEventListener = BaseGameEventListener<int, IntEvent, ResponseEvent<int>>;
using StringEventListener = BaseGameEventListener<std::string, StringEvent, ResponseEvent<std::string>>;
using SpriteEventListener =
    BaseGameEventListener<std::shared_ptr<const Sprite>, SpriteEvent, ResponseEvent<std::shared_ptr<const Sprite>>>;
using intListEventListener = BaseGameEventListener<std::vector<int>, intListEvent, ResponseEvent<std::vector<int>>>;
class GameEventPublisher;

}  // namespace gecko
