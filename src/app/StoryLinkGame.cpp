#include "app/GameLinks.h"

#include "endless/EndlessModeController.h"
#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeScoreManager.h"
#include "endless/EndlessModeStageManager.h"
#include "engagement/CTAPopupManager.h"
#include "engagement/FeedbackManager.h"
#include "engagement/TutoPopupController.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "progression/EconomyManager.h"
#include "progression/SkinsManager.h"
#include "progression/UpgradeManager.h"
#include "screens/UIController.h"
#include "services/AnalyticsManager.h"
#include "services/SoundManager.h"

// The story's answers from the managers above it.
namespace gecko {

bool GameStoryLink::IsEndlessMode() const {
    EndlessModeStageManager* m = m_registry.m_endlessModeStageManager;
    return m && m->m_isEndlessModeEnabled;
}

int GameStoryLink::CurrentChunkIndex() const { return EndlessModeController::CurrentChunkIndex(); }

void GameStoryLink::ExtendEndlessCourse() {
    if (auto* c = Engine::Current().FindObjectOfType<EndlessModeController>()) c->ExtendCourse();
}

void GameStoryLink::InitCurrentChunkParallax() {
    if (auto* c = Engine::Current().FindObjectOfType<EndlessModeController>())
        if (EndlessModeChunk* chunk = c->GetCurrentChunk()) c->InitArtChunkParalaxPos(*chunk);
}

int GameStoryLink::EndlessStage() const {
    EndlessModeStageManager* m = m_registry.m_endlessModeStageManager;
    return m ? m->GetCurrentStage() : 1;
}

void GameStoryLink::StartEndlessRun() {
    if (EndlessModeManager* em = m_registry.m_endlessModeManager) em->InitDistance();
    if (EndlessModeScoreManager* sm = m_registry.m_endlessModeScoreManager) sm->Init();
}

void GameStoryLink::AddEndlessScore(int _score) {
    if (EndlessModeScoreManager* sm = m_registry.m_endlessModeScoreManager) sm->AddScore(_score);
}

int GameStoryLink::EndlessMaxScore(int _stage) const {
    EndlessModeScoreManager* sm = m_registry.m_endlessModeScoreManager;
    return sm ? sm->GetMaxScore(_stage) : 0;
}

float GameStoryLink::EndlessScoreReductionRate() const {
    EndlessModeScoreManager* sm = m_registry.m_endlessModeScoreManager;
    return sm ? sm->m_scoreReductionRate : 1.f;
}

void GameStoryLink::RaiseEndlessCountdown(int _value) {
    if (EndlessModeManager* em = m_registry.m_endlessModeManager) em->RaiseCountdownEvent(_value);
}

void GameStoryLink::UnlockEndlessStage(int _stage) {
    if (EndlessModeManager* em = m_registry.m_endlessModeManager) em->SetEndlessModeStageUnlocked(_stage);
}

void GameStoryLink::IncreaseEndlessDistance() {
    if (EndlessModeManager* em = m_registry.m_endlessModeManager) em->IncreaseDistance();
}

void GameStoryLink::ResetPerfectDistance() {
    if (EndlessModeManager* em = m_registry.m_endlessModeManager) em->InitPerfectDistance();
}

void GameStoryLink::OnScoreStarReachedScoreBox() {
    if (EndlessModeManager* em = m_registry.m_endlessModeManager)
        if (em->m_onScoreStarReachScoreBox) em->m_onScoreStarReachScoreBox->Raise();
}

GeckoSkinTraits GameStoryLink::CurrentSkin() const {
    SkinsManager* s = m_registry.m_skinsManager;
    if (!s) return {};
    const SkinSO& skin = s->GetCurrentSkinSO();
    return {skin.m_speed, skin.m_size, skin.m_energyMultiplier};
}

std::string GameStoryLink::CurrentSkinMaterial() const {
    SkinsManager* s = m_registry.m_skinsManager;
    const SkinSO* skin = s ? s->GetCurrentSkin() : nullptr;
    return skin ? skin->m_skinMaterial : std::string();
}

void GameStoryLink::CheckEndlessSkinUnlocks(int _stage) {
    EndlessModeManager* em = m_registry.m_endlessModeManager;
    SkinsManager* sm = m_registry.m_skinsManager;
    if (!em || !sm) return;
    sm->CheckUnlockedSkinByDistance(em->GetDistance(), _stage);
    sm->CheckUnlockedSkinByPerfectDistance(em->GetPerfectDistance(), _stage);
}

void GameStoryLink::CheckStorySkinUnlock(int _stage) {
    if (SkinsManager* s = m_registry.m_skinsManager) s->CheckUnlockedSkinInStory(_stage);
}

int GameStoryLink::RemainingShields() const {
    UpgradeManager* u = m_registry.m_upgradeManager;
    return u ? u->GetRemainingLife() : 0;
}

void GameStoryLink::UpdateRemainingShields(int _value) {
    if (UpgradeManager* u = m_registry.m_upgradeManager) u->UpdateRemainingLife(_value);
}

float GameStoryLink::MovementSpeed() const {
    UpgradeManager* u = m_registry.m_upgradeManager;
    return u ? u->GetMovementSpeed() : 0.f;
}

int GameStoryLink::RemainingPowerCharge() const {
    UpgradeManager* u = m_registry.m_upgradeManager;
    return u ? u->GetRemainingPowerCharge() : 0;
}

void GameStoryLink::SpendPowerCharge() {
    if (UpgradeManager* u = m_registry.m_upgradeManager) u->DecreaseRemainingPowerCharge(-1);
}

void GameStoryLink::OnBugPaid(float _value, float _multiplier, int _paid) {
    m_bugsPaid.push_back({_value, _multiplier, _paid});
}

GameStoryLink::BugTotals GameStoryLink::PaidSince(size_t _first) const {
    BugTotals t;
    for (size_t i = _first; i < m_bugsPaid.size(); ++i) {
        ++t.bugs;
        t.coins += m_bugsPaid[i].paid;
    }
    return t;
}

const GameStoryLink* GameStoryLink::Current() { return dynamic_cast<const GameStoryLink*>(&StoryLink::Current()); }

void GameStoryLink::AddMoney(double _amount) {
    if (EconomyManager* e = m_registry.m_economyManager) e->AddMoney(_amount, true);
}

void GameStoryLink::DisplayTutoByLevel(int _level) {
    if (TutoPopupManager* t = m_registry.m_TutoPopupManager) t->DisplayTutoByLevel(_level);
}

void GameStoryLink::HideChooseDirectionTuto() {
    if (TutoPopupController* t = TutoPopupController::FindInScene()) t->HideChooseDirectionTuto();
}

void GameStoryLink::HideTutoByLevel(int _level) {
    if (TutoPopupController* t = TutoPopupController::FindInScene()) t->HideTutoByLevel(_level);
}

void GameStoryLink::OnStageCompleted() {
    FeedbackManager* f = m_registry.m_feedbackManager;
    if (!f || f->VerifiedOnXBoot()) return;
    f->IncreaseNumberOfRounds();
    f->VerifiedOnXRounds();
}

void GameStoryLink::OnPlayerFailed() {
    if (CTAPopupManager* cta = m_registry.m_CTAPopupManager) {
        cta->IncreaseNumberOfFail();
        cta->VerifiedOnFailScreen();
    }
}

void GameStoryLink::LogMatchEvent(const std::string& _endReason, int _stage, int _level, int _node) {
    if (AnalyticsManager* a = m_registry.m_analyticsManager)
        a->LogMatchEvent(_endReason, a->GetCurrentStage(_stage), std::to_string(_level), std::to_string(_node));
}

void GameStoryLink::TriggerMatchEvent(const std::string& _endReason, int _stage, int _level, int _node) {
    if (AnalyticsManager* a = m_registry.m_analyticsManager)
        a->TriggerMatchEvent(_endReason, a->GetCurrentStage(_stage), std::to_string(_level), std::to_string(_node));
}

void GameStoryLink::TriggerEndlessRunLost() {
    AnalyticsManager* a = m_registry.m_analyticsManager;
    if (!a) return;
    EndlessModeScoreManager* sm = m_registry.m_endlessModeScoreManager;
    EndlessModeManager* em = m_registry.m_endlessModeManager;
    EndlessModeStageManager* esm = m_registry.m_endlessModeStageManager;
    a->TriggerEndlessMatchEvent(std::to_string(sm ? sm->GetScore() : 0),
                                a->GetCurrentStage(esm ? esm->m_currentStageIndex + 1 : 1),
                                std::to_string(em ? em->GetDistance() : 0), a->GetWalletPostMatch());
}

void GameStoryLink::StartStageAmbiance() {
    if (SoundController* s = Engine::Current().FindObjectOfType<SoundController>()) s->StartAmbiance();
}

void GameStoryLink::DisableShopButton() {
    if (UIController* ui = UIController::FindInScene()) ui->DisableShopButton();
}

GameObject* GameStoryLink::ScoreStarTemplate() const {
    UIController* ui = UIController::FindInScene();
    return ui ? ui->m_starUI.Get() : nullptr;
}

GameObject* GameStoryLink::ScoreBox() const {
    UIController* ui = UIController::FindInScene();
    return ui ? ui->m_scoreBox.Get() : nullptr;
}

}  // namespace gecko
