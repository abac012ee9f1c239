#include <string>

#include "app/scenes/SceneBuilders.h"
#include "foundation/ApplicationManager.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "hazards/EffectsController.h"
#include "hazards/TrailRenderer.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/physics/Collider.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/CreatureAnimator.h"
#include "platform/render/scene/CreatureMeshRenderer.h"
#include "platform/ui/EventSystem.h"
#include "screens/GameplayTopBar.h"
#include "platform/render/scene/Renderer.h"
#include "engagement/TutoPopupManager.h"
#include "screens/UIController.h"
#include "services/SoundManager.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "story/PlayerController.h"
#include "story/StageController.h"
#include "world/BackdropFollow.h"
#include "world/CameraFollow.h"
#include "world/EnvironmentArtManager.h"

namespace gecko {

namespace {

GameObject& Make(Engine& e, const std::string& name, GameObject* parent = nullptr) {
    return e.CreateObject(name, parent ? &parent->transform() : nullptr);
}

}  // namespace

void BuildGameplayScene(Engine& engine) {
    AddStartupObject(engine);
    GameStateManager* registry = GameStateManager::Instance();

    // The gecko first: the registry's start-up looks it up by its tag.
    GameObject& gecko = Make(engine, "Gecko");
    gecko.SetTag(LevelsManager::PLAYER_TAG);
    auto& animator = gecko.AddComponent<CreatureAnimator>();
    gecko.AddComponent<CreatureMeshRenderer>();
    auto& body = gecko.AddComponent<SphereCollider>();
    body.radius = 0.25f;
    body.isTrigger = true;
    gecko.AddComponent<Rigidbody>();
    auto& geckoTrail = gecko.AddComponent<TrailRenderer>();
    geckoTrail.SetEnabled(false);
    auto& player = gecko.AddComponent<PlayerController>();
    player.m_geckoCharacter = &animator;
    player.m_trailRenderer = &geckoTrail;

    GameObject& camObj = Make(engine, "Main Camera");
    camObj.SetTag("MainCamera");
    camObj.transform().SetEulerAngles({90.f, 0.f, 0.f});
    auto& cam = camObj.AddComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 9.f;
    // The camera glides at the gameplay height; the layers lie below it.
    cam.nearClipPlane = -60.f;
    cam.farClipPlane = 200.f;
    auto& follow = camObj.AddComponent<CameraFollow>();
    follow.m_player = &gecko;
    player.m_cameraFollow = &follow;

    Make(engine, EnvironmentArtManager::DIRECTIONAL_LIGHT).transform().SetEulerAngles(
        {EnvironmentArtManager::DIRECTIONAL_LIGHT_ROTATION, 0.f, 0.f});

    GameObject& fxObj = Make(engine, "EffectsController");
    auto& haptic = fxObj.AddComponent<FeedbackSequence>();
    haptic.AddStep<HapticStep>();
    auto& shake = fxObj.AddComponent<FeedbackSequence>();
    auto& shakeStep = shake.AddStep<ShakeStep>();
    shakeStep.target = &camObj;
    auto& fx = fxObj.AddComponent<EffectsController>();
    fx.m_hapticPlayer = &haptic;
    fx.m_shakeCameraPlayer = &shake;
    fx.m_effectIntensities = EffectsController::DefaultIntensities();

    auto& ui = Make(engine, "UIController").AddComponent<UIController>();
    Make(engine, "SoundController").AddComponent<SoundController>();
    Make(engine, "TutoPopupController").AddComponent<TutoPopupController>();

    GameObject& nodes = Make(engine, "Nodes Container");
    GameObject& pool = Make(engine, "Nodes Pool Container");
    GameObject& particle = Make(engine, "GameplayParticle");
    particle.SetActive(false);

    // The stage loader before the level controller: its first frame loads the stage.
    GameObject& stageObj = Make(engine, "Stage Controller");
    auto& stage = stageObj.AddComponent<StageController>();
    stage.m_nodesContainer = &nodes;
    stage.m_playerController = &player;
    GameObject& arts = Make(engine, "Environment");
    for (int layer = 1; layer < kEnvironmentLayerCount; ++layer)
        stage.m_backgroundsContainer.push_back(
            &Make(engine, EnvironmentLayerName(static_cast<ENVIRONMENT_LAYER>(layer)), &arts));
    GameObject& background = Make(engine, "Infinite Background", &arts);
    auto& bgSprite = background.AddComponent<SpriteRenderer>();
    bgSprite.sortingLayerName = EnvironmentLayerName(ENVIRONMENT_LAYER::BACKGROUND_LAYER_3);
    bgSprite.sortingOrder = -100;
    background.AddComponent<BackdropFollow>();
    stage.m_infiniteBackgroundContainer = &background;

    GameObject& levelObj = Make(engine, "Level Controller");
    auto& level = levelObj.AddComponent<LevelController>();
    level.m_playerController = &player;
    level.m_nodesContainer = &nodes;
    level.m_nodesPoolContainer = &pool;
    level.m_stageController = &stage;
    level.m_GameplayParticle = &particle;

    EventSystem::Ensure(engine);
    GameplayTopBar& topBar = BuildGameplayTopBar(engine, &level);
    ui.m_EnergyBox = topBar.m_coinBox;

    LevelsManager* lm = registry ? registry->m_levelsManager : nullptr;
    // Until the stage-end screens exist, a finished stage goes straight on into the next one.
    if (lm && lm->m_onStageCompleted) {
        auto& l = levelObj.AddComponent<GameEventListener>();
        l.SetGameEvent(lm->m_onStageCompleted);
        Ref<LevelController> lc(&level);
        l.ResponseList().AddListener(level, [lc] {
            if (LevelController* c = lc.Get()) c->LoadNextStage();
        });
    }
    // Until the level-fail screen exists, a fatal fall starts a new attempt, as the retry button would.
    if (registry && registry->m_onGameOver) {
        auto& l = levelObj.AddComponent<GameEventListener>();
        l.SetGameEvent(registry->m_onGameOver);
        l.ResponseList().AddListener(level, [] {
            if (ApplicationManager* app = GameStateManager::ApplicationManager())
                app->LoadSceneByName(kGameplayScene);
        });
    }
}

}  // namespace gecko
