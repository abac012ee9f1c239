/*
 * Turns decibel settings on a tree of groups into one linear gain per group. Groups and parameters
 * live in two maps joined by parameter name, and GroupGain walks from a group up to the root,
 * multiplying as it goes. Nothing is cached, so a changed parameter counts from the next GroupGain
 * call.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gecko {

AudioMixer::AudioMixer() {
    AddGroup("Master", "");
    ExposeParameter("MasterVolume", "Master");
    const std::pair<const char*, const char*> groups[] = {
        {"Music", "MusicVolume"}, {"Ambiance", "AmbianceVolume"}, {"SFX", "SFXVolume"}, {"VO", "VoVolume"}};
    for (const auto& [group, param] : groups) {
        AddGroup(group, "Master");
        ExposeParameter(param, group);
    }
}

void AudioMixer::AddGroup(const std::string& name, const std::string& parent) { m_groups[name].parent = parent; }

// Writes both maps, so the lookup with at() in GroupGain finds every parameter a group lists.
// Exposing a name again for another group keeps its current value, and it then drives both groups.
void AudioMixer::ExposeParameter(const std::string& param, const std::string& group) {
    m_groups[group].params.push_back(param);
    m_params.emplace(param, 0.f);
}

bool AudioMixer::SetFloat(const std::string& param, float decibels) {
    auto it = m_params.find(param);
    if (it == m_params.end()) return false;
    // NaN and infinities become silence, since one such value would spread through every product
    // in GroupGain.
    it->second = std::isfinite(decibels) ? std::max(decibels, kMinDecibels) : kMinDecibels;
    return true;
}

bool AudioMixer::GetFloat(const std::string& param, float& decibels) const {
    auto it = m_params.find(param);
    if (it == m_params.end()) return false;
    decibels = it->second;
    return true;
}

float AudioMixer::ToLinear(float decibels) {
    // 0 dB gives 1, -20 dB gives 0.1 and -6 dB about 0.5. The floor gives exactly 0 instead of the
    // 0.0001 the formula would yield.
    return decibels <= kMinDecibels ? 0.f : std::pow(10.f, decibels / 20.f);
}

float AudioMixer::GroupGain(const std::string& group) const {
    float gain = 1.f;
    // With SFX at -6 dB and Master at -20 dB, the loop for SFX yields about 0.5 x 0.1 = 0.05.
    std::string name = m_groups.count(group) ? group : "Master";
    for (int depth = 0; !name.empty() && depth < 16; ++depth) {  // depth guard: a mis-parented tree cannot hang
        auto it = m_groups.find(name);
        if (it == m_groups.end()) break;
        for (const auto& p : it->second.params) gain *= ToLinear(m_params.at(p));
        name = it->second.parent;
    }
    return gain;
}

}  // namespace gecko
