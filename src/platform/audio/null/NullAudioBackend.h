#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace gecko {

// Headless audio: nothing is heard, what would play is recorded. Clip files
// are still opened (their headers read), so a missing or corrupt file is
// reported the same way as on a sound card.
class NullAudioBackend : public AudioBackend {
public:
    static constexpr size_t kRecordLimit = 512;  // most recent plays kept

    struct Record {
        int voice;
        std::string clip;  // file name without folder and extension
        float gain;
        double runSeconds;
    };

    bool Load(const std::string& path, bool stream, int& handle, float& lengthSeconds) override;
    void Play(int voice, int handle, float gain, bool loop) override;
    void SetGain(int voice, float gain) override;
    void Stop(int voice) override;
    void Update(double runSeconds) override { m_now = runSeconds; }
    const char* Name() const override { return "null"; }

    const std::deque<Record>& Plays() const { return m_plays; }
    long long PlayCount(const std::string& clip) const;
    long long TotalPlays() const { return m_total; }
    // Voices started and not stopped, with their current gain.
    const std::map<int, float>& Playing() const { return m_playing; }
    const std::string& ClipOf(int voice) const;

private:
    std::vector<std::string> m_clips;
    std::deque<Record> m_plays;
    std::map<std::string, long long> m_counts;
    std::map<int, float> m_playing;
    std::map<int, std::string> m_voiceClip;
    long long m_total = 0;
    double m_now = 0;
};

}  // namespace gecko
