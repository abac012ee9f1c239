/*
 * Takes the player from the menu into the gameplay scene and slides the settings overlay in and
 * out. ToggleCutscenePanel(true) shows the cutscene panel, then either hands the opening cutscene
 * to its player, or hides the panel again and goes straight on to the scene. StartStory is the way
 * in once the cutscene is over, and it ends in LoadGameplay too. The two slides both ask
 * SlidingPart what to move, so they work on the same element.
 */
#include "screens/GameMenuUIController.h"

#include "endless/EndlessModeStageManager.h"
#include "engagement/CTAPopupManager.h"
#include "engagement/CutscenesManager.h"
#include "foundation/ApplicationManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "screens/CutsceneUIController.h"

namespace gecko {

void GameMenuUIController::LoadGameplay() {
    // Cleared before the scene loads: the play screen reads this switch to choose its labels, and
    // a value left from an endless run would bring them up in the story.
    if (EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager()) esm->m_isEndlessModeEnabled = false;
    if (ApplicationManager* app = GameStateManager::ApplicationManager())
        app->LoadSceneByName(GAMEPLAY_SCENE);
    else
        Engine::Current().LoadScene(GAMEPLAY_SCENE);
}

void GameMenuUIController::ToggleCutscenePanel(bool _value) {
    if (GameObject* panel = m_cutscenePanel.Get()) panel->SetActive(_value);
    if (!_value) return;
    if (m_isFirstCutscenePlayed.Get()) {
        if (GameObject* panel = m_cutscenePanel.Get()) panel->SetActive(false);
        // A popup of this launch still on show leads on itself (closing it or opening its link).
        CTAPopupManager* cta = GameStateManager::CTAPopupManager();
        GameObject* popup = m_CTAPopup.Get();
        // The panel is already hidden here, so the popup stands alone on the menu and the scene
        // waits for it. A popup that was triggered but is no longer visible does not hold the
        // story back.
        if (cta && cta->IsCTAPopupTriggered() && popup && popup->ActiveInHierarchy()) return;
        LoadGameplay();
        return;
    }
    CutscenesManager* cm = GameStateManager::CutscenesManager();
    const CutsceneSO* intro = cm ? cm->GetCutscene(0) : nullptr;
    CutsceneUIController* player = m_cutscenePlayer.Get();
    if (!intro || !player) {
        // Logged when the cutscenes were read: the story starts without its opening.
        if (GameObject* panel = m_cutscenePanel.Get()) panel->SetActive(false);
        Log::Warning("GameMenuUIController: no opening cutscene to play, starting the story");
        LoadGameplay();
        return;
    }
    player->Init(*intro);
}

void GameMenuUIController::StartStory() { LoadGameplay(); }

GameObject* GameMenuUIController::SlidingPart() const {
    // A canvas fills the screen and is not moved itself; its first child slides instead. An
    // overlay without a canvas, or a canvas without children, slides as a whole. Switching on and
    // off still goes to the overlay.
    GameObject* overlay = m_settingOverlay.Get();
    if (overlay && overlay->GetComponent<Canvas>() && !overlay->transform().Children().empty())
        return &overlay->transform().Children().front()->gameObject();
    return overlay;
}

void GameMenuUIController::ShowSettingOverlay() {
    GameObject* overlay = m_settingOverlay.Get();
    GameObject* part = SlidingPart();
    RectTransform* rt = part ? part->GetComponent<RectTransform>() : nullptr;
    if (!overlay || !rt) return;
    part->transform().SetLocalPosition({});
    const Vector2 rest{rt->anchoredPosition.x, 0.f};
    // Moved above the screen before the overlay is switched on, so it is not seen at rest first.
    // It then covers 2000 units in 0.2 seconds at an even speed.
    rt->anchoredPosition = {rest.x, 2000.f};
    overlay->SetActive(true);
    // The tween outlives this call, so its lambdas hold a Ref and check it rather than keep the
    // raw pointer.
    Ref<RectTransform> ref(rt);
    Tweens::To([ref] { return ref ? ref->anchoredPosition : Vector2{}; },
               [ref](Vector2 p) {
                   if (RectTransform* r = ref.Get()) r->anchoredPosition = p;
               },
               rest, SLIDE_DURATION)
        ->SetEase(Ease::Linear)
        .SetSnapping(true)
        .SetLink(part->LifeToken());
}

void GameMenuUIController::HideSettingOverlay() {
    GameObject* part = SlidingPart();
    RectTransform* rt = part ? part->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    Ref<RectTransform> ref(rt);
    Ref<GameObject> overlay = m_settingOverlay;
    Tweens::To([ref] { return ref ? ref->anchoredPosition : Vector2{}; },
               [ref](Vector2 p) {
                   if (RectTransform* r = ref.Get()) r->anchoredPosition = p;
               },
               Vector2{rt->anchoredPosition.x, -2000.f}, SLIDE_DURATION)
        ->SetEase(Ease::Linear)
        .SetLink(part->LifeToken())
        .OnComplete([overlay, ref] {
            // Hidden first, then moved: the jump from -2000 back to 0 is not seen.
            if (GameObject* o = overlay.Get()) o->SetActive(false);
            // Back to its resting place for the next slide-in.
            if (RectTransform* r = ref.Get()) r->anchoredPosition.y = 0.f;
        });
}

}  // namespace gecko
