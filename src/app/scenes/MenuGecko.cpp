#include "app/scenes/MenuGecko.h"

#include "platform/core/Engine.h"

namespace gecko {

GameObject& BuildMenuGecko(Engine& engine) { return engine.CreateObject("MenuGecko"); }

}  // namespace gecko
