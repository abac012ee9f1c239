#include "services/SoundManager.h"

#include "foundation/GameStateManager.h"
#include "platform/storage/PreferenceStore.h"
#include "story/LevelController.h"

namespace gecko {

void SoundManager::StartAmbiance(int _stageIndex) {
    StopAmbiance();
    if (_stageIndex == 1 || _stageIndex == 2) m_currentAmbiance = "AMBIENT_CREAKY_WOODEN";
    else if (_stageIndex == 3 || _stageIndex == 4) m_currentAmbiance = "AMBIENT_SOUND_FOREST";
}

void SoundManager::PlayOneShot(const std::string& _clipGroup) {
    if (m_requests.size() >= MAX_KEPT_REQUESTS) m_requests.pop_front();
    m_requests.push_back(_clipGroup);
}

int SoundManager::CountRequests(const std::string& group) const {
    int n = 0;
    for (const auto& r : m_requests) n += r == group;
    return n;
}

void SoundManager::PlayConvenience(const char* group) {
    if (PreferenceStore::Instance().GetFloat(SFX_VOLUME_KEY, 1.f) == 0.f) return;
    PlayOneShot(group);
}

void SoundController::StartAmbiance() {
    SoundManager* s = GameStateManager::SoundManager();
    if (!s) return;
    LevelController* lc = LevelController::Instance();
    s->StartAmbiance(lc ? lc->GetCurrentStage() : 1);
}

void SoundController::StopAmbiance() {
    if (SoundManager* s = GameStateManager::SoundManager()) s->StopAmbiance();
}

}  // namespace gecko
