#pragma once

#include <deque>
#include <string>

#include "foundation/SoundRequests.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"

namespace gecko {

// Sound effects, ambiances and music by clip-group name. The audio mixer of
// this build is not wired yet: the latest requests are kept in m_requests in
// order (nothing is reported as played) so the play can be checked headless.
class SoundManager : public Asset {
public:
    static constexpr const char* kTypeName = "SoundManager";
    static constexpr const char* SFX_VOLUME_KEY = "VolumeGroupLevel_sfx";

    // Only the latest ones: a long run must not grow the queue without end.
    static constexpr size_t MAX_KEPT_REQUESTS = 256;

    std::deque<std::string> m_requests;    // one-shot group names, in request order
    std::string m_currentAmbiance;         // looping ambiance group, "" when silent

    void Init() {}
    void PlayOneShot(const std::string& _clipGroup);
    void PlayButtonClickSFX() { PlayConvenience("SFX_GENERIC_CLICK"); }
    void PlayButtonPowerChargeSFX() { PlayConvenience("SFX_PLAYER_USES_POWER_CHARGE"); }
    void PlayCollectCollectibleSFX() { PlayConvenience("SFX_COLLECT_COLLECTIBLE"); }
    // Stage ambiance: stages 1-2 creaky wood, 3-4 forest; other numbers stay silent.
    void StartAmbiance(int _stageIndex);
    void StopAmbiance() { m_currentAmbiance.clear(); }

    int CountRequests(const std::string& group) const;

private:
    void PlayConvenience(const char* group);
};

// Scene behaviour: starts the current stage's ambiance.
class SoundController : public Behaviour {
public:
    void StartAmbiance();
    void StopAmbiance();
};

}  // namespace gecko
