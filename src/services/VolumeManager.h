#pragma once

#include <map>
#include <string>
#include <vector>

namespace gecko {

// Volume groups over the audio mixer: a level 0..1 per group, written to its
// exposed mixer parameters in decibels and stored under "VolumeGroupLevel_" + id.
class VolumeManager {
public:
    static constexpr const char* LEVEL_KEY_PREFIX = "VolumeGroupLevel_";

    struct VolumeGroup {
        std::string id;                       // "ambiance", "vo", "sfx"
        std::vector<std::string> mixerParams;  // exposed mixer parameters it drives
        float volume = 1.f;                   // 0..1

        template <class V>
        void Reflect(V& v) {
            v.Field("id", id);
            v.Field("mixerParams", mixerParams);
            v.Field("volume", volume);
        }
    };

    std::vector<VolumeGroup> m_volumeGroups;
    std::map<std::string, size_t> m_groupDictionary;  // id -> index in m_volumeGroups

    // Restores the stored level of every group (1 when never stored) and applies it.
    void Initialise();
    void SetVolumeLevel(const std::string& _id, float _input);
    void UpdateMixer(float _volume, const std::string& _mixerParam);
    void MuteMusic();
    void UnmuteMusic();
    void MuteSFX();
    void UnmuteSFX();

    // 20 log10(v), and -80 for silence.
    static float ToDecibels(float _volume);
    const VolumeGroup* Find(const std::string& id) const;
};

}  // namespace gecko
