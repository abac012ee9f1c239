#pragma once

#include <map>
#include <string>
#include <vector>

namespace gecko {

// The audio mixer: named groups in a tree under "Master", and exposed
// parameters in decibels, each driving one group's attenuation.
class AudioMixer {
public:
    static constexpr float kMinDecibels = -80.f;  // treated as silence

    AudioMixer();  // Master with Music, Ambiance, SFX and VO beneath it

    void AddGroup(const std::string& name, const std::string& parent);
    void ExposeParameter(const std::string& param, const std::string& group);
    bool HasGroup(const std::string& name) const { return m_groups.count(name) > 0; }

    // False for a parameter the mixer does not expose.
    bool SetFloat(const std::string& param, float decibels);
    bool GetFloat(const std::string& param, float& decibels) const;

    // Linear gain of a group, its own parameters times its parents'; an unknown group plays as Master.
    float GroupGain(const std::string& group) const;

    static float ToLinear(float decibels);

private:
    struct Group {
        std::string parent;
        std::vector<std::string> params;
    };
    std::map<std::string, Group> m_groups;
    std::map<std::string, float> m_params;  // decibels
};

}  // namespace gecko
