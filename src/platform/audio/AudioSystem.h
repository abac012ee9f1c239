#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"

namespace gecko {

class AudioSource;

// The game's way to the sound device: clips by resource path (cached), the
// mixer, the listener volume and the live sources, over one backend.
// Each engine has one (Engine::Audio): a run sets its device's, and without
// it the engine's own silent one on the null backend answers, so tests and
// tools never need a sound card.
class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    // The current engine's (outside any engine: a silent one for tools).
    static AudioSystem& Current();

    // "Audio/sfx_click.ogg" under the resource root. A missing or corrupt file
    // gives a warning naming it once, and a clip that is not Valid().
    std::shared_ptr<AudioClip> LoadClip(const std::string& resourcePath, bool stream = false);

    const AudioMixer& Mixer() const { return m_mixer; }
    AudioMixer& Mixer() { return m_mixer; }
    // Sets an exposed parameter and re-levels every live source; false for an unknown parameter.
    bool SetMixerFloat(const std::string& param, float decibels);

    void SetListenerVolume(float volume);
    float ListenerVolume() const { return m_listenerVolume; }

    AudioBackend& Backend() { return *m_backend; }

    // For AudioSource.
    int StartVoice(AudioSource& source);
    void StopVoice(AudioSource& source, int voice);
    void Relevel(AudioSource& source, int voice);
    float GainOf(const AudioSource& source) const;
    double Now() const;

    void AfterLateUpdate() override;

private:
    std::unique_ptr<AudioBackend> m_backend;
    AudioMixer m_mixer;
    float m_listenerVolume = 1.f;
    std::map<std::string, std::shared_ptr<AudioClip>> m_clips;
    std::map<int, AudioSource*> m_voices;
    int m_nextVoice = 1;
};

}  // namespace gecko
