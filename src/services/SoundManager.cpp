/*
 * Plays sounds by clip-group name: the name is looked up in m_clipGroups, normally checked against
 * the switch of its type, given a randomly drawn clip and started on a scene object of its own.
 * Init has to run before the music methods, because it builds the list they index. Loops are
 * tracked twice: m_playedSounds holds the names that are wanted, even while their type is switched
 * off, and m_loopingGroups holds the sources now playing. A loop continues because RestartLoop
 * waits on each looping object and starts a successor once the clip's length has passed.
 */
#include "services/SoundManager.h"

#include <algorithm>

#include "foundation/GameStateManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/storage/PreferenceStore.h"
#include "story/LevelController.h"

namespace gecko {

// The table is indexed by the enum's value, so both must keep the same order. A value outside the
// table gives the first name; a negative one becomes a huge size_t and ends there too.
const char* SfxName(SFX s) {
    static const char* const names[] = {"SFX_PLAYER_MOVES",
                                        "SFX_PLAYER_EATS_BUG",
                                        "SFX_PLAYER_ENERGY_INCREASES",
                                        "SFX_PLAYER_HITS_ENEMY_BUT_HAS_A_LIFE",
                                        "SFX_PLAYER_HITS_ENEMY_AND_DIES",
                                        "SFX_PLAYER_MAKES_IT_TO_THE_NEXT_NODE",
                                        "SFX_PLAYER_MAKES_IT_TO_THE_NEXT_LEVEL",
                                        "SFX_PLAYER_USES_POWER_CHARGE",
                                        "SFX_GENERIC_CLICK",
                                        "SFX_STAGE_COMPLETE",
                                        "SFX_COLLECT_COLLECTIBLE"};
    auto i = static_cast<size_t>(s);
    return i < std::size(names) ? names[i] : names[0];
}

// Any value other than AMBIENT_CREAKY_WOODEN gives the forest name.
const char* AmbianceName(AMBIANCE a) {
    return a == AMBIANCE::AMBIENT_CREAKY_WOODEN ? "AMBIENT_CREAKY_WOODEN" : "AMBIENT_SOUND_FOREST";
}

const char* MusicName(MUSIC m) {
    static const char* const names[] = {"MUSIC_DREAMING_AFRICA", "MUSIC_ATMOSPHERIC_MBIRA_AND_PAD", "MUSIC_MAMA_AFRICA",
                                        "MUSIC_AFRICA",          "MUSIC_TO_AFRICA",                 "MUSIC_INSPIRING_AFRICAN",
                                        "MUSIC_ETHNIC_DREAM",    "MUSIC_AFRICAN_AMBIENT",           "MUSIC_AFRICA_TRAVEL"};
    auto i = static_cast<size_t>(m);
    return i < std::size(names) ? names[i] : names[0];
}

// ---- start-up

void SoundManager::Init() {
    // Both lists are rebuilt from nothing, so repeated start-ups do not pile up entries. Running
    // loops stay in m_loopingGroups, which is not cleared here.
    m_playedSounds.clear();
    m_musicClipGroup.clear();
    for (size_t i = 0; i < m_clipGroups.size(); ++i)
        if (m_clipGroups[i].soundType == SOUND_TYPE::MUSIC) m_musicClipGroup.push_back(i);
    LoadClips();
    m_volumeManager.Initialise();
    // Start-up runs again at every scene load; the music already playing carries on.
    std::string music = CurrentMusicId();
    // The name was cleared from m_playedSounds above, so a track still playing is listed again by
    // hand. PlayMusic adds it itself in the other case.
    if (!music.empty() && IsLooping(music)) m_playedSounds.push_back(music);
    else PlayMusic();
}

void SoundManager::LoadClips() {
    AudioSystem& audio = AudioSystem::Current();
    // Clips are kept while the audio system is the same object and there is one entry per group. A
    // different audio system forces a full reload.
    if (m_loadedFrom == &audio && m_loaded.size() == m_clipGroups.size()) return;
    m_loaded.clear();
    for (const ClipGroup& g : m_clipGroups) {
        // Creates the entry even for a group without clips, so that group still counts in the size
        // test above.
        auto& clips = m_loaded[g.id];
        for (const std::string& path : g.clips) clips.push_back(audio.LoadClip(path, g.soundType == SOUND_TYPE::MUSIC));
    }
    m_loadedFrom = &audio;
}

const SoundManager::ClipGroup* SoundManager::FindGroup(const std::string& id) const {
    for (const ClipGroup& g : m_clipGroups)
        if (g.id == id) return &g;
    return nullptr;
}

bool SoundManager::IsPlayable(const std::string& _clipGroup) const {
    const ClipGroup* g = FindGroup(_clipGroup);
    // An unknown name follows the ambiance switch. While that is on, the request goes through to
    // the play methods, which log the missing group.
    if (!g) return m_isAmbianceEnabled;
    switch (g->soundType) {
        case SOUND_TYPE::SFX: return m_isSFXEnabled;
        case SOUND_TYPE::MUSIC: return m_isMusicEnabled;
        default: return m_isAmbianceEnabled;
    }
}

// Returns null when the group has no clips; the callers pass that on and no sound starts.
std::shared_ptr<AudioClip> SoundManager::DrawClip(const ClipGroup& g) {
    if (m_loadedFrom != &AudioSystem::Current()) LoadClips();
    auto it = m_loaded.find(g.id);
    if (it == m_loaded.end() || it->second.empty()) return nullptr;
    // Not std::uniform_int_distribution: its algorithm differs between standard libraries, and
    // the browser build must draw the clips the desktop draws. Unbiased by rejection.
    const uint32_t n = static_cast<uint32_t>(it->second.size());
    // This is 2^32 mod n, the number of low draws to reject so that the rest divide evenly. For n
    // = 3 it is 1: only r = 0 is drawn again, leaving 4294967295 values, a multiple of 3. For a
    // power of two it is 0 and nothing is rejected.
    const uint32_t threshold = static_cast<uint32_t>(-n) % n;
    uint32_t r = static_cast<uint32_t>(m_clipDraw());
    while (r < threshold) r = static_cast<uint32_t>(m_clipDraw());
    return it->second[r % n];
}

// ---- one-shots

void SoundManager::PlayOneShot(const std::string& _clipGroup) {
    // Recorded before the switch is checked, so muted requests count as well. The 257th name
    // pushes out the oldest, while m_requestCount goes on counting.
    m_requests.push_back(_clipGroup);
    if (m_requests.size() > MAX_KEPT_REQUESTS) m_requests.pop_front();
    ++m_requestCount;
    if (IsPlayable(_clipGroup)) PlayOneShotAudio(_clipGroup);
}

// Starts the sound without looking at the on/off switches or recording a request; PlayOneShot by
// name does both before calling it. Returns null for an unknown group or an unusable clip.
AudioSource* SoundManager::PlayOneShotAudio(const std::string& _clipGroup) {
    const ClipGroup* g = FindGroup(_clipGroup);
    if (!g) {
        Log::Error("Tried to get an AudioClip from unspecified group: " + _clipGroup);
        return nullptr;
    }
    AudioSource* source = PlayOneShot(DrawClip(*g));
    if (source) source->SetOutputGroup(g->mixer);
    return source;
}

namespace {
// A null source passes straight through here and in AttachTo, so the overloads can chain them onto
// a play call that may have failed.
AudioSource* PlaceAt(AudioSource* s, Vector3 position) {
    if (s) s->transform().SetPosition(position);
    return s;
}

AudioSource* AttachTo(AudioSource* s, Transform& target) {
    if (s) {
        s->transform().SetParent(&target, false);
        s->transform().SetLocalPosition({0, 0, 0});
    }
    return s;
}
}  // namespace

AudioSource* SoundManager::PlayOneShotAudio(const std::string& _clipGroup, Vector3 _position) {
    return PlaceAt(PlayOneShotAudio(_clipGroup), _position);
}

AudioSource* SoundManager::PlayOneShotAudio(const std::string& _clipGroup, Transform& _target) {
    return AttachTo(PlayOneShotAudio(_clipGroup), _target);
}

namespace {
// A sound object of its own, kept across scene loads, playing the clip. A missing
// or broken file gives none: its group stays silent (the warning was given at load).
AudioSource* StartSoundObject(const std::string& prefix, const std::shared_ptr<AudioClip>& clip, AudioEntity*& entity) {
    // With no engine running there is nowhere to create the object, so this counts as no sound,
    // like a bad clip. The entity pointer is set only when a source is returned.
    if (!clip || !clip->Valid() || !Engine::HasCurrent()) return nullptr;
    Engine& engine = Engine::Current();
    GameObject& obj = engine.CreateObject(prefix + clip->name);
    auto& source = obj.AddComponent<AudioSource>();
    entity = &obj.AddComponent<AudioEntity>();
    source.clip = clip;
    source.Play();
    engine.DontDestroyOnLoad(obj);
    return &source;
}
}  // namespace

AudioSource* SoundManager::PlayOneShot(const std::shared_ptr<AudioClip>& _clip) {
    AudioEntity* entity = nullptr;
    AudioSource* source = StartSoundObject("AudioOneShot: ", _clip, entity);
    // A non-null source means the clip passed the checks in StartSoundObject, so reading its
    // length needs no test. The wait is started on the entity, which ties it to the sound object.
    if (source) Engine::Current().Routines().Start(entity, entity->DestroyAfter(_clip->length));
    return source;
}

// ---- loops

void SoundManager::PlayLooping(const std::string& _clipGroup, bool _addToPlayable) {
    // Listed even when the type is switched off, so InitSoundSettings can start it later. Each
    // call with true adds one entry, and StopLooping with true removes one.
    if (_addToPlayable) m_playedSounds.push_back(_clipGroup);
    if (IsPlayable(_clipGroup)) PlayLoopingAudio(_clipGroup);
}

// Starts a fresh source for the group and makes it the tracked one, replacing any earlier source.
// RestartLoop also comes through here, so a loop whose type has been switched off ends at its next
// restart.
AudioSource* SoundManager::PlayLoopingAudio(const std::string& _clipGroup) {
    if (!IsPlayable(_clipGroup)) return nullptr;
    const ClipGroup* g = FindGroup(_clipGroup);
    if (!g) {
        Log::Error("Tried to get an AudioClip from unspecified group: " + _clipGroup);
        return nullptr;
    }
    AudioSource* source = PlayLooping(_clipGroup, DrawClip(*g));
    if (!source) return nullptr;
    source->SetOutputGroup(g->mixer);
    Ref<AudioSource>& slot = m_loopingGroups[_clipGroup];
    // The old source goes only after the new one has started. If no new one could be started, the
    // return above leaves the old loop and its slot untouched.
    if (AudioSource* old = slot.Get(); old && old != source) Engine::Current().Destroy(&old->gameObject());
    slot = source;
    return source;
}

AudioSource* SoundManager::PlayLoopingAudio(const std::string& _clipGroup, Vector3 _position) {
    return PlaceAt(PlayLoopingAudio(_clipGroup), _position);
}

AudioSource* SoundManager::PlayLoopingAudio(const std::string& _clipGroup, Transform& _target) {
    return AttachTo(PlayLoopingAudio(_clipGroup), _target);
}

AudioSource* SoundManager::PlayLooping(const std::string& _clipGroup, const std::shared_ptr<AudioClip>& _clip) {
    AudioEntity* entity = nullptr;
    AudioSource* source = StartSoundObject("AudioLooping: ", _clip, entity);
    if (source) Engine::Current().Routines().Start(entity, entity->RestartLoop(_clipGroup, _clip->length));
    return source;
}

// With false the name stays in m_playedSounds, so the loop is silenced but can be resumed by
// InitSoundSettings.
void SoundManager::StopLooping(const std::string& _clipGroup, bool _removeFromPlayable) {
    if (_removeFromPlayable) {
        auto it = std::find(m_playedSounds.begin(), m_playedSounds.end(), _clipGroup);
        if (it != m_playedSounds.end()) m_playedSounds.erase(it);
    }
    auto it = m_loopingGroups.find(_clipGroup);
    if (it == m_loopingGroups.end()) return;
    if (AudioSource* s = it->second.Get()) {
        s->Stop();  // at once, not at the end of the frame
        Engine::Current().Destroy(&s->gameObject());
    }
    // Erased even if the source had already gone. This also tells a pending RestartLoop that the
    // loop is no longer wanted.
    m_loopingGroups.erase(it);
}

// An entry whose source no longer exists counts as not looping.
bool SoundManager::IsLooping(const std::string& _clipGroup) const {
    auto it = m_loopingGroups.find(_clipGroup);
    return it != m_loopingGroups.end() && it->second.Get() != nullptr;
}

// Applies a switch to the wanted loops of one type. It does not set the m_is...Enabled flag
// itself: PlayLooping checks that flag, so it must already be true for loops to start.
void SoundManager::InitSoundSettings(SOUND_TYPE _type, bool _isEnabled) {
    const std::vector<std::string> names = m_playedSounds;  // PlayLooping/StopLooping without removal keep it as is
    for (const std::string& name : names) {
        const ClipGroup* g = FindGroup(name);
        if (!g || g->soundType != _type) continue;
        if (_isEnabled) PlayLooping(name, false);
        else StopLooping(name, false);
    }
}

void SoundManager::PlayConvenience(const char* group) {
    // A stored effects level of exactly 0 drops the request before PlayOneShot, so it is not
    // recorded or counted either.
    if (PreferenceStore::Instance().GetFloat(SFX_VOLUME_KEY, 1.f) == 0.f) return;
    PlayOneShot(group);
}

// ---- music

int SoundManager::MusicSlot() {
    // With no music groups the result is -1, which the callers turn into an empty string.
    if (m_musicClipGroup.empty()) return -1;
    int i = m_selectedMusicIndex.Get();
    if (i < 0 || i >= static_cast<int>(m_musicClipGroup.size())) {
        // A stored index from another build of the music list: play the first track rather than none.
        Log::Warning("SELECTED_MUSIC_INDEX " + std::to_string(i) + " names no music group; playing the first");
        return 0;
    }
    return i;
}

std::string SoundManager::CurrentMusicId() {
    int slot = MusicSlot();
    // Two lookups: the slot picks an entry of m_musicClipGroup, and that is a position in
    // m_clipGroups. Reordering m_clipGroups after Init would make these positions point at other
    // groups.
    return slot < 0 ? std::string() : m_clipGroups[m_musicClipGroup[static_cast<size_t>(slot)]].id;
}

void SoundManager::PlayMusic() {
    std::string id = CurrentMusicId();
    if (!id.empty()) PlayLooping(id, true);
}

void SoundManager::StopMusic() {
    std::string id = CurrentMusicId();
    if (!id.empty()) StopLooping(id, true);
}

void SoundManager::NextMusic() {
    if (m_musicClipGroup.empty()) return;
    // Must come before the index changes, because StopMusic finds the track to stop through the
    // stored index.
    StopMusic();
    int next = m_selectedMusicIndex.Get() + 1;
    // Wraps at the end: with 3 tracks, index 2 goes on to 0.
    m_selectedMusicIndex.Set(next >= static_cast<int>(m_musicClipGroup.size()) ? 0 : next);
    PlayMusic();
}

void SoundManager::PrevMusic() {
    if (m_musicClipGroup.empty()) return;
    StopMusic();
    int prev = m_selectedMusicIndex.Get() - 1;
    // Wraps at the start: with 3 tracks, index 0 goes back to 2.
    m_selectedMusicIndex.Set(prev < 0 ? static_cast<int>(m_musicClipGroup.size()) - 1 : prev);
    PlayMusic();
}

std::string SoundManager::GetCurrentMusic() {
    int slot = MusicSlot();
    return slot < 0 ? std::string() : m_clipGroups[m_musicClipGroup[static_cast<size_t>(slot)]].label;
}

// ---- ambiance

void SoundManager::StartAmbiance(int _stageIndex) {
    // Runs for every stage, so one outside 1 to 4 is left without ambiance. It also clears the
    // loop entry, so the same ambiance starts afresh instead of being skipped as already looping.
    StopAmbiance();
    if (_stageIndex == 1 || _stageIndex == 2) PlayAmbianceSound(AMBIANCE::AMBIENT_CREAKY_WOODEN);
    else if (_stageIndex == 3 || _stageIndex == 4) PlayAmbianceSound(AMBIANCE::AMBIENT_SOUND_FOREST);
}

void SoundManager::PlayAmbianceSound(AMBIANCE _type) {
    const std::string name = AmbianceName(_type);
    if (IsLooping(name)) return;
    // The level is set only if the volume manager has an "ambiance" group, and before the loop
    // starts.
    if (m_volumeManager.m_groupDictionary.count("ambiance"))
        m_volumeManager.SetVolumeLevel("ambiance", PreferenceStore::Instance().GetFloat(AMBIANCE_VOLUME_KEY, 1.f));
    PlayLooping(name, true);
}

void SoundManager::StopAmbiance() {
    StopLooping("AMBIENT_SOUND_FOREST", true);
    StopLooping("AMBIENT_CREAKY_WOODEN", true);
}

// ---- master switch

void SoundManager::ApplyAudioOn() {
    // The stored 1 or 0 serves directly as the volume; if nothing is stored, the sound is on.
    AudioSystem::Current().SetListenerVolume(static_cast<float>(PreferenceStore::Instance().GetInt(AUDIO_ON, 1)));
}

void SoundManager::SetAudioOn(bool _on) {
    // Stored first, because ApplyAudioOn reads the value back from the store.
    PreferenceStore::Instance().SetInt(AUDIO_ON, _on ? 1 : 0);
    ApplyAudioOn();
}

// Counts only among the kept names, at most the latest 256, not over the whole run.
int SoundManager::CountRequests(const std::string& group) const {
    return static_cast<int>(std::count(m_requests.begin(), m_requests.end(), group));
}

// ---- sound objects

Routine AudioEntity::DestroyAfter(float seconds) {
    co_await WaitForSeconds(seconds);
    Engine::Current().Destroy(&gameObject());
}

// The group name is taken by value because the routine outlives the call that started it; a
// reference could dangle after the wait.
Routine AudioEntity::RestartLoop(std::string clipGroup, float seconds) {
    co_await WaitForSeconds(seconds);
    SoundManager* sm = GameStateManager::SoundManager();
    AudioSource* finished = gameObject().GetComponent<AudioSource>();
    // Only the source still in the slot may start a successor; one that was stopped or replaced
    // meanwhile must not revive the loop. IsLooping comes first, so the [] lookup never adds an
    // entry.
    if (sm && sm->IsLooping(clipGroup) && sm->m_loopingGroups[clipGroup].Get() == finished) {
        // Draws again from the group, so a group with several clips can change clip at each round.
        if (AudioSource* next = sm->PlayLoopingAudio(clipGroup); next && finished)
            next->SetOutputGroup(finished->outputAudioMixerGroup);
    }
    // Reached in every case, so the finished object is removed even when nothing follows it.
    Engine::Current().Destroy(&gameObject());
}

void SoundController::Start() { Engine::Current().Routines().Start(this, StartOnceStaged()); }

// The level controller knows the stage of the run only after its own first frame.
Routine SoundController::StartOnceStaged() {
    co_await NextFrame();
    StartAmbiance();
}

void SoundController::StartAmbiance() {
    SoundManager* s = GameStateManager::SoundManager();
    if (!s) return;
    LevelController* lc = LevelController::Instance();
    // Without a level controller the ambiance of stage 1 is used.
    s->StartAmbiance(lc ? lc->GetCurrentStage() : 1);
}

void SoundController::StopAmbiance() {
    if (SoundManager* s = GameStateManager::SoundManager()) s->StopAmbiance();
}

}  // namespace gecko
