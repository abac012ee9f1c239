#pragma once

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace gecko {

// SDL_mixer: effects and ambiances as decoded chunks on mixing channels,
// music streamed. With a capture file the mixed output is also written to a
// 16-bit stereo WAV, and the mixer runs in lockstep with the run's clock
// (SDL's "disk" driver, no pacing) so a headless run renders its real sound.
class SdlAudioBackend : public AudioBackend {
public:
    static constexpr int kRate = 44100;
    static constexpr int kBufferFrames = 512;
    static constexpr int kChannels = 32;

    // Null (and one warning) when no audio device can be opened.
    static std::unique_ptr<SdlAudioBackend> Open(const std::string& captureWav = "");
    ~SdlAudioBackend() override;

    bool Load(const std::string& path, bool stream, int& handle, float& lengthSeconds) override;
    void Play(int voice, int handle, float gain, bool loop) override;
    void SetGain(int voice, float gain) override;
    void Stop(int voice) override;
    void Update(double runSeconds) override;
    const char* Name() const override { return "SDL_mixer"; }
    bool Capturing() const { return m_capturing; }

    // Called on the audio thread after each mixed buffer.
    void OnMixed(unsigned char* stream, int bytes);

private:
    SdlAudioBackend() = default;
    bool Start(const std::string& captureWav);
    void Submit(std::function<void()> command);
    // Runs a job that needs the device lock and waits for it (the audio thread runs it when capturing).
    void RunLocked(const std::function<void()>& job);
    void Execute(int voice, Mix_Chunk* chunk, _Mix_Music* music, float gain, bool loop);
    void FinishCapture(long long endFrame);
    bool LoadNow(const std::string& path, bool stream, int& handle, float& lengthSeconds);

    struct Clip {
        Mix_Chunk* chunk = nullptr;
        _Mix_Music* music = nullptr;
    };
    std::vector<Clip> m_clips;              // game thread only
    // Touched only where commands execute (game thread, or the audio thread when capturing).
    std::map<int, int> m_voiceChannel;      // voice -> channel
    std::map<int, int> m_channelVoice;      // channel -> voice
    int m_musicVoice = -1;
    bool m_warnedFull = false;

    bool m_open = false;
    bool m_capturing = false;
    std::FILE* m_wav = nullptr;
    long long m_framesWritten = 0;

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::function<void()>> m_commands;
    const std::function<void()>* m_lockedJob = nullptr;
    double m_runSeconds = 0;
    long long m_framesMixed = 0;
    bool m_finished = false;
    bool m_lockstepBroken = false;
};

}  // namespace gecko
