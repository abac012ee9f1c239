/*
 * Turns each request about an overlay into a prepared feedback sequence or a switched object,
 * judging by what is on screen, the scene's name and the endless-mode flag. Pausing has two
 * entries, both resting on CanPause: RequestPause stops time itself, while OnPauseRequested finds
 * it stopped. Opening the endless panel from play leaves a preference behind and loads the menu,
 * where Start consumes it. Back asks TopOverlay for the highest canvas holding one of
 * m_backButtons and presses that button. Most references and managers may be null, and the step
 * that needs them is then skipped.
 */
#include "screens/UIController.h"

#include <algorithm>

#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeStageManager.h"
#include "engagement/QuizManager.h"
#include "foundation/ApplicationManager.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineFinders.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "progression/UpgradeManager.h"
#include "screens/OutsideLinks.h"
#include "services/SoundManager.h"
#include "story/LevelController.h"
#include "story/NodeController.h"
#include "story/PlayerController.h"

namespace gecko {

namespace {

void Play(const Ref<FeedbackSequence>& seq) {
    if (FeedbackSequence* s = seq.Get()) s->PlayFeedbacks();
}

void SetActive(const Ref<GameObject>& obj, bool active) {
    if (GameObject* o = obj.Get()) o->SetActive(active);
}

// Asks the first child, not the overlay object: an overlay that is on while its content is off
// counts as not shown. A null or childless overlay gives false.
bool FirstChildActive(const Ref<GameObject>& overlay) {
    const GameObject* o = overlay.Get();
    if (!o || o->transform().Children().empty()) return false;
    return o->transform().Children().front()->gameObject().ActiveInHierarchy();
}

// The heart's drift is in world units on the original's camera canvas; ours is a screen canvas
// at 1920 units for an orthographic height of 18 world units.
constexpr float kCanvasUnitsPerWorldUnit = 1920.f / 18.f;

}  // namespace

UIController* UIController::FindInScene() { return Engine::Current().FindObjectOfType<UIController>(); }

bool UIController::InGameplayScene() const { return Engine::Current().ActiveScene().Name() == GAMEPLAY_SCENE; }

bool UIController::NetworkReachable() const { return !m_isNetworkReachable || m_isNetworkReachable(); }

void UIController::OnEnable() {
    UpgradeManager* um = GameStateManager::UpgradeManager();
    // The event is kept so that OnDisable unregisters from the very one registered here, without
    // asking for the manager again. Raising it leads through OnEventRaised to LoosingLifeEffect.
    m_lifeDecreased = um ? um->m_onLifeDecreased : nullptr;
    if (m_lifeDecreased) m_lifeDecreased->RegisterListener(this);
}

void UIController::OnDisable() {
    if (m_lifeDecreased) m_lifeDecreased->UnregisterListener(this);
    // Cleared so that a second OnDisable without an OnEnable between them does nothing.
    m_lifeDecreased = nullptr;
}

void UIController::Start() {
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    const std::string scene = Engine::Current().ActiveScene().Name();
    if (scene == GAMEPLAY_SCENE) {
        if (esm && esm->m_isEndlessModeEnabled)
            LeaderboardWait();
        else
            DisableAllEndlessModeUI();
    } else if (scene == MAIN_MENU) {
        PreferenceStore& prefs = PreferenceStore::Current();
        if (prefs.GetInt(DISPLAY_ENDLESS_MODE_MENU_KEY, 0) == 1) {
            // The request holds for one menu load: unless it is reset, every later start of the
            // menu would open the panel again.
            prefs.SetInt(DISPLAY_ENDLESS_MODE_MENU_KEY, 0);
            DisplayEndlessModePanel();
            // Start, ShowUI and HideUI go by this flag, so coming back through this route ends
            // endless mode before the next level is played.
            if (esm) esm->m_isEndlessModeEnabled = false;
        }
    }
}

// Offline, without a leaderboard or not logged in, the endless containers come on at once and
// m_endlessModeUI is not switched on. Otherwise nothing changes until the leaderboard data has
// loaded.
void UIController::LeaderboardWait() {
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    EndlessLeaderboardLink* lb = em ? em->m_leaderboard : nullptr;
    if (!NetworkReachable() || !lb || !lb->IsLoggedIn()) {
        EnableAllEndlessModeUI(false);
        return;
    }
    // The controller goes in as a parameter, not a capture: a coroutine copies its parameters into
    // its own frame, while the captures would die with the temporary lambda once this statement
    // ends.
    Engine::Current().Routines().Start(this, [](Ref<UIController> ui) -> Routine {
        // The manager is fetched anew at each check, and a vanished manager or leaderboard also
        // ends the wait, so the routine cannot hang on data that will not come.
        co_await WaitUntil([] {
            EndlessModeManager* m = GameStateManager::EndlessModeManager();
            return !m || !m->m_leaderboard || m->m_leaderboard->IsLeaderboardDataLoaded();
        });
        // The controller may have gone during the wait, so the reference is checked before use.
        if (UIController* u = ui.Get()) {
            u->EnableAllEndlessModeUI(true);
            if (u->m_onEndlessModeUIEnabled) u->m_onEndlessModeUIEnabled();
        }
    }(Ref<UIController>(this)));
}

void UIController::ShowPauseOverlay() {
    HideUI();
    Play(m_showPauseFeedback);
}

void UIController::HidePauseOverlay() {
    ShowUI();
    Play(m_hidePauseFeedback);
}

// HidePauseOverlay alone leaves time stopped; whoever closes the pause screen to play on must come
// through here.
void UIController::Resume() {
    if (ApplicationManager* app = GameStateManager::ApplicationManager()) app->UnPauseTime();
    HidePauseOverlay();
}

void UIController::ShowSettingOverlay() { Play(m_showSettingFeedback); }
void UIController::HideSettingOverlay() { Play(m_hideSettingFeedback); }
void UIController::ShowSkinOverlay() { Play(m_showSkinFeedback); }
void UIController::HideSkinOverlay() { Play(m_hideSkinFeedback); }
void UIController::ShowCreditOverlay() { Play(m_showCreditFeedback); }
void UIController::HideCreditOverlay() { Play(m_hideCreditFeedback); }

void UIController::ShowUpgradeOverlay() {
    // The level-fail state decides the sequence, so it has to be read before anything switches
    // that content off.
    Play(FirstChildActive(m_levelFailOverlay) ? m_showLevelFailInFailedScreenFeedback : m_showUpgradeFeedback);
}

void UIController::HideUpgradeOverlay() {
    // Level fail is tested first and wins if both result screens are active; with neither up the
    // plain sequence plays.
    if (FirstChildActive(m_levelFailOverlay))
        Play(m_hideUpgradeInFailedScreenFeedback);
    else if (FirstChildActive(m_stageCompleteOverlay))
        Play(m_hideUpgradeInStageCompleteFeedback);
    else
        Play(m_hideUpgradeFeedback);
}

void UIController::ShowLevelFailOverlay() { Play(m_showLevelFailFeedback); }
void UIController::HideLevelFailOverlay() { SetActive(m_levelFailOverlay, false); }

// Moves the content to y -2000 in 0.1 seconds but leaves it active. FirstChildActive therefore
// still reports the level-fail screen, and the upgrade overlay keeps choosing its sequences for
// that screen.
void UIController::HideLevelFailContent() {
    if (!FirstChildActive(m_levelFailOverlay)) return;
    GameObject& content = m_levelFailOverlay->transform().Children().front()->gameObject();
    RectTransform* rt = content.GetComponent<RectTransform>();
    if (!rt) return;
    Ref<RectTransform> ref(rt);
    // Getter and setter run on later ticks, so each checks the reference again; the link ties the
    // tween to the content's life.
    Tweens::To([ref] { return ref ? ref->anchoredPosition.y : 0.f; },
               [ref](float y) {
                   if (RectTransform* r = ref.Get()) r->anchoredPosition.y = y;
               },
               -2000.f, 0.1f)
        ->SetLink(content.LifeToken());
}

void UIController::ShowGameCompleteOverlay() { SetActive(m_gameCompleteOverlay, true); }
void UIController::HideGameCompleteOverlay() { SetActive(m_gameCompleteOverlay, false); }

// Decides whether a failure gets a quiz or goes straight to the level-fail screen. Say the player
// fails in level 3, stage 2, past the starting node and with questions loaded: entry 3 is set and
// the quiz shows. The next failure in level 3 finds the entry and shows the level-fail screen.
void UIController::ShowQuizOverlay() {
    LevelController* lc = LevelController::Instance();
    const int key = lc ? lc->GetCurrentLevel() : 0;
    PlayerController* player = PlayerController::FindInScene();
    NodeController* previous = player ? player->GetPreviousTarget() : nullptr;
    const bool fromLevelStart = previous && previous->IsLevelStart();
    // No LevelController counts as the first stage, so key 0 from the fallback above never gets a
    // quiz.
    const bool firstStage = !lc || lc->GetCurrentStage() == 1;
    auto it = m_quizOverlayShownForLevel.find(key);
    const bool asked = it != m_quizOverlayShownForLevel.end() && it->second;
    // Without questions (a missing or empty table) every failure goes to the level-fail screen.
    QuizManager* quiz = Engine::Current().FindObjectOfType<QuizManager>();
    const bool haveQuestions = quiz && quiz->HasQuestions();
    if (fromLevelStart || firstStage || asked || !haveQuestions) {
        ShowLevelFailOverlay();
        return;
    }
    // Marked only when a quiz really shows, so a failure in the first stage does not use up the
    // level's quiz.
    m_quizOverlayShownForLevel[key] = true;
    Play(m_showQuizFeedback);
    quiz->LoadNextQuestion();
}

// Only a correct answer brings back the top bar and the shop button; a wrong one leaves them as
// they are and moves on to the level-fail sequence.
void UIController::HideQuizOverlay(bool isCorrectAnswer) {
    if (isCorrectAnswer) {
        ShowUI();
        EnableShopButton();
        Play(m_hideQuizFeedback);
    } else {
        Play(m_showLevelFailedAfterQuizFeedback);
    }
}

void UIController::ShowUI() {
    // The top bar is the gate: in a scene without one, neither the power-charge box nor the
    // endless bar is switched on.
    if (!m_topUI) return;
    m_topUI->SetActive(true);
    SetActive(m_PowerChargeBox, true);
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    if (esm && esm->m_isEndlessModeEnabled) SetActive(m_endlessModeUI, true);
}

void UIController::HideUI() {
    SetActive(m_topUI, false);
    SetActive(m_PowerChargeBox, false);
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    if (esm && esm->m_isEndlessModeEnabled) SetActive(m_endlessModeUI, false);
}

void UIController::EnableShopButton() {
    if (Button* b = m_shopButton.Get()) b->interactable = true;
}

void UIController::DisableShopButton() {
    if (Button* b = m_shopButton.Get()) b->interactable = false;
}

bool UIController::IsShopButtonInteractable() const {
    const Button* b = m_shopButton.Get();
    return b && b->interactable;
}

void UIController::DisableAllTopUIForFTUE() {
    for (auto* box : {&m_LevelInfoBox, &m_EnergyBox, &m_BuyUpgradeButtonBox, &m_PowerChargeBox, &m_LifeBox})
        SetActive(*box, false);
}

// Brings back three of the five boxes hidden by DisableAllTopUIForFTUE; m_LevelInfoBox and
// m_LifeBox stay as they are.
void UIController::ActivateAllTopUIForFTUE() {
    for (auto* box : {&m_EnergyBox, &m_BuyUpgradeButtonBox, &m_PowerChargeBox}) SetActive(*box, true);
}

void UIController::EnableAllEndlessModeUI(bool isConnectedToInternet) {
    // When false, m_endlessModeUI keeps its present state rather than being hidden; the containers
    // swap either way.
    if (isConnectedToInternet) SetActive(m_endlessModeUI, true);
    SetActive(m_levelInfoContainerEndlessMode, true);
    SetActive(m_shieldContainerEndlessMode, true);
    SetActive(m_levelInfoContainerNormalMode, false);
    SetActive(m_shieldContainerNormalMode, false);
}

void UIController::DisableAllEndlessModeUI() {
    SetActive(m_endlessModeUI, false);
    SetActive(m_levelInfoContainerEndlessMode, false);
    SetActive(m_shieldContainerEndlessMode, false);
    SetActive(m_levelInfoContainerNormalMode, true);
    SetActive(m_shieldContainerNormalMode, true);
}

void UIController::ShowEndlessModePanel() {
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    // A missing manager counts as locked, so the player sees the not-unlocked notice instead of
    // nothing.
    if (!em || !em->IsEndlessModeStageUnlocked(1)) {
        ShowEndlessModeNotUnlockedOverlay();
        return;
    }
    if (InGameplayScene()) {
        // The preference must be written before the load, because Start in the menu scene reads it
        // to open the panel there.
        PreferenceStore::Current().SetInt(DISPLAY_ENDLESS_MODE_MENU_KEY, 1);
        LoadMainMenu();
        return;
    }
    Play(m_showEndlessModeFeedback);
}

void UIController::HideEndlessModePanel() { Play(m_hideEndlessModeFeedback); }

// The way in after a scene change: it swaps the normal overlay for the endless one and slides the
// panel down itself instead of playing m_showEndlessModeFeedback.
void UIController::DisplayEndlessModePanel() {
    SetActive(m_geckoPlayer, false);
    SetActive(m_normalModeOverlay, false);
    GameObject* overlay = m_endlessModeOverlay.Get();
    if (!overlay) return;
    RectTransform* rt = overlay->GetComponent<RectTransform>();
    // A root canvas fills the screen: slide its first child, the panel, instead.
    if (overlay->GetComponent<Canvas>() && !overlay->transform().Children().empty())
        rt = overlay->transform().Children().front()->gameObject().GetComponent<RectTransform>();
    // Switched on before the check for a rectangle, so a panel that cannot slide still appears.
    overlay->SetActive(true);
    if (!rt) return;
    rt->gameObject().transform().SetLocalPosition({});
    // Written after the local position is reset, so the slide surely starts 1000 units up. It ends
    // at zero after 0.3 seconds, and OutBack carries it slightly past before it settles.
    rt->anchoredPosition = {0.f, 1000.f};
    Ref<RectTransform> ref(rt);
    Tweens::To([ref] { return ref ? ref->anchoredPosition : Vector2{}; },
               [ref](Vector2 p) {
                   if (RectTransform* r = ref.Get()) r->anchoredPosition = p;
               },
               Vector2{0.f, 0.f}, 0.3f)
        ->SetEase(Ease::OutBack)
        .SetLink(rt->gameObject().LifeToken());
}

void UIController::ShowEndlessModeNotUnlockedOverlay() { SetActive(m_endlessModeNotUnlockedOverlay, true); }
void UIController::HideEndlessModeNotUnlockedOverlay() { SetActive(m_endlessModeNotUnlockedOverlay, false); }

void UIController::ShowLeaderboardPanel() {
    if (NetworkReachable()) Play(m_showLeaderboardPanelFeedback);
}

void UIController::ShowGameplayLeaderboardPanel() {
    if (NetworkReachable()) Play(m_showGameplayLeaderboardPanelFeedback);
}

// Unlike the show methods this does not ask for the network, so a panel opened online can still be
// closed after the connection drops.
void UIController::HideLeaderboardPanel() {
    Play(InGameplayScene() ? m_hideGameplayLeaderboardPanelFeedback : m_hideLeaderboardPanelFeedback);
}

void UIController::HideGameplayLeaderboardPanel() { Play(m_hideGameplayLeaderboardPanelFeedback); }

void UIController::LoadMainMenu() {
    if (ApplicationManager* app = GameStateManager::ApplicationManager())
        app->LoadSceneByName(MAIN_MENU);
    else
        Engine::Current().LoadScene(MAIN_MENU);
}

void UIController::OnPowerChargeButtonClick() {
    LevelController* lc = LevelController::Instance();
    // Tested before the player is asked, so a press after the game is over cannot spend a charge.
    if (lc && lc->IsGameOver()) return;
    // The charge's sound only when one is really spent: a press while running, or toward a
    // node without enemies (a plain hop), uses none.
    PlayerController* player = PlayerController::FindInScene();
    if (!player || !player->UsePowerCharge()) return;
    if (SoundManager* sm = GameStateManager::SoundManager()) sm->PlayButtonPowerChargeSFX();
}

// Animates a copy of the heart, so the icon in the bar stays put. The copy drifts aside and up for
// 0.15 seconds, then moves to the height of the power-charge box in 0.4 seconds and is destroyed.
void UIController::LoosingLifeEffect() {
    GameObject* icon = m_heartIcon.Get();
    if (!icon) return;
    Engine& engine = Engine::Current();
    GameObject* heart = engine.Clone(*icon, icon->transform().Parent());
    if (!heart) return;
    heart->transform().SetPosition(icon->transform().Position());
    heart->SetActive(true);
    const Vector3 start = heart->transform().LocalPosition();
    // One world unit is about 106.7 canvas units, so the sideways drift lies within 128 units
    // either way and the rise between 32 and about 42.7.
    const float r1 = Random::Range(-1.2f, 1.2f) * kCanvasUnitsPerWorldUnit;
    const float r2 = Random::Range(0.3f, 0.4f) * kCanvasUnitsPerWorldUnit;
    // LocalMove works in the parent's space, so the box's world position is converted first.
    // Without a box the heart returns to its starting height.
    float targetY = start.y;
    if (GameObject* box = m_PowerChargeBox.Get())
        targetY = heart->transform().Parent()
                      ? heart->transform().Parent()->InverseTransformPoint(box->transform().Position()).y
                      : box->transform().Position().y;
    Ref<GameObject> ref(heart);
    auto drift = Tweens::LocalMove(heart->transform(), {start.x + r1, start.y + r2, start.z}, 0.15f);
    drift->SetEase(Ease::Linear).OnComplete([ref, targetY] {
        GameObject* h = ref.Get();
        if (!h) return;
        // The position is read when the drift ends, so the second move keeps that x and runs
        // straight along y.
        const Vector3 p = h->transform().LocalPosition();
        Tweens::LocalMove(h->transform(), {p.x, targetY, p.z}, 0.4f)->SetEase(Ease::Linear).OnComplete([ref] {
            if (GameObject* g = ref.Get()) {
                // Switched off first, so the heart is out of sight whatever moment Destroy takes
                // effect.
                g->SetActive(false);
                Engine::Current().Destroy(g);
            }
        });
    });
}

// The addresses are designer values; the opener refuses anything but https: and mailto:.
void UIController::OpenSupportLink() {
    if (const OutsideLinks* l = OutsideLinks::Current()) l->OpenSupportLink();
}

void UIController::OpenSylvarinLink() {
    if (const OutsideLinks* l = OutsideLinks::Current()) l->OpenSylvarinLink();
}

void UIController::OpenMoreGamesLink() {
    if (const OutsideLinks* l = OutsideLinks::Current()) l->OpenMoreGamesLink();
}

void UIController::OpenPrivacyPolicyLink() {
    if (const OutsideLinks* l = OutsideLinks::Current()) l->OpenPrivacyPolicyLink();
}

// A canvas counts as an overlay only if it is an active root canvas with a button from
// m_backButtons at or below it; the button itself need not be active.
GameObject* UIController::TopOverlay() const {
    GameObject* top = nullptr;
    int best = 0;
    for (Canvas* c : Engine::Current().FindObjectsOfType<Canvas>()) {
        GameObject& o = c->gameObject();
        if (!c->IsRootCanvas() || !o.ActiveInHierarchy()) continue;
        const bool isOverlay = std::any_of(m_backButtons.begin(), m_backButtons.end(), [&](const Ref<Button>& b) {
            return b && IsSelfOrDescendant(b->gameObject(), o);
        });
        // The first match is taken whatever its order, so negative sorting orders work too. On a
        // tie the later canvas wins: with orders 5, 10 and 10 the third is returned.
        if (isOverlay && (!top || c->sortingOrder >= best)) {
            top = &o;
            best = c->sortingOrder;
        }
    }
    return top;
}

// Only the top overlay is searched, so a covered one is not closed beneath it. If none of the top
// one's back buttons is active the result is false, even though an overlay is up.
bool UIController::Back() {
    GameObject* top = TopOverlay();
    if (!top) return false;
    for (const Ref<Button>& b : m_backButtons)
        if (b && IsSelfOrDescendant(b->gameObject(), *top) && b->gameObject().ActiveInHierarchy()) {
            b->Click();
            // Leaves at once, so the loop does not go on over a list that the click's handler may
            // have changed.
            return true;
        }
    return false;
}

// A scene without a pause overlay cannot pause, since there would be no resume button; result
// overlays that are not set are passed over.
bool UIController::CanPause() const {
    if (!InGameplayScene() || !m_pauseOverlay || m_pauseOverlay->ActiveInHierarchy()) return false;
    // Over a result screen (level fail, game complete...) a pause means nothing.
    for (const Ref<GameObject>* o : {&m_levelFailOverlay, &m_gameCompleteOverlay, &m_stageCompleteOverlay, &m_quizOverlay})
        if (*o && (*o)->ActiveInHierarchy()) return false;
    return true;
}

void UIController::RequestPause() {
    // Checked before time stops: stopping it without showing the overlay would leave the player
    // nothing to resume with.
    if (!CanPause()) return;
    if (ApplicationManager* app = GameStateManager::ApplicationManager()) app->PauseTime();
    ShowPauseOverlay();
}

void UIController::OnPauseRequested() {
    // Time is already stopped by the caller, so only the overlay is missing; PauseTime is not
    // called again.
    if (CanPause()) {
        ShowPauseOverlay();
        return;
    }
    // Nothing to pause here (a result screen is up, or the pause screen already is): the request
    // stopped the time, and a screen without a resume button must not stay frozen.
    if (m_pauseOverlay && m_pauseOverlay->ActiveInHierarchy()) return;
    // Scenes other than gameplay end here as well, so a pause request in the menu does not leave
    // it frozen.
    if (ApplicationManager* app = GameStateManager::ApplicationManager()) app->UnPauseTime();
}

}  // namespace gecko
