/*
 * Keeps the story's running totals in the preference store and shows them when the game-complete
 * screen is enabled. AddStageToStory adds to the totals stage by stage, ForgetStory deletes them,
 * and OnEnable reads them back, counts the skins and ends with the burst of stars. The totals are
 * shared through the store alone, so the two static methods work without the screen.
 */
#include "screens/GameCompleteUIController.h"

#include <cmath>
#include <string>

#include "foundation/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "platform/render/scene/ParticleBurst.h"
#include "platform/storage/PreferenceStore.h"
#include "progression/SkinsManager.h"
#include "screens/OverlayKit.h"
#include "story/LevelsManager.h"

namespace gecko {

// Adds to what is stored, so it must be called once per crossed stage; a second call would count
// the stage twice.
void GameCompleteUIController::AddStageToStory(int _bugs, int _coins) {
    PreferenceStore& p = PreferenceStore::Current();
    p.SetInt(STORY_BUGS_KEY, p.GetInt(STORY_BUGS_KEY) + _bugs);
    p.SetInt(STORY_COINS_KEY, p.GetInt(STORY_COINS_KEY) + _coins);
}

void GameCompleteUIController::ForgetStory() {
    PreferenceStore& p = PreferenceStore::Current();
    p.DeleteKey(STORY_BUGS_KEY);
    p.DeleteKey(STORY_COINS_KEY);
}

void GameCompleteUIController::OnEnable() {
    using OverlayKit::SetTextKey;
    PreferenceStore& p = PreferenceStore::Current();
    LevelsManager* levels = GameStateManager::LevelsManager();
    // The text after the semicolon is the argument for the key; the skins line below passes two,
    // the unlocked skins and then the total.
    SetTextKey(m_stagesText.Get(), "GAME_COMPLETE_STAGES;" + std::to_string(levels ? levels->m_numberOfStages : 0));
    SetTextKey(m_bugsText.Get(), "STAGE_COMPLETE_BUGS;" + std::to_string(p.GetInt(STORY_BUGS_KEY)));
    SetTextKey(m_coinsText.Get(), "STAGE_COMPLETE_COINS;" + std::to_string(p.GetInt(STORY_COINS_KEY)));
    int unlocked = 0, skins = 0;
    if (SkinsManager* sm = GameStateManager::SkinsManager()) {
        skins = static_cast<int>(sm->GetSkins().size());
        // A skin with no unlock condition counts as unlocked even if the manager holds no unlock
        // for it.
        for (const SkinSO& s : sm->GetSkins()) unlocked += s.m_unlockMode == SKIN_UNLOCK_MODE::NONE || sm->HasUnlockedSkin(s.m_skinID) ? 1 : 0;
    }
    SetTextKey(m_skinsText.Get(), "GAME_COMPLETE_SKINS;" + std::to_string(unlocked) + ";" + std::to_string(skins));
    Celebrate();
}

void GameCompleteUIController::Celebrate() {
    ParticleBurst* burst = m_burst.Get();
    const GameObject* centre = m_burstCentre.Get();
    if (!burst || !centre) return;
    const Vector3 from = centre->transform().Position();
    constexpr float kPi = 3.14159265f;
    for (int i = 0; i < kBurstRays; ++i) {
        // With 12 rays the step is 30 degrees. Ray 0 flies right and ray 3 flies 90 degrees round,
        // to an offset of (0, 950) at the default radius.
        const float a = 2.f * kPi * static_cast<float>(i) / kBurstRays;
        ParticleBurst::Burst b;
        b.count = 2;
        b.from = from;
        b.to = from + Vector3{std::cos(a) * m_burstRadius, std::sin(a) * m_burstRadius, 0.f};
        b.spread = 40.f;
        b.duration = 0.8f;
        b.stagger = 0.15f;
        // Neighbouring rays bend opposite ways: even ones get -140 and odd ones 140.
        b.arc = (i % 2 ? 1.f : -1.f) * 140.f;
        b.realTime = true;  // the screen may open over a paused game
        burst->Emit(b);
    }
}

}  // namespace gecko
