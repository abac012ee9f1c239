/*
 * Connects sound sources to a backend through numbered voices. A source's Play asks the system for
 * a voice, which records the source and passes the clip handle and the combined gain to the
 * backend. Changes to the mixer, listener or source volume recompute that gain and send it again
 * for voices still registered. The system holds plain pointers to its sources and each source
 * points back, so both destructors have to undo the link.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <filesystem>

#include "platform/audio/AudioSource.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"

namespace gecko {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : m_backend(std::move(backend)) {
    if (!m_backend) m_backend = std::make_unique<NullAudioBackend>();
}

AudioSystem::~AudioSystem() {
    // Sources may outlive the system. Clearing their links makes a later Stop or SetVolume on them
    // skip the destroyed system.
    for (auto& [voice, source] : m_voices) {
        m_backend->Stop(voice);
        source->m_voice = -1;
        source->m_system = nullptr;
    }
}

AudioSystem& AudioSystem::Current() {
    if (Engine::HasCurrent()) return Engine::Current().Audio();
    static AudioSystem outsideAnyEngine(std::make_unique<NullAudioBackend>());
    return outsideAnyEngine;
}

std::shared_ptr<AudioClip> AudioSystem::LoadClip(const std::string& resourcePath, bool stream) {
    // The prefix keeps the streamed and the fully loaded form of one path as separate clips,
    // because the backend loads them differently.
    const std::string key = (stream ? "stream:" : "") + resourcePath;
    if (auto it = m_clips.find(key); it != m_clips.end()) return it->second;
    auto clip = std::make_shared<AudioClip>();
    std::filesystem::path file = Resources::Resolve(resourcePath);
    clip->path = file.string();
    clip->name = file.stem().string();
    clip->stream = stream;
    int handle = -1;
    float length = 0.f;
    if (m_backend->Load(clip->path, stream, handle, length)) {
        clip->handle = handle;
        clip->length = length;
    }
    // Stored even when loading failed, so later requests return the same invalid clip without
    // asking the backend again.
    m_clips[key] = clip;
    return clip;
}

bool AudioSystem::SetMixerFloat(const std::string& param, float decibels) {
    if (!m_mixer.SetFloat(param, decibels)) return false;
    for (auto& [voice, source] : m_voices) Relevel(*source, voice);
    return true;
}

void AudioSystem::SetListenerVolume(float volume) {
    m_listenerVolume = std::clamp(volume, 0.f, 1.f);
    for (auto& [voice, source] : m_voices) Relevel(*source, voice);
}

float AudioSystem::GainOf(const AudioSource& source) const {
    return source.m_volume * m_mixer.GroupGain(source.outputAudioMixerGroup) * m_listenerVolume;
}

double AudioSystem::Now() const { return Engine::HasCurrent() ? Time::UnscaledTimeAsDouble() : 0.0; }

int AudioSystem::StartVoice(AudioSource& source) {
    // A missing or invalid clip uses up no voice number. The source keeps -1, which its other
    // methods read as not playing.
    if (!source.clip || !source.clip->Valid()) return -1;
    int voice = m_nextVoice++;
    // The voice stays registered after its clip has run out, until the source stops, plays again
    // or is destroyed. The pointer stays good because the source's destructor calls Stop.
    m_voices[voice] = &source;
    m_backend->Play(voice, source.clip->handle, GainOf(source), source.loop);
    return voice;
}

void AudioSystem::StopVoice(AudioSource& source, int voice) {
    auto it = m_voices.find(voice);
    // Does nothing for a voice that is already gone or belongs to another source, so repeated
    // stops are harmless.
    if (it == m_voices.end() || it->second != &source) return;
    m_voices.erase(it);
    m_backend->Stop(voice);
}

void AudioSystem::Relevel(AudioSource& source, int voice) { m_backend->SetGain(voice, GainOf(source)); }

void AudioSystem::AfterLateUpdate() { m_backend->Update(Now()); }

// ---- AudioSource

AudioSource::~AudioSource() { Stop(); }

void AudioSource::Play() {
    // Must come before m_system is reassigned, since the old voice belongs to the system that
    // started it.
    Stop();
    m_system = HasGameObject() ? &gameObject().GetEngine().Audio() : &AudioSystem::Current();
    m_voice = m_system->StartVoice(*this);
    m_startedAt = m_system->Now();
}

void AudioSource::Stop() {
    if (m_voice >= 0 && m_system) m_system->StopVoice(*this, m_voice);
    m_voice = -1;
}

bool AudioSource::IsPlaying() const {
    // Judged by the clock, not by asking the backend: a 1.5 s clip started at 10.0 counts as
    // playing until 11.5.
    return m_voice >= 0 && m_system && clip && (loop || m_system->Now() - m_startedAt < clip->length);
}

void AudioSource::SetOutputGroup(const std::string& mixerGroup) {
    outputAudioMixerGroup = mixerGroup;
    if (m_voice >= 0 && m_system) m_system->Relevel(*this, m_voice);
}

void AudioSource::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.f, 1.f);
    if (m_voice >= 0 && m_system) m_system->Relevel(*this, m_voice);
}

}  // namespace gecko
