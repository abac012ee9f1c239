#include "app/scenes/SceneBuilders.h"

namespace gecko {

void BuildMenuScene(Engine& engine) {
    AddStartupObject(engine);
}

}  // namespace gecko
