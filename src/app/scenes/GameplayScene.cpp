#include "app/scenes/SceneBuilders.h"

namespace gecko {

void BuildGameplayScene(Engine& engine) {
    AddStartupObject(engine);
}

}  // namespace gecko
