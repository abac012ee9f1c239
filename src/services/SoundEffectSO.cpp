/*
 * Plays a clip at a drawn volume and schedules the end of the object that carries it. PlaySO and
 * PlayClip put their clip in actualclip and call Play, where a non-empty clips list takes
 * precedence. playIndex carries the position in that list from one play to the next.
 */
#include "services/SoundEffectSO.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

namespace gecko {

AudioSource* SoundEffectSO::Play(AudioSource* _source) {
    if (!actualclip && clips.empty()) return nullptr;
    if (!Engine::HasCurrent()) return nullptr;
    Engine& engine = Engine::Current();
    // Each play drops the pending reset; GetAudioClip registers a new one for in_order lists, so
    // the wait counts from the latest play.
    if (playIndexResetTimer) engine.Timers().Cancel(playIndexResetTimer);
    playIndexResetTimer = 0;
    if (!_source) _source = &engine.CreateObject("Sound").AddComponent<AudioSource>();
    if (!audioMixer.empty()) _source->outputAudioMixerGroup = audioMixer;
    std::shared_ptr<AudioClip> c = clips.empty() ? actualclip : GetAudioClip();
    _source->clip = c;
    _source->SetVolume(Random::Range(volume.x, volume.y));
    // The floor keeps the division below finite. A 2 s clip drawn at pitch 2 keeps its object for
    // 1 s, at 0.5 for 4 s.
    const float drawnPitch = std::max(0.01f, Random::Range(pitch.x, pitch.y));
    _source->Play();
    Ref<GameObject> obj(&_source->gameObject());
    engine.Timers().Register(c ? c->length / drawnPitch : 0.f, [obj] {
        if (GameObject* o = obj.Get()) Engine::Current().Destroy(o);
    });
    return _source;
}

std::shared_ptr<AudioClip> SoundEffectSO::GetAudioClip() {
    if (clips.empty()) return nullptr;
    const int count = static_cast<int>(clips.size());
    // The clip is taken before playIndex moves, so playIndex names the next one. An index outside
    // the list falls back to the first clip.
    std::shared_ptr<AudioClip> c = clips[playIndex >= 0 && playIndex < count ? static_cast<size_t>(playIndex) : 0];
    switch (playOrder) {
        case SoundClipPlayOrder::random: playIndex = Random::Range(0, count); break;
        // Adding count avoids a negative remainder: with 3 clips, 0 goes to 2 and 2 goes to 1.
        case SoundClipPlayOrder::reverse: playIndex = (playIndex + count - 1) % count; break;
        case SoundClipPlayOrder::in_order: {
            playIndex = (playIndex + 1) % count;
            if (Engine::HasCurrent()) {
                TimerScheduler::Options o;
                o.realTime = true;
                o.owner = m_life;
                o.hasOwner = true;
                playIndexResetTimer = Engine::Current().Timers().Register(kInOrderResetSeconds, [this] {
                    playIndex = 0;
                    playIndexResetTimer = 0;
                }, o);
            }
            break;
        }
    }
    return c;
}

AudioSource* SoundEffectSO::PlayClipSource(const std::shared_ptr<AudioClip>& _clip) {
    actualclip = _clip;
    return Play();
}

}  // namespace gecko
