/*
 * Keeps one music player alive across scene loads and fades between its child audio sources.
 * Update notices a changed load count, the scene's build index selects an entry, and PlayMusic
 * turns that entry's object name into a track index and starts a Fade routine. The playing fields
 * change as soon as a track is found, while the last fields follow only when a fade reaches
 * Finish, so during a cross-fade they still tell which source to lower.
 */
#include "services/BackGroundMusic.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace gecko {

namespace {
Ref<BackGroundMusic> g_instance;
// Id of the engine the instance woke in; under another engine Instance() returns null instead of a
// leftover object.
long long g_instanceEngine = -1;
}  // namespace

BackGroundMusic* BackGroundMusic::Instance() {
    if (!Engine::HasCurrent() || g_instanceEngine != Engine::Current().Id()) return nullptr;
    return g_instance.Get();
}

void BackGroundMusic::Awake() {
    // A second copy destroys its own object and returns before registering, so the first keeps its
    // tracks and fade state.
    if (BackGroundMusic* other = Instance(); other && other != this) {
        Engine::Current().Destroy(&gameObject());
        return;
    }
    g_instance = this;
    g_instanceEngine = Engine::Current().Id();
    Engine::Current().DontDestroyOnLoad(gameObject());
    // Loads counted up to here start no music; Update reacts only when the count differs from this
    // one.
    m_seenSceneLoads = Engine::Current().SceneLoadCount();
    _audioSources.clear();
    for (Transform* child : transform().Children())
        for (AudioSource* s : child->gameObject().GetComponents<AudioSource>()) _audioSources.emplace_back(s);
}

void BackGroundMusic::OnDestroy() {
    // A duplicate being destroyed must not clear the registration of the surviving player.
    if (g_instance.Raw() == this) g_instance.Reset();
}

void BackGroundMusic::Update() {
    int loads = Engine::Current().SceneLoadCount();
    if (loads == m_seenSceneLoads) return;
    m_seenSceneLoads = loads;
    const Scene& scene = Engine::Current().ActiveScene();
    OnSceneLoaded(scene.Name(), scene.BuildIndex());
}

void BackGroundMusic::OnSceneLoaded(const std::string& sceneName, int buildIndex) {
    Log::Info("OnSceneLoaded: " + sceneName);
    for (const SceneBackgroundMusic& entry : _sceneBackgrounds)
        if (entry.index == buildIndex && entry.source) PlayMusic(entry.source->gameObject().Name());
}

AudioSource* BackGroundMusic::Track(int i) const {
    // An index outside the list, such as the initial lastTrackIndex of -1, gives null, which Fade
    // takes as no old track.
    return i >= 0 && i < static_cast<int>(_audioSources.size()) ? _audioSources[static_cast<size_t>(i)].Get() : nullptr;
}

void BackGroundMusic::PlayMusic(const std::string& transformName) {
    bool found = false;
    for (size_t i = 0; i < _audioSources.size(); ++i) {
        AudioSource* s = _audioSources[i].Get();
        // Sources that no longer exist are skipped, and if two children share a name the first one
        // wins.
        if (!s || s->gameObject().Name() != transformName) continue;
        Log::Info("Found Track Name (" + transformName + ") at Index(" + std::to_string(i) + ")");
        playingTrackName = transformName;
        playingTrackIndex = static_cast<int>(i);
        Engine::Current().Routines().Stop(FadingRoutine);
        found = true;
        break;
    }
    if (!found) {
        // The track that plays goes on; a wrong name must not fade it out.
        Log::Warning("No music track named " + transformName + "; the music plays on");
        return;
    }
    // A found index is 0 or more, so it can't match the initial -1 and the first request goes on
    // to a fade.
    if (playingTrackIndex == lastTrackIndex) {
        Log::Info("Same Track Selected");
        return;
    }
    if (isPlaying) {
        Log::Info("Fading in new music - Fading out old music");
        FadingRoutine = Engine::Current().Routines().Start(this, Fade(true));
    } else {
        Log::Info("Fading in new music");
        FadingRoutine = Engine::Current().Routines().Start(this, Fade(false));
    }
}

void BackGroundMusic::Finish() {
    lastTrackIndex = playingTrackIndex;
    lastTrackName = playingTrackName;
    FadingRoutine = RoutineHandle();
    isPlaying = true;
}

// Fade-in (no old track) and cross-fade: the new track rises a step every
// fadeSpeed seconds of real time while the old one falls; the old one stops at the end.
Routine BackGroundMusic::Fade(bool crossFade) {
    AudioSource* in = Track(playingTrackIndex);
    AudioSource* out = crossFade ? Track(lastTrackIndex) : nullptr;
    // Without this, one source would be raised and lowered in the same step and then stopped at
    // the end.
    if (out == in) out = nullptr;
    if (!in) co_return;
    in->SetVolume(0.f);
    in->Play();
    // With the default fadeSpeed of 0.5 and a step of 0.2, the volume climbs 0.2, 0.4 and so on to
    // 1 in five waits, about 2.5 seconds.
    while (in->Volume() < 1.f) {
        co_await WaitForSecondsRealtime(fadeSpeed + 0.0001f);
        in->SetVolume(in->Volume() + kFadeStep);
        playingTrackVolume = in->Volume();
        if (out) {
            out->SetVolume(out->Volume() - kFadeStep);
            lastTrackVolume = out->Volume();
        }
    }
    if (out) {
        out->SetVolume(0.f);
        out->Stop();
    }
    Finish();
}

}  // namespace gecko
