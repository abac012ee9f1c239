#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace gecko {

class GameObject;
class Label;
class ParticleBurst;

// The game-complete screen's celebration: a burst of stars out of the panel each time it opens,
// and the story's totals (stages crossed, bugs eaten and coins they paid, skins unlocked).
class GameCompleteUIController : public Behaviour {
public:
    // The story's totals, added up stage after stage and cleared when the story starts over.
    static constexpr const char* STORY_BUGS_KEY = "STORY_BUGS_EATEN";
    static constexpr const char* STORY_COINS_KEY = "STORY_COINS_EARNED";
    static constexpr int kBurstRays = 12;

    Ref<Label> m_stagesText, m_bugsText, m_coinsText, m_skinsText;
    Ref<ParticleBurst> m_burst;
    Ref<GameObject> m_burstCentre;  // where the stars leave from
    float m_burstRadius = 950.f;  // canvas units the stars fly out

    static void AddStageToStory(int _bugs, int _coins);
    static void ForgetStory();

    void OnEnable() override;
    void Celebrate();
    const char* TypeName() const override { return "GameCompleteUIController"; }
};

}  // namespace gecko
