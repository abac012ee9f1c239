/*
 * Stands in for a sound device by keeping books on what it is asked to play. Load reads a clip's
 * length and hands out a handle, and Play files the start under the time last given to Update. The
 * history of plays is separate from the table of current voices, so stopping a voice leaves the
 * history intact.
 */
#include "platform/audio/null/NullAudioBackend.h"

#include <filesystem>

#include "platform/audio/OggInfo.h"
#include "platform/core/Log.h"

namespace gecko {

bool NullAudioBackend::Load(const std::string& path, bool /*stream*/, int& handle, float& lengthSeconds) {
    std::string error;
    if (!ReadOggVorbisLength(path, lengthSeconds, error)) {
        Log::Warning("Cannot load audio file " + path + ": " + error);
        return false;
    }
    // The handle is the index into m_clips, which only grows, so handles stay valid for the
    // backend's lifetime.
    handle = static_cast<int>(m_clips.size());
    m_clips.push_back(std::filesystem::path(path).stem().string());
    return true;
}

void NullAudioBackend::Play(int voice, int handle, float gain, bool /*loop*/) {
    // Also catches the -1 of a clip that failed to load.
    if (handle < 0 || handle >= static_cast<int>(m_clips.size())) return;
    const std::string& clip = m_clips[static_cast<size_t>(handle)];
    m_plays.push_back({voice, clip, gain, m_now});
    // Only the detailed records are limited. After 600 plays the deque holds the last 512, while
    // the total and the per-clip counts still cover all 600.
    if (m_plays.size() > kRecordLimit) m_plays.pop_front();
    ++m_counts[clip];
    ++m_total;
    // No clip runs out here by itself: the entry stays until Stop, even for a sound that does not
    // loop.
    m_playing[voice] = gain;
    m_voiceClip[voice] = clip;
}

void NullAudioBackend::SetGain(int voice, float gain) {
    if (auto it = m_playing.find(voice); it != m_playing.end()) it->second = gain;
}

void NullAudioBackend::Stop(int voice) {
    m_playing.erase(voice);
    m_voiceClip.erase(voice);
}

long long NullAudioBackend::PlayCount(const std::string& clip) const {
    auto it = m_counts.find(clip);
    return it == m_counts.end() ? 0 : it->second;
}

const std::string& NullAudioBackend::ClipOf(int voice) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    auto it = m_voiceClip.find(voice);
    return it == m_voiceClip.end() ? none : it->second;
}

}  // namespace gecko
