/*
 * Shows and hides the tutorial panels of the play screen. InitContent takes the content the
 * tutorial manager announced last and picks a Display method by its level; that method returns at
 * once if its stored flag is set, otherwise it fills the panel's text and brings the panel in,
 * with whatever top-bar box, hand or overlay belongs to it. The Hide methods send the panel out
 * through HideAnimation, and level 6 closes through EndFTUE, which also brings back the top bar
 * hidden at level 1. Unset panels and boxes are skipped.
 */
#include "engagement/TutoPopupController.h"

#include "endless/EndlessModeStageManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineFinders.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Label.h"
#include "progression/UpgradeManager.h"
#include "services/AnalyticsManager.h"
#include "services/LocalizedText.h"

namespace gecko {

namespace {

void SetActive(const Ref<GameObject>& obj, bool active) {
    if (GameObject* o = obj.Get()) o->SetActive(active);
}

void SetOutline(const Ref<GameObject>& box, bool active) {
    if (GameObject* b = box.Get())
        if (Transform* o = b->transform().Find(TutoPopupController::OUTLINE)) o->gameObject().SetActive(active);
}

// Depth first, the object itself before its children, so the first label in hierarchy order wins;
// null when the subtree has none.
Label* FindLabel(Transform& t) {
    if (Label* l = t.gameObject().GetComponent<Label>()) return l;
    for (Transform* c : t.Children())
        if (Label* l = FindLabel(*c)) return l;
    return nullptr;
}

// A horizontal move of the panel, keeping its height; linear and snapped to whole units.
std::shared_ptr<Vector3Tween> MoveX(GameObject& panel, float x) {
    Vector3 to = panel.transform().LocalPosition();
    to.x = x;
    auto t = Tweens::LocalMove(panel.transform(), to, TutoPopupController::SLIDE_DURATION);
    t->SetEase(Ease::Linear).SetSnapping(true);
    return t;
}

// The content the manager announced last.
const TutoContent& Current() {
    // Static because a reference is returned: without a manager the caller still gets a valid,
    // empty content of level 0.
    static const TutoContent none;
    TutoPopupManager* m = GameStateManager::TutoPopupManager();
    return m ? m->GetCurrentContent() : none;
}

}  // namespace

TutoPopupController* TutoPopupController::FindInScene() {
    return Engine::Current().FindObjectOfType<TutoPopupController>();
}

// An unset panel stays in the list as null, so index 0 is still level 1 and index 5 level 6.
std::vector<GameObject*> TutoPopupController::Panels() const {
    return {m_tapToMoveTutoUI.Get(),       m_timeYourMovementTutoUI.Get(), m_tapToChargeTutoUI.Get(),
            m_choosingDirectionTutoUI.Get(), m_tapToLandOnBugTutoUI.Get(),  m_buyUpgradeTutoUI.Get()};
}

void TutoPopupController::InitContent() {
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    if (esm && esm->m_isEndlessModeEnabled) return;
    TutoPopupManager* m = GameStateManager::TutoPopupManager();
    if (!m) return;
    const TutoContent content = m->GetCurrentContent();
    PlayTutoByLevel(content.level);
    // Sent whether or not a panel appeared: PlayTutoByLevel does not tell when a stored flag
    // stopped it.
    if (AnalyticsManager* a = GameStateManager::AnalyticsManager())
        a->TriggerFTUEEvent(m->m_tutoVersion, content.level, content.description);
}

void TutoPopupController::PlayTutoByLevel(int level) {
    switch (level) {
        case 1: DisplayTapToMoveTuto(); break;
        case 2: DisplayTimingInfo(); break;
        case 3: DisplayTapToChargeTuto(); break;
        case 4: DisplayChooseDirectionTuto(); break;
        case 5: DisplayLandOnBugInfo(); break;
        case 6: DisplayBugUpgradeInfo(); break;
        default: break;
    }
}

void TutoPopupController::SetText(GameObject* panel, const TutoContent& content) {
    if (!panel) return;
    Label* label = FindLabel(panel->transform());
    if (!label) return;
    LocalizedText* lt = label->gameObject().GetComponent<LocalizedText>();
    // The component is added on first use; later calls reuse it and only change the key.
    if (!lt) lt = &label->gameObject().AddComponent<LocalizedText>();
    lt->m_key = content.description;
    lt->SetLocalizedValue(content.description);
}

void TutoPopupController::SlideIn(GameObject* panel, float fromX, float toX) {
    if (!panel) return;
    Vector3 p = panel->transform().LocalPosition();
    // Set before the panel is activated, so it does not appear at its old place first.
    p.x = fromX;
    panel->transform().SetLocalPosition(p);
    panel->SetActive(true);
    MoveX(*panel, toX);
}

void TutoPopupController::DisplayTapToMoveTuto() {
    if (m_tapToMoveTuto.Get()) return;
    IncreaseRemainingLife();
    // Levels 3, 5 and 6 later switch on one box each, and EndFTUE reveals the whole bar.
    if (m_disableAllTopUI) m_disableAllTopUI();
    SetText(m_tapToMoveTutoUI.Get(), Current());
    SetActive(m_tapToMoveTutoUI, true);
}

void TutoPopupController::DisplayTimingInfo() {
    if (m_timeYourMovementTuto.Get()) return;
    GameObject* panel = m_timeYourMovementTutoUI.Get();
    if (!panel) return;
    SetText(panel, Current());
    panel->SetActive(true);
    // No start position is set, unlike SlideIn: the panel moves to 0 from wherever it stands.
    MoveX(*panel, 0.f);
}

void TutoPopupController::DisplayTapToChargeTuto() {
    if (m_tapToChargeTuto.Get()) return;
    SetActive(m_powerChargeBox, true);
    if (FeedbackSequence* f = m_powerChargeAnimFeedback.Get()) f->PlayFeedbacks();
    SetOutline(m_powerChargeBox, true);
    GameObject* panel = m_tapToChargeTutoUI.Get();
    SetText(panel, Current());
    // The panel's own x is the target and is read before SlideIn moves it: a panel standing at 200
    // jumps to 1500 and slides back to 200.
    if (panel) SlideIn(panel, OFF_SCREEN_X, panel->transform().LocalPosition().x);
    DisplayHandTuto(true);
}

void TutoPopupController::DisplayChooseDirectionTuto() {
    if (m_choosingDirectionTuto.Get()) return;
    SetText(m_choosingDirectionTutoUI.Get(), Current());
    SlideIn(m_choosingDirectionTutoUI.Get(), OFF_SCREEN_X, 0.f);
    SetActive(m_choosingDirectionOverlay, true);
}

void TutoPopupController::DisplayLandOnBugInfo() {
    if (m_tapToLandOnBugTuto.Get()) return;
    m_currentContent = Current();
    SetActive(m_energyBox, true);
    SetText(m_tapToLandOnBugTutoUI.Get(), m_currentContent);
    // Comes in from the left, at -2000, and leaves to the right like the others.
    SlideIn(m_tapToLandOnBugTutoUI.Get(), -2000.f, 0.f);
}

void TutoPopupController::DisplayBugUpgradeInfo() {
    if (m_buyUpgradeTuto.Get()) return;
    m_currentContent = Current();
    SetActive(m_buyUpgradeBox, true);
    SetOutline(m_buyUpgradeBox, true);
    SetText(m_buyUpgradeTutoUI.Get(), m_currentContent);
    SetActive(m_buyUpgradeTutoUI, true);
    SetActive(m_handTutoBuyUpgradesUI, true);
}

void TutoPopupController::HideTutoByLevel(int level) {
    switch (level) {
        case 1: HideTapToMove(); break;
        case 2: HideTimingInfo(); break;
        case 3: HideTapToCharge(); break;
        case 5: HideLandOnBugInfo(); break;
        case 6: EndFTUE(); break;
        default: break;  // the level-4 panel closes through HideChooseDirectionTuto
    }
}

void TutoPopupController::HideChooseDirectionTuto() {
    SetActive(m_choosingDirectionOverlay, false);
    HideAnimation(m_choosingDirectionTutoUI.Get());
}

void TutoPopupController::HideTapToMove() { HideAnimation(m_tapToMoveTutoUI.Get()); }
void TutoPopupController::HideTimingInfo() { HideAnimation(m_timeYourMovementTutoUI.Get()); }

void TutoPopupController::HideTapToCharge() {
    // Only the outline goes; the box stays on the bar.
    SetOutline(m_powerChargeBox, false);
    if (FeedbackSequence* f = m_powerChargeAnimFeedback.Get()) f->StopFeedbacks();
    HideAnimation(m_tapToChargeTutoUI.Get());
    DisplayHandTuto(false);
}

void TutoPopupController::HideLandOnBugInfo() { HideAnimation(m_tapToLandOnBugTutoUI.Get()); }
void TutoPopupController::HideBuyUpgradeTuto() { HideAnimation(m_buyUpgradeTutoUI.Get()); }

void TutoPopupController::EndFTUE() {
    SetActive(m_handTutoBuyUpgradesUI, false);
    HideBuyUpgradeTuto();
    SetOutline(m_buyUpgradeBox, false);
    if (m_activateAllTopUI) m_activateAllTopUI();
    m_tutoCompleted.Set(true);
}

// Adds one charge at a time until the count is 3: from 1 it adds two, from 5 none. With a cap of
// 2, the call made at 2 leaves the count at 2 and the loop ends.
void TutoPopupController::IncreaseRemainingLife() {
    UpgradeManager* u = GameStateManager::UpgradeManager();
    if (!u) return;
    while (u->GetRemainingPowerCharge() < TUTORIAL_POWER_CHARGES) {
        const int before = u->GetRemainingPowerCharge();
        u->IncreasePowerCharge(1);
        if (u->GetRemainingPowerCharge() <= before) break;  // a capped store must not hang the game
    }
}

void TutoPopupController::DisplayHandTuto(bool active) { SetActive(m_handTutoUI, active); }

void TutoPopupController::HideAnimation(GameObject* panel) {
    // A panel that is not showing is left alone, so hiding one that was never shown starts no
    // tween.
    if (!panel || !panel->ActiveSelf()) return;
    // The slide outlasts this call, so the callback keeps a Ref and asks it again after 0.3
    // seconds; a panel gone by then is not touched.
    Ref<GameObject> ref(panel);
    MoveX(*panel, OFF_SCREEN_X)->OnComplete([ref] {
        if (GameObject* p = ref.Get()) p->SetActive(false);
    });
}

}  // namespace gecko
