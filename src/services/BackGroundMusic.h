#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace gecko {

// Which track belongs to which scene (by build index).
struct SceneBackgroundMusic {
    int index = 0;
    Ref<AudioSource> source;
};

// Scene music kept across scene loads: one child audio source per track,
// known by its object name; a new scene's track fades in over the old one.
class BackGroundMusic : public Behaviour {
public:
    static constexpr float kFadeStep = 0.2f;  // volume change per fade step

    std::vector<SceneBackgroundMusic> _sceneBackgrounds;
    std::vector<Ref<AudioSource>> _audioSources;  // collected when it wakes
    float fadeSpeed = 0.5f;                       // seconds between fade steps (real time)
    float fadeInOutMultiplier = 1.f;              // not read by the fades
    bool isPlaying = false;
    std::string playingTrackName = "Nothing";
    int playingTrackIndex = 0;
    float playingTrackVolume = 0.f;
    std::string lastTrackName = "Nothing";
    int lastTrackIndex = -1;  // configured: no track has played yet
    float lastTrackVolume = 0.f;
    RoutineHandle FadingRoutine;

    static BackGroundMusic* Instance();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;  // notices scene loads
    void PlayMusic(const std::string& transformName);
    void OnSceneLoaded(const std::string& sceneName, int buildIndex);
    const char* TypeName() const override { return "BackGroundMusic"; }

private:
    Routine Fade(bool crossFade);
    void Finish();
    AudioSource* Track(int i) const;
    int m_seenSceneLoads = -1;
};

}  // namespace gecko
