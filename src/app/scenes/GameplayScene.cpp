#include <string>
#include <memory>
#include <vector>

#include "app/GameLinks.h"
#include "app/GameplayAssets.h"
#include "app/LeaderboardSetup.h"
#include "app/scenes/EndlessGenerator.h"
#include "app/scenes/StoryPromptScreens.h"
#include "app/scenes/ShopScreens.h"
#include "app/scenes/EndlessGenerator.h"
#include "app/scenes/SceneBuilders.h"
#include "app/scenes/EndlessScreens.h"
#include "app/scenes/SceneScreens.h"
#include "foundation/ApplicationManager.h"
#include "foundation/GameEventListeners.h"
#include "foundation/GameStateManager.h"
#include "hazards/EffectsController.h"
#include "hazards/TrailRenderer.h"
#include "platform/core/EngineFinders.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/physics/Collider.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/CreatureAnimator.h"
#include "platform/render/scene/CreatureMeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UISystem.h"
#include "progression/UpgradeManager.h"
#include "screens/GameCompleteUIController.h"
#include "screens/GameplayTopBar.h"
#include "screens/GameplayUIController.h"
#include "screens/StageCompleteUIController.h"
#include "platform/render/scene/Renderer.h"
#include "endless/EndlessModeStageManager.h"
#include "app/scenes/EngagementScreens.h"
#include "engagement/TutoPopupController.h"
#include "engagement/CTAPopupManager.h"
#include "engagement/TutoPopupManager.h"
#include "screens/CutsceneUIController.h"
#include "screens/UIController.h"
#include "services/SoundManager.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "story/PlayerController.h"
#include "platform/render/scene/ParticleBurst.h"
#include "screens/CTAPopupController.h"
#include "story/StageController.h"
#include "world/BackdropFollow.h"
#include "world/CameraFollow.h"
#include "world/EnvironmentArtManager.h"

namespace gecko {

namespace {

GameObject& Make(Engine& e, const std::string& name, GameObject* parent = nullptr) {
    return e.CreateObject(name, parent ? &parent->transform() : nullptr);
}

// The gecko's materials are names the play writes (the skin, the red hit flash over it);
// the mesh draws colours, so each change of the list is looked up and handed to it.
class GeckoMaterialBinding : public Behaviour {
public:
    Ref<PlayerController> m_player;
    Ref<CreatureMeshRenderer> m_mesh;

    void Start() override { Apply(); }
    void LateUpdate() override { Apply(); }
    const char* TypeName() const override { return "GeckoMaterialBinding"; }

private:
    void Apply() {
        PlayerController* p = m_player.Get();
        CreatureMeshRenderer* mesh = m_mesh.Get();
        if (!p || !mesh || p->m_geckoMaterials == m_applied) return;
        m_applied = p->m_geckoMaterials;
        mesh->materials.clear();
        for (const std::string& name : m_applied) mesh->materials.push_back(GeckoMaterial(name));
    }

    std::vector<std::string> m_applied;
};

// Keeps the canvas camera over the whole canvas, which grows and shrinks with the screen.
class CanvasCameraFit : public Behaviour {
public:
    void Awake() override { Fit(); }
    void LateUpdate() override { Fit(); }
    void Fit() {
        Camera* cam = gameObject().GetComponent<Camera>();
        const Vector2 screen = UISystem::ScreenSize(gameObject().GetEngine());
        if (!cam || screen.x <= 0.f) return;
        const float height = screen.y * (static_cast<float>(kReferenceWidth) / screen.x);
        transform().SetPosition({kReferenceWidth * 0.5f, height * 0.5f, -10.f});
        cam->orthographicSize = height * 0.5f;
    }
    std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<CanvasCameraFit>(*this); }
    const char* TypeName() const override { return "CanvasCameraFit"; }
};

// How far round the bug the coin copies start, canvas units (a canvas camera unit is one).
constexpr float kCoinScatter = 110.f;

// The canvas camera of the coin flight: its world is the HUD canvas, one unit per canvas
// unit from the bottom-left. It renders nothing (disabled), so no world object is ever
// seen through it; only its conversions are used.
Camera& MakeCanvasCamera(Engine& engine) {
    GameObject& obj = Make(engine, "HUD Camera");
    obj.SetTag("HUDCamera");
    auto& cam = obj.AddComponent<Camera>();
    cam.orthographic = true;
    obj.AddComponent<CanvasCameraFit>().Fit();
    cam.nearClipPlane = 0.f;
    cam.farClipPlane = 20.f;
    cam.SetEnabled(false);
    return cam;
}

}  // namespace

namespace {

// The gecko: its model, trigger body, trail and player controller.
PlayerController& BuildGecko(Engine& engine) {
    GameObject& gecko = Make(engine, "Gecko");
    gecko.SetTag(LevelsManager::PLAYER_TAG);
    auto& animator = gecko.AddComponent<CreatureAnimator>();
    auto& geckoMesh = gecko.AddComponent<CreatureMeshRenderer>();
    auto& body = gecko.AddComponent<SphereCollider>();
    body.radius = 0.25f;
    body.isTrigger = true;
    gecko.AddComponent<Rigidbody>();
    auto& geckoTrail = gecko.AddComponent<TrailRenderer>();
    geckoTrail.SetEnabled(false);
    auto& player = gecko.AddComponent<PlayerController>();
    player.m_geckoCharacter = &animator;
    player.m_trailRenderer = &geckoTrail;
    auto& look = gecko.AddComponent<GeckoMaterialBinding>();
    look.m_player = &player;
    look.m_mesh = &geckoMesh;
    return player;
}

// The camera looking down on the course, following the gecko.
GameObject& BuildGameplayCamera(Engine& engine, PlayerController& player) {
    GameObject& gecko = player.gameObject();
    GameObject& camObj = Make(engine, "Main Camera");
    camObj.SetTag("MainCamera");
    camObj.transform().SetEulerAngles({90.f, 0.f, 0.f});
    auto& cam = camObj.AddComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 9.f;
    // A taller phone sees more of the course ahead and behind, never less of its width.
    cam.keptWidthAspect = kReferenceAspect;
    // The camera glides at the gameplay height; the layers lie below it.
    cam.nearClipPlane = -60.f;
    cam.farClipPlane = 200.f;
    auto& follow = camObj.AddComponent<CameraFollow>();
    follow.m_player = &gecko;
    player.m_cameraFollow = &follow;
    return camObj;
}

// The top bar beside the HUD: its coin box, the coin flight and its copies, the power
// charge button, and shield labels that follow every change of the count.
void WireGameplayTopBar(Engine& engine, UIController& ui, EffectsController& fx, GameplayTopBar& topBar, GameStateManager* registry) {
    ui.m_EnergyBox = topBar.m_coinBox;
    fx.m_CollectibleEffectIcon = topBar.m_collectibleIcon;
    // The icon's coins: eight copies that scatter round the bug and fly with the number.
    auto& coinCopies = topBar.gameObject().AddComponent<ParticleBurst>();
    coinCopies.m_template = topBar.m_collectibleIcon;
    fx.m_collectibleBurst = &coinCopies;
    fx.m_CollectibleEffectIconSpread = kCoinScatter;
    fx.m_CollectibleText = topBar.m_collectibleText;
    // The counter shows a flight's coins as it lands.
    topBar.m_effects = &fx;
    fx.m_onCollectibleLanded.AddListener(topBar, [bar = Ref<GameplayTopBar>(&topBar)] {
        if (GameplayTopBar* b = bar.Get()) b->RefreshCoins();
    });
    fx.m_canvasCamera = &MakeCanvasCamera(engine);
    if (Button* power = topBar.m_powerChargeButton.Get()) {
        Ref<UIController> uiRef(&ui);
        power->onClick.AddListener(ui, [uiRef] {
            if (UIController* u = uiRef.Get()) u->OnPowerChargeButtonClick();
        });
    }

    // The shield labels follow every change of the count (a hit, a bought shield), not only
    // the level changes that raise the gameplay-UI event.
    UpgradeManager* upgrades = registry ? registry->m_upgradeManager : nullptr;
    if (upgrades && upgrades->m_onRemainingLifeUpdated) {
        auto& l = topBar.gameObject().AddComponent<StringEventListener>();
        l.SetGameEvent(upgrades->m_onRemainingLifeUpdated);
        Ref<GameplayUIController> hud(topBar.m_controller);
        l.ResponseList().AddListener(topBar, [hud](const std::string&) {
            if (GameplayUIController* c = hud.Get()) c->UpdateGameplayUI();
        });
    }
}

void WireStoryTutorials(UIController& ui, TutoPopupController& tutorials, GameStateManager* registry) {
    // Stage 1's tutorials: each announced level shows its panel; level 7 closes the tutorial.
    if (TutoPopupManager* tuto = registry ? registry->m_TutoPopupManager : nullptr) {
        Ref<TutoPopupController> tc(&tutorials);
        if (tuto->m_onDisplayTutoPopup) {
            auto& l = tutorials.gameObject().AddComponent<GameEventListener>();
            l.SetGameEvent(tuto->m_onDisplayTutoPopup);
            l.ResponseList().AddListener(tutorials, [tc] {
                if (TutoPopupController* c = tc.Get()) c->InitContent();
            });
        }
        if (LevelsManager* levels = registry->m_levelsManager; levels && levels->m_onNewLevelReached) {
            auto& l = tutorials.gameObject().AddComponent<GameEventListener>();
            l.SetGameEvent(levels->m_onNewLevelReached);
            l.ResponseList().AddListener(tutorials, [] {
                if (TutoPopupManager* m = GameStateManager::TutoPopupManager()) m->EndFTUE();
            });
        }
        // The tutorial's end leaves the level and shield boxes hidden; the next stage plays in
        // the same scene and needs them back.
        GameEvent* stageDone = registry->m_levelsManager ? registry->m_levelsManager->m_onStageCompleted : nullptr;
        ListenUI(ui, stageDone, [](UIController& u) {
            for (GameObject* box : {u.m_LevelInfoBox.Get(), u.m_LifeBox.Get()})
                if (box) box->SetActive(true);
            if (GameObject* story = u.m_levelInfoContainerNormalMode.Get())
                if (Transform* count = story->transform().Find("NumberOfShieldsText"))
                    count->gameObject().SetActive(true);
        });
    }
}

// The cutscenes between the stages, the endless notice and the skin notices of the HUD.
void BuildStageNotices(Engine& engine, UIController& ui, GameplayUIController* hud) {
    CutsceneUIController& cutscene = BuildCutscenePanel(engine, ui, [] {
        if (CutsceneUIController* c = Engine::Current().FindObjectOfType<CutsceneUIController>(true)) c->DisableCutscenePanel();
    });
    if (hud) {
        hud->m_cutscenePanel = &cutscene;
        hud->m_endlessModeStageUnlockedPanel = &BuildEndlessUnlockedNotice(engine, ui, *hud);
        // The skins unlocked by the stage come first, one notice each; its button leads on.
        for (Button* ok : engine.FindObjectsOfType<Button>(true)) {
            if (ok->gameObject().Name() != "SkinUnlockedOkButton") continue;
            for (Transform* t = &ok->transform(); t; t = t->Parent())
                if (t->gameObject().Name() == "SkinUnlockedOverlay") hud->m_unlockedSkinNotification = &t->gameObject();
            hud->m_presentSkinNotification = [](int _skinId) { ShowSkinUnlockNotice(Engine::Current(), _skinId); };
            Ref<GameplayUIController> h(hud);
            ok->onClick.AddListener(*hud, [h] {
                if (GameplayUIController* c = h.Get()) c->NextUnlockedSkinNotification();
            });
            ui.m_backButtons.push_back(ok);  // Escape leads on as well
        }
    }
}

void WireStageEnd(Engine& engine, UIController& ui, LevelController& level, GameplayUIController* hud, GameStateManager* registry) {
    LevelsManager* lm = registry ? registry->m_levelsManager : nullptr;
    GameObject& levelObj = level.gameObject();
    // A finished stage: the next one loads behind the stage-end sequence (the stage-complete
    // screen, skin notices, the endless notice, the next stage's cutscene, whose closing completes
    // the game after the last stage).
    StageCompleteUIController* stageEnd = engine.FindObjectOfType<StageCompleteUIController>(true);
    Ref<GameplayUIController> hudRef(hud);
    auto leadOn = [hudRef] {
        LevelsManager* m = GameStateManager::LevelsManager();
        LevelController* c = LevelController::Instance();
        if (GameplayUIController* h = hudRef.Get())
            h->DisplayUnlockedSkinsNotification();
        else if (c && m && c->GetCurrentStage() > m->m_numberOfStages && m->m_onGameCompleted)
            m->m_onGameCompleted->Raise();
    };
    if (stageEnd) stageEnd->m_onContinue = leadOn;
    // The bugs of the stage: those paid since the scene started or the last stage ended.
    auto bugsMark = std::make_shared<size_t>(0);
    if (const GameChannelListeners* link = GameChannelListeners::Current()) *bugsMark = link->m_bugsPaid.size();
    if (lm && lm->m_onStageCompleted) {
        auto& l = levelObj.AddComponent<GameEventListener>();
        l.SetGameEvent(lm->m_onStageCompleted);
        Ref<LevelController> lc(&level);
        Ref<StageCompleteUIController> stageEndRef(stageEnd);
        l.ResponseList().AddListener(level, [lc, leadOn, stageEndRef, bugsMark] {
            LevelController* c = lc.Get();
            LevelsManager* m = GameStateManager::LevelsManager();
            if (!c) return;
            const int stages = m ? m->m_numberOfStages : 0;
            const bool last = c->GetCurrentStage() > stages;
            if (!last) c->LoadNextStage();
            StageTally tally;
            if (const GameChannelListeners* link = GameChannelListeners::Current()) {
                const GameChannelListeners::BugTotals paid = link->PaidSince(*bugsMark);
                tally = {paid.bugs, paid.coins};
                GameCompleteUIController::AddStageToStory(paid.bugs, paid.coins);
                *bugsMark = link->m_bugsPaid.size();
            }
            if (StageCompleteUIController* s = stageEndRef.Get())
                s->Show(c->GetCurrentStage() - 1, stages, tally, c->GetRemainingShields());
            else
                leadOn();
        });
    }
    if (lm && lm->m_onNewLevelReached) {
        auto& l = levelObj.AddComponent<GameEventListener>();
        l.SetGameEvent(lm->m_onNewLevelReached);
        l.ResponseList().AddListener(level, [] {
            if (CTAPopupManager* cta = GameStateManager::CTAPopupManager()) cta->VerifiedOnXLevelReached();
        });
    }
    if (lm) {
        ListenUI(ui, lm->m_onGameCompleted, [](UIController& u) {
            u.HideUI();
            u.ShowGameCompleteOverlay();
        });
    }
    // The end of a fatal fall: the quiz or the level-fail screen.
    if (registry) ListenUI(ui, registry->m_onGameOver, [](UIController& u) { u.ShowQuizOverlay(); });
}

}  // namespace

void BuildGameplayScene(Engine& engine) {
    AddStartupObject(engine);
    GameStateManager* registry = GameStateManager::Instance();

    // The gecko first: the registry's start-up looks it up by its tag.
    PlayerController& player = BuildGecko(engine);
    GameObject& camObj = BuildGameplayCamera(engine, player);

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
    auto& tutorials = Make(engine, "TutoPopupController").AddComponent<TutoPopupController>();

    GameObject& nodes = Make(engine, "Nodes Container");
    GameObject& pool = Make(engine, "Nodes Pool Container");
    GameObject& particle = Make(engine, "GameplayParticle");
    particle.SetActive(false);

    // The stage loader before the level controller: its first frame loads the stage.
    GameObject& stageObj = Make(engine, "Stage Controller");
    auto& stage = stageObj.AddComponent<StageController>();
    auto& stageArts = stageObj.AddComponent<StageArts>();
    stage.m_stageArtsComponent = &stageArts;
    stage.m_nodesContainer = &nodes;
    stage.m_playerController = &player;
    GameObject& arts = Make(engine, "Environment");
    for (int layer = 1; layer < kEnvironmentLayerCount; ++layer)
        stageArts.m_backgroundsContainer.push_back(
            &Make(engine, EnvironmentLayerName(static_cast<ENVIRONMENT_LAYER>(layer)), &arts));
    GameObject& background = Make(engine, "Infinite Background", &arts);
    auto& bgSprite = background.AddComponent<SpriteRenderer>();
    bgSprite.sortingLayerName = EnvironmentLayerName(ENVIRONMENT_LAYER::BACKGROUND_LAYER_3);
    bgSprite.sortingOrder = -100;
    background.AddComponent<BackdropFollow>();
    stageArts.m_infiniteBackgroundContainer = &background;

    GameObject& levelObj = Make(engine, "Level Controller");
    auto& level = levelObj.AddComponent<LevelController>();
    level.m_playerController = &player;
    level.m_nodesContainer = &nodes;
    level.m_nodesPoolContainer = &pool;
    level.m_stageController = &stage;
    level.m_GameplayParticle = &particle;
    BuildEndlessGenerator(engine, stage, Make(engine, "Endless Pickups Container"));

    EventSystem::Ensure(engine);
    GameplayTopBar& topBar = BuildGameplayTopBar(engine, &level);
    WireGameplayTopBar(engine, ui, fx, topBar, registry);

    BuildGameplayScreens(engine, ui, topBar);
    BuildEndlessGameplayScreens(engine, ui, topBar, *fx.m_canvasCamera.Get());
    HookLeaderboardIntoGameplay(topBar.gameObject());
    BuildTutorialPanels(engine, ui, tutorials, topBar.transform());
    WireStoryTutorials(ui, tutorials, registry);

    // The story between the stages, and the prompts over the play.
    GameplayUIController* hud = topBar.m_controller.Get();
    BuildStageNotices(engine, ui, hud);
    BuildCTAPopup(engine, ui, nullptr).m_tapGrace = CTAPopupController::PLAY_TAP_GRACE;
    BuildFeedbackScreens(engine, ui);
    WireStageEnd(engine, ui, level, hud, registry);
}

}  // namespace gecko
