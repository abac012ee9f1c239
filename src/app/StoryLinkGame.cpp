#include "app/GameLinks.h"

#include "endless/EndlessModeController.h"
#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeScoreManager.h"
#include "endless/EndlessModeStageManager.h"
#include "engagement/CTAPopupManager.h"
#include "engagement/FeedbackManager.h"
#include "engagement/TutoPopupManager.h"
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
    EndlessModeStageManager* m = GameStateManager::EndlessModeStageManager();
    return m && m->m_isEndlessModeEnabled;
}

int GameStoryLink::CurrentChunkIndex() const { return EndlessModeController::CurrentChunkIndex(); }

int GameStoryLink::EndlessStage() const {
    EndlessModeStageManager* m = GameStateManager::EndlessModeStageManager();
    return m ? m->GetCurrentStage() : 1;
}

void GameStoryLink::StartEndlessRun() {
    if (EndlessModeManager* em = GameStateManager::EndlessModeManager()) em->InitDistance();
    if (EndlessModeScoreManager* sm = GameStateManager::EndlessModeScoreManager()) sm->Init();
}

void GameStoryLink::AddEndlessScore(int _score) {
    if (EndlessModeScoreManager* sm = GameStateManager::EndlessModeScoreManager()) sm->AddScore(_score);
}

int GameStoryLink::EndlessMaxScore(int _stage) const {
    EndlessModeScoreManager* sm = GameStateManager::EndlessModeScoreManager();
    return sm ? sm->GetMaxScore(_stage) : 0;
}

float GameStoryLink::EndlessScoreReductionRate() const {
    EndlessModeScoreManager* sm = GameStateManager::EndlessModeScoreManager();
    return sm ? sm->m_scoreReductionRate : 1.f;
}

void GameStoryLink::RaiseEndlessCountdown(int _value) {
    if (EndlessModeManager* em = GameStateManager::EndlessModeManager()) em->RaiseCountdownEvent(_value);
}

void GameStoryLink::UnlockEndlessStage(int _stage) {
    if (EndlessModeManager* em = GameStateManager::EndlessModeManager()) em->SetEndlessModeStageUnlocked(_stage);
}

void GameStoryLink::IncreaseEndlessDistance() {
    if (EndlessModeManager* em = GameStateManager::EndlessModeManager()) em->IncreaseDistance();
}

void GameStoryLink::ResetPerfectDistance() {
    if (EndlessModeManager* em = GameStateManager::EndlessModeManager()) em->InitPerfectDistance();
}

void GameStoryLink::OnScoreStarReachedScoreBox() {
    if (EndlessModeManager* em = GameStateManager::EndlessModeManager())
        if (em->m_onScoreStarReachScoreBox) em->m_onScoreStarReachScoreBox->Raise();
}

GeckoSkinTraits GameStoryLink::CurrentSkin() const {
    SkinsManager* s = GameStateManager::SkinsManager();
    if (!s) return {};
    const SkinSO& skin = s->GetCurrentSkinSO();
    return {skin.m_speed, skin.m_size, skin.m_energyMultiplier};
}

std::string GameStoryLink::CurrentSkinMaterial() const {
    SkinsManager* s = GameStateManager::SkinsManager();
    const SkinSO* skin = s ? s->GetCurrentSkin() : nullptr;
    return skin ? skin->m_skinMaterial : std::string();
}

void GameStoryLink::CheckEndlessSkinUnlocks(int _stage) {
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    SkinsManager* sm = GameStateManager::SkinsManager();
    if (!em || !sm) return;
    sm->CheckUnlockedSkinByDistance(em->GetDistance(), _stage);
    sm->CheckUnlockedSkinByPerfectDistance(em->GetPerfectDistance(), _stage);
}

void GameStoryLink::CheckStorySkinUnlock(int _stage) {
    if (SkinsManager* s = GameStateManager::SkinsManager()) s->CheckUnlockedSkinInStory(_stage);
}

int GameStoryLink::RemainingShields() const {
    UpgradeManager* u = GameStateManager::UpgradeManager();
    return u ? u->GetRemainingLife() : 0;
}

void GameStoryLink::UpdateRemainingShields(int _value) {
    if (UpgradeManager* u = GameStateManager::UpgradeManager()) u->UpdateRemainingLife(_value);
}

float GameStoryLink::MovementSpeed() const {
    UpgradeManager* u = GameStateManager::UpgradeManager();
    return u ? u->GetMovementSpeed() : 0.f;
}

int GameStoryLink::RemainingPowerCharge() const {
    UpgradeManager* u = GameStateManager::UpgradeManager();
    return u ? u->GetRemainingPowerCharge() : 0;
}

void GameStoryLink::SpendPowerCharge() {
    if (UpgradeManager* u = GameStateManager::UpgradeManager()) u->DecreaseRemainingPowerCharge(-1);
}

void GameStoryLink::AddMoney(double _amount) {
    if (EconomyManager* e = GameStateManager::EconomyManager()) e->AddMoney(_amount, true);
}

void GameStoryLink::DisplayTutoByLevel(int _level) {
    if (TutoPopupManager* t = GameStateManager::TutoPopupManager()) t->DisplayTutoByLevel(_level);
}

void GameStoryLink::HideChooseDirectionTuto() {
    if (TutoPopupController* t = TutoPopupController::FindInScene()) t->HideChooseDirectionTuto();
}

void GameStoryLink::HideTutoByLevel(int _level) {
    if (TutoPopupController* t = TutoPopupController::FindInScene()) t->HideTutoByLevel(_level);
}

void GameStoryLink::OnStageCompleted() {
    FeedbackManager* f = GameStateManager::FeedbackManager();
    if (!f || f->VerifiedOnXBoot()) return;
    f->IncreaseNumberOfRounds();
    f->VerifiedOnXRounds();
}

void GameStoryLink::OnPlayerFailed() {
    if (CTAPopupManager* cta = GameStateManager::CTAPopupManager()) {
        cta->IncreaseNumberOfFail();
        cta->VerifiedOnFailScreen();
    }
}

void GameStoryLink::LogMatchEvent(const std::string& _endReason, int _stage, int _level, int _node) {
    if (AnalyticsManager* a = GameStateManager::AnalyticsManager())
        a->LogMatchEvent(_endReason, a->GetCurrentStage(_stage), std::to_string(_level), std::to_string(_node));
}

void GameStoryLink::TriggerMatchEvent(const std::string& _endReason, int _stage, int _level, int _node) {
    if (AnalyticsManager* a = GameStateManager::AnalyticsManager())
        a->TriggerMatchEvent(_endReason, a->GetCurrentStage(_stage), std::to_string(_level), std::to_string(_node));
}

void GameStoryLink::TriggerEndlessRunLost() {
    AnalyticsManager* a = GameStateManager::AnalyticsManager();
    if (!a) return;
    EndlessModeScoreManager* sm = GameStateManager::EndlessModeScoreManager();
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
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
