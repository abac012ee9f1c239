/*
 * Keeps one level per volume group and sends each change to the preference store and, in decibels,
 * to the group's mixer parameters. Initialise has to run first, because it fills the id map
 * through which later calls find a group. Muting and unmuting go through SetVolumeLevel, so they
 * are stored too.
 */
#include "services/VolumeManager.h"

#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace gecko {

float VolumeManager::ToDecibels(float _volume) {
    // The logarithm has no value at zero or below, hence the floor. A level of 1 gives 0 dB, 0.1
    // gives -20 dB.
    return _volume > 0.f ? 20.f * std::log10(_volume) : AudioMixer::kMinDecibels;
}

void VolumeManager::UpdateMixer(float _volume, const std::string& _mixerParam) {
    if (!AudioSystem::Current().SetMixerFloat(_mixerParam, ToDecibels(_volume)))
        Log::Warning("The audio mixer has no parameter " + _mixerParam);
}

void VolumeManager::Initialise() {
    PreferenceStore& prefs = PreferenceStore::Current();
    for (size_t i = 0; i < m_volumeGroups.size(); ++i) {
        VolumeGroup& g = m_volumeGroups[i];
        const std::string key = LEVEL_KEY_PREFIX + g.id;
        g.volume = prefs.HasKey(key) ? prefs.GetFloat(key) : 1.f;
        // For a repeated id, emplace keeps the first index.
        m_groupDictionary.emplace(g.id, i);
        for (const auto& p : g.mixerParams) UpdateMixer(g.volume, p);
    }
}

const VolumeManager::VolumeGroup* VolumeManager::Find(const std::string& id) const {
    auto it = m_groupDictionary.find(id);
    // The index is checked as well, since the public group list may have shrunk after Initialise.
    return it == m_groupDictionary.end() || it->second >= m_volumeGroups.size() ? nullptr : &m_volumeGroups[it->second];
}

void VolumeManager::SetVolumeLevel(const std::string& _id, float _input) {
    auto it = m_groupDictionary.find(_id);
    if (it == m_groupDictionary.end() || it->second >= m_volumeGroups.size()) {
        Log::Error("Invalid Volume Group: " + _id);
        return;
    }
    VolumeGroup& g = m_volumeGroups[it->second];
    g.volume = _input;
    PreferenceStore::Current().SetFloat(LEVEL_KEY_PREFIX + _id, _input);
    for (const auto& p : g.mixerParams) UpdateMixer(_input, p);
}

void VolumeManager::MuteMusic() {
    // Testing first skips an absent group quietly, where SetVolumeLevel would log an error.
    for (const char* id : {"ambiance", "vo"})
        if (m_groupDictionary.count(id)) SetVolumeLevel(id, 0.f);
}

void VolumeManager::UnmuteMusic() {
    // Unmuting sets full level; the level before the mute is not kept.
    for (const char* id : {"ambiance", "vo"})
        if (m_groupDictionary.count(id)) SetVolumeLevel(id, 1.f);
}

void VolumeManager::MuteSFX() {
    if (m_groupDictionary.count("sfx")) SetVolumeLevel("sfx", 0.f);
}

void VolumeManager::UnmuteSFX() {
    if (m_groupDictionary.count("sfx")) SetVolumeLevel("sfx", 1.f);
}

}  // namespace gecko
