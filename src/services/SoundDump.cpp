/*
 * Builds a JSON snapshot of the sound state, with keys in the order they are added. Backend,
 * listener and mixer values come from the current AudioSystem. The music and request keys appear
 * only when there is a SoundManager, and the playing clips only on a NullAudioBackend, so readers
 * must expect either set to be absent.
 */
#include "services/SoundDump.h"

#include <algorithm>

#include "foundation/GameStateManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/resources/JsonRecord.h"
#include "services/SoundManager.h"

namespace gecko {

namespace {
constexpr size_t kRecentShown = 32;
}

nlohmann::ordered_json DescribeSound() {
    AudioSystem& audio = AudioSystem::Current();
    nlohmann::ordered_json j;
    j["backend"] = audio.Backend().Name();
    j["listenerVolume"] = json_record::FloatForJson(audio.ListenerVolume());
    nlohmann::ordered_json mixer = nlohmann::ordered_json::object();
    for (const char* p : {"MasterVolume", "MusicVolume", "AmbianceVolume", "SFXVolume", "VoVolume"}) {
        float db = 0.f;
        // A parameter the mixer does not report is left out instead of being shown as 0.
        if (audio.Mixer().GetFloat(p, db)) mixer[p] = json_record::FloatForJson(db);
    }
    j["mixer"] = mixer;
    if (SoundManager* sm = GameStateManager::SoundManager()) {
        j["music"] = sm->CurrentMusicId();
        nlohmann::ordered_json loops = nlohmann::ordered_json::array();
        for (const auto& [id, source] : sm->m_loopingGroups)
            if (source) loops.push_back(id);
        j["looping"] = loops;
        j["playedSounds"] = sm->m_playedSounds;
        j["oneShotRequests"] = sm->m_requestCount;
        // Sizes are compared first because an unsigned difference would wrap: 40 requests give
        // from = 8, while 10 give 0 and all are listed.
        size_t from = sm->m_requests.size() > kRecentShown ? sm->m_requests.size() - kRecentShown : 0;
        j["recentRequests"] = std::vector<std::string>(sm->m_requests.begin() + static_cast<long>(from), sm->m_requests.end());
    }
    if (auto* null = dynamic_cast<NullAudioBackend*>(&audio.Backend())) {
        nlohmann::ordered_json playing = nlohmann::ordered_json::array();
        for (const auto& [voice, gain] : null->Playing())
            playing.push_back({{"clip", null->ClipOf(voice)}, {"gain", json_record::FloatForJson(gain)}});
        j["playing"] = playing;
        j["clipsStarted"] = null->TotalPlays();
    }
    return j;
}

}  // namespace gecko
