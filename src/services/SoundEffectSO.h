#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Asset.h"
#include "platform/math/Vector.h"

namespace gecko {

// A self-contained sound effect: one clip or a list played in a chosen
// order, with a volume and a pitch drawn per play.
class SoundEffectSO : public Asset {
public:
    static constexpr float kInOrderResetSeconds = 8.f;  // real time without a play restarts an in-order list

    enum class SoundClipPlayOrder { random = 0, in_order = 1, reverse = 2 };

    std::shared_ptr<AudioClip> clip;        // played by PlaySO
    std::shared_ptr<AudioClip> actualclip;  // the clip of the current request
    std::vector<std::shared_ptr<AudioClip>> clips;
    Vector2 volume{0.5f, 0.5f};             // drawn in [x, y] per play
    Vector2 pitch{1.f, 1.f};                // drawn in [x, y]; shortens the clip's life (the mixer plays it at 1)
    SoundClipPlayOrder playOrder = SoundClipPlayOrder::random;
    std::string audioMixer;                 // output group; empty: the source's own
    int playIndex = 0;
    long long playIndexResetTimer = 0;      // pending reset of playIndex, 0: none

    // Plays on the given source, or on a new "Sound" object destroyed when the clip ends.
    AudioSource* Play(AudioSource* _source = nullptr);
    std::shared_ptr<AudioClip> GetAudioClip();
    void PlayClip(const std::shared_ptr<AudioClip>& _clip) { PlayClipSource(_clip); }
    AudioSource* PlayClipSource(const std::shared_ptr<AudioClip>& _clip);
    void PlaySO() { PlayClipSource(clip); }

private:
    std::shared_ptr<int> m_life = std::make_shared<int>(0);  // timers end quietly with the asset
};

}  // namespace gecko
