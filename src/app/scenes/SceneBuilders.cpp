#include "app/scenes/SceneBuilders.h"

#include "app/scenes/EditorScene.h"

#include "foundation/GameStateManager.h"
#include "screens/AppLifecycleController.h"
#include "screens/OverlayKit.h"
#include "services/SoundManager.h"

namespace gecko {

namespace {
// Every scene's buttons press and click alike, however their builder made them.
template <void (*Build)(Engine&)>
void BuildWithPresses(Engine& engine) {
    Build(engine);
    OverlayKit::GiveEveryButtonItsPress(engine);
}
}  // namespace

void RegisterGameScenes(Engine& engine) {
    engine.RegisterScene(kMenuScene, 0, BuildWithPresses<BuildMenuScene>);
    engine.RegisterScene(kGameplayScene, 1, BuildWithPresses<BuildGameplayScene>);
    engine.RegisterScene(kEditorScene, 2, BuildWithPresses<BuildEditorScene>);
}

void AddStartupObject(Engine& engine) {
    GameObject& o = engine.CreateObject("SingletonReference");
    o.AddComponent<SingletonReference>().m_gamestateManager = GameStateManager::Instance();
    // Every scene applies the stored master sound switch on its first frame.
    o.AddComponent<AudioListenerCheck>();
    // Focus, minimising and Escape: pause or back.
    engine.CreateObject("AppLifecycle").AddComponent<AppLifecycleController>();
}

}  // namespace gecko
