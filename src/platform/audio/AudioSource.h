#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace gecko {

class AudioSystem;

// Plays one clip at a time through a mixer group. Destroying the object (or
// the source) stops its sound.
class AudioSource : public Behaviour {
public:
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    std::string outputAudioMixerGroup = "Master";
    bool loop = false;  // the backend repeats the clip until Stop

    void Play();
    void Stop();
    // From Play until the clip's length has passed in real time (a loop: until Stop).
    bool IsPlaying() const;
    float Volume() const { return m_volume; }
    void SetVolume(float volume);  // 0..1
    void SetOutputGroup(const std::string& mixerGroup);  // re-levels a playing sound
    int Voice() const { return m_voice; }

    void OnDestroy() override { Stop(); }
    const char* TypeName() const override { return "AudioSource"; }

private:
    friend class AudioSystem;
    float m_volume = 1.f;
    int m_voice = -1;
    double m_startedAt = 0;
    AudioSystem* m_system = nullptr;
};

}  // namespace gecko
