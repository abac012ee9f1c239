#pragma once

#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/PersistentMember.h"
#include "foundation/SoundRequests.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector.h"
#include "services/VolumeManager.h"

namespace gecko {

class AudioSystem;
class GameObject;
class Transform;

// Effect group names: the text of each member is the clip group it plays.
enum class SFX {
    SFX_PLAYER_MOVES = 0,
    SFX_PLAYER_EATS_BUG = 1,
    SFX_PLAYER_ENERGY_INCREASES = 2,
    SFX_PLAYER_HITS_ENEMY_BUT_HAS_A_LIFE = 3,
    SFX_PLAYER_HITS_ENEMY_AND_DIES = 4,
    SFX_PLAYER_MAKES_IT_TO_THE_NEXT_NODE = 5,
    SFX_PLAYER_MAKES_IT_TO_THE_NEXT_LEVEL = 6,
    SFX_PLAYER_USES_POWER_CHARGE = 7,
    SFX_GENERIC_CLICK = 8,
    SFX_STAGE_COMPLETE = 9,
    SFX_COLLECT_COLLECTIBLE = 10,
};
enum class AMBIANCE { AMBIENT_SOUND_FOREST = 0, AMBIENT_CREAKY_WOODEN = 1 };
enum class MUSIC {
    MUSIC_DREAMING_AFRICA = 0,
    MUSIC_ATMOSPHERIC_MBIRA_AND_PAD = 1,
    MUSIC_MAMA_AFRICA = 2,
    MUSIC_AFRICA = 3,
    MUSIC_TO_AFRICA = 4,
    MUSIC_INSPIRING_AFRICAN = 5,
    MUSIC_ETHNIC_DREAM = 6,
    MUSIC_AFRICAN_AMBIENT = 7,
    MUSIC_AFRICA_TRAVEL = 8,
};
const char* SfxName(SFX s);
const char* AmbianceName(AMBIANCE a);
const char* MusicName(MUSIC m);

// Sound effects, ambiances and music by clip-group name. Every sound plays on
// a scene object of its own ("AudioOneShot: clip", "AudioLooping: clip"),
// kept across scene loads and destroyed when its clip ends or its loop stops.
class SoundManager : public Asset {
public:
    static constexpr const char* kTypeName = "SoundManager";
    static constexpr const char* SELECTED_MUSIC_INDEX = "SELECTED_MUSIC_INDEX";
    static constexpr const char* AUDIO_ON = "AudioOn";
    static constexpr const char* SFX_VOLUME_KEY = "VolumeGroupLevel_sfx";
    static constexpr const char* AMBIANCE_VOLUME_KEY = "VolumeGroupLevel_ambiance";
    static constexpr size_t MAX_KEPT_REQUESTS = 256;  // one-shot names kept for tests and dumps

    enum class SOUND_TYPE { AMBIANCE = 0, SFX = 1, MUSIC = 2 };

    struct ClipGroup {
        std::string id;
        std::string label;
        SOUND_TYPE soundType = SOUND_TYPE::SFX;
        std::string mixer = "SFX";        // mixer group of every source playing it
        std::vector<std::string> clips;   // resource paths ("Audio/sfx_click.ogg")

        template <class V>
        void Reflect(V& v) {
            v.Field("id", id);
            v.Field("label", label);
            v.Field("soundType", soundType);
            v.Field("mixer", mixer);
            v.Field("clips", clips);
        }
    };

    std::vector<ClipGroup> m_clipGroups;
    std::map<std::string, Ref<AudioSource>> m_loopingGroups;
    VolumeManager m_volumeManager;
    std::vector<std::string> m_playedSounds;
    bool m_isAmbianceEnabled = true;
    bool m_isSFXEnabled = true;
    bool m_isMusicEnabled = true;
    PersistentInt m_selectedMusicIndex{SELECTED_MUSIC_INDEX, 0};
    std::vector<size_t> m_musicClipGroup;  // indices into m_clipGroups of the MUSIC groups

    std::deque<std::string> m_requests;  // the latest one-shot requests, oldest first
    long long m_requestCount = 0;        // every one-shot request of the run

    template <class V>
    void Reflect(V& v) {
        v.Field("m_clipGroups", m_clipGroups);
        v.Field("m_isAmbianceEnabled", m_isAmbianceEnabled);
        v.Field("m_isSFXEnabled", m_isSFXEnabled);
        v.Field("m_isMusicEnabled", m_isMusicEnabled);
        v.Field("m_volumeGroups", m_volumeManager.m_volumeGroups);
    }

    void Init();

    void PlayOneShot(const std::string& _clipGroup);
    AudioSource* PlayOneShotAudio(const std::string& _clipGroup);
    AudioSource* PlayOneShotAudio(const std::string& _clipGroup, Vector3 _position);
    AudioSource* PlayOneShotAudio(const std::string& _clipGroup, Transform& _target);
    AudioSource* PlayOneShot(const std::shared_ptr<AudioClip>& _clip);

    void PlayLooping(const std::string& _clipGroup, bool _addToPlayable);
    AudioSource* PlayLoopingAudio(const std::string& _clipGroup);
    AudioSource* PlayLoopingAudio(const std::string& _clipGroup, Vector3 _position);
    AudioSource* PlayLoopingAudio(const std::string& _clipGroup, Transform& _target);
    AudioSource* PlayLooping(const std::string& _clipGroup, const std::shared_ptr<AudioClip>& _clip);
    void StopLooping(const std::string& _clipGroup, bool _removeFromPlayable);
    bool IsLooping(const std::string& _clipGroup) const;
    bool IsPlayable(const std::string& _clipGroup) const;
    void InitSoundSettings(SOUND_TYPE _type, bool _isEnabled);

    void PlayButtonClickSFX() { PlayConvenience("SFX_GENERIC_CLICK"); }
    void PlayButtonPowerChargeSFX() { PlayConvenience("SFX_PLAYER_USES_POWER_CHARGE"); }
    void PlayCollectCollectibleSFX() { PlayConvenience("SFX_COLLECT_COLLECTIBLE"); }

    void PlayMusic();
    void StopMusic();
    void NextMusic();
    void PrevMusic();
    std::string GetCurrentMusic();
    // Music group id of the stored index ("" when there is no music group).
    std::string CurrentMusicId();

    void StartAmbiance(int _stageIndex);
    void PlayAmbianceSound(AMBIANCE _type);
    void StopAmbiance();

    // The settings' master switch: stores "AudioOn" and sets the listener volume.
    void SetAudioOn(bool _on);
    static void ApplyAudioOn();

    const ClipGroup* FindGroup(const std::string& id) const;
    int CountRequests(const std::string& group) const;

private:
    void PlayConvenience(const char* group);
    void LoadClips();
    std::shared_ptr<AudioClip> DrawClip(const ClipGroup& g);
    int MusicSlot();  // stored index clamped into the music groups

    std::map<std::string, std::vector<std::shared_ptr<AudioClip>>> m_loaded;  // by group id
    AudioSystem* m_loadedFrom = nullptr;
    std::mt19937 m_clipDraw{20240601u};  // its own stream: sound never shifts the game's random draws
};

// On every sound object: its waits (clean-up, loop restart) end with it.
class AudioEntity : public Behaviour {
public:
    Routine DestroyAfter(float seconds);
    Routine RestartLoop(std::string clipGroup, float seconds);
    const char* TypeName() const override { return "AudioEntity"; }
};

// Scene behaviour: starts and stops the current stage's ambiance.
class SoundController : public Behaviour {
public:
    void Start() override;  // the play scene's first stage gets its ambiance too
    void StartAmbiance();
    void StopAmbiance();
    const char* TypeName() const override { return "SoundController"; }

private:
    Routine StartOnceStaged();
};

// On its first frame, sets the listener volume to the stored "AudioOn".
class AudioListenerCheck : public Behaviour {
public:
    void Start() override { SoundManager::ApplyAudioOn(); }
    const char* TypeName() const override { return "AudioListenerCheck"; }
};

}  // namespace gecko
