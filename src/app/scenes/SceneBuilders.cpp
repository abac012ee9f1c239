#include "app/scenes/SceneBuilders.h"

#include "app/scenes/EditorScene.h"

#include "foundation/GameStateManager.h"
#include "screens/AppLifecycleController.h"
#include "services/SoundManager.h"

namespace gecko {

void RegisterGameScenes(Engine& engine) {
    engine.RegisterScene(kMenuScene, 0, BuildMenuScene);
    engine.RegisterScene(kGameplayScene, 1, BuildGameplayScene);
    engine.RegisterScene(kEditorScene, 2, BuildEditorScene);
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
