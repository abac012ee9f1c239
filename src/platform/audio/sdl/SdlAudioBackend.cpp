/*
 * Plays clips through SDL_mixer and, when given a capture path, also writes the mixed sound to a
 * WAV file. Play, SetGain and Stop hand their work to Submit, which runs it at once without
 * capture and queues it for the audio thread with capture. While capturing, Update and OnMixed
 * hold each other in step through m_mutex and m_cv: Update publishes the run's time and waits for
 * the mixer, and OnMixed waits for the run before it lets the next buffer be mixed. Load goes
 * through RunLocked so that it can be served inside that wait.
 */
#include "platform/audio/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include <unistd.h>

#include "platform/core/Log.h"

namespace gecko {

namespace {
void PostMix(void* self, Uint8* stream, int len) { static_cast<SdlAudioBackend*>(self)->OnMixed(stream, len); }

// Lowest byte first, as WAV needs on any host: 44100 is 0xAC44, so four bytes come out as 44 AC 00
// 00.
void PutLe(std::FILE* f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}

// Written twice: with zero frames to reserve the first 44 bytes, then with the real count at the
// end. A frame is 4 bytes, so one second gives a data size of 176400 and a RIFF size of 176436.
void WriteWavHeader(std::FILE* f, long long frames) {
    const uint32_t data = static_cast<uint32_t>(frames * 4);
    std::fseek(f, 0, SEEK_SET);
    std::fwrite("RIFF", 1, 4, f);
    PutLe(f, 36 + data, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    PutLe(f, 16, 4);
    PutLe(f, 1, 2);  // PCM
    PutLe(f, 2, 2);
    PutLe(f, SdlAudioBackend::kRate, 4);
    PutLe(f, SdlAudioBackend::kRate * 4, 4);
    PutLe(f, 4, 2);
    PutLe(f, 16, 2);
    std::fwrite("data", 1, 4, f);
    PutLe(f, data, 4);
}

// Headroom of the device mix: music is mastered near full scale and an effect over it would clip.
constexpr float kMixHeadroom = 0.6f;  // -4.4 dB

// A gain outside 0 to 1 is clamped. Full gain gives 0.6 * 128 = 76.8, rounded to 77, and half gain
// gives 38.
int ToMixVolume(float gain) {
    return static_cast<int>(std::lround(std::clamp(gain, 0.f, 1.f) * kMixHeadroom * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(const std::string& captureWav) {
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    if (!b->Start(captureWav)) return nullptr;
    return b;
}

// False means no device. A capture file that cannot be used is logged, and sound goes on without a
// recording.
bool SdlAudioBackend::Start(const std::string& captureWav) {
    if (!captureWav.empty()) {
        // The file-writing driver, unpaced: the run's clock sets the pace.
        SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
        // The driver's own output is thrown away, because the recording is taken in OnMixed. These
        // variables must be set before SDL's audio starts, which is when they are read.
        SDL_setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        SDL_setenv("SDL_DISKAUDIODELAY", "0", 1);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No audio device (") + SDL_GetError() + "); the game runs silent");
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
        Log::Warning(std::string("No audio device (") + Mix_GetError() + "); the game runs silent");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // From here the destructor does the shutting down. The failures above undo their own steps,
    // since the destructor returns early while this is false.
    m_open = true;
    Mix_AllocateChannels(kChannels);
    if (!captureWav.empty()) {
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        m_wav = std::fopen(captureWav.c_str(), "wb");
        if (!m_wav) {
            Log::Error("Cannot write the audio output file " + captureWav);
        } else if (freq != kRate || channels != 2 || format != AUDIO_S16SYS) {
            Log::Error("Audio output " + captureWav + ": the device did not accept 44.1 kHz 16-bit stereo");
            std::fclose(m_wav);
            m_wav = nullptr;
        } else {
            WriteWavHeader(m_wav, 0);
            m_capturing = true;
            // Comes after m_wav and its header are ready, because OnMixed may run on the audio
            // thread from this call on and appends straight to the file.
            Mix_SetPostMix(PostMix, this);
        }
    }
    Log::Info(std::string("Audio through SDL_mixer on the \"") + SDL_GetCurrentAudioDriver() + "\" driver" +
              (m_capturing ? ", written to " + captureWav : std::string()));
    return true;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (!m_open) return;
    long long endFrame = 0;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The recording ends exactly at the run's last moment: let the mixer reach it.
        endFrame = std::llround(m_runSeconds * kRate);
        if (m_capturing)
            m_cv.wait_for(lock, std::chrono::seconds(2), [&] { return m_framesMixed >= endFrame || m_lockstepBroken; });
        // Releases OnMixed from its wait. Without it the halt and close calls below would block on
        // the device lock that the audio thread holds inside the callback.
        m_finished = true;
    }
    m_cv.notify_all();
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();  // joins the audio thread: nothing mixes after this
    FinishCapture(endFrame);
    for (Clip& c : m_clips) {
        if (c.chunk) Mix_FreeChunk(c.chunk);
        if (c.music) Mix_FreeMusic(c.music);
    }
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::FinishCapture(long long endFrame) {
    if (!m_wav) return;
    // The mixer works in whole buffers and usually passes the end. With an end at frame 1000 and
    // two buffers (1024 frames) written, 1000 are kept and the file is cut to 4044 bytes.
    const long long frames = std::min(m_framesWritten, endFrame);
    WriteWavHeader(m_wav, frames);
    // Pushes out buffered bytes first, so that closing the file does not write past the cut.
    std::fflush(m_wav);
    if (ftruncate(fileno(m_wav), static_cast<off_t>(44 + frames * 4)) != 0)
        Log::Warning("Could not trim the audio output file to the run's length");
    std::fclose(m_wav);
    m_wav = nullptr;
}

void SdlAudioBackend::RunLocked(const std::function<void()>& job) {
    if (!m_capturing) {
        job();
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // Only the address is kept. The job lives in the caller, which stays blocked below until
    // OnMixed has run it and cleared the pointer.
    m_lockedJob = &job;
    m_cv.notify_all();
    m_cv.wait(lock, [&] { return m_lockedJob == nullptr || m_finished; });
}

bool SdlAudioBackend::Load(const std::string& _path, bool _stream, int& _handle, float& _lengthSeconds) {
    bool ok = false;
    // Decoding takes the device lock, which the mixing thread holds while it waits for the run.
    RunLocked([&] { ok = LoadNow(_path, _stream, _handle, _lengthSeconds); });
    return ok;
}

bool SdlAudioBackend::LoadNow(const std::string& path, bool stream, int& handle, float& lengthSeconds) {
    Clip clip;
    if (stream) {
        clip.music = Mix_LoadMUS(path.c_str());
        if (clip.music) {
            double d = Mix_MusicDuration(clip.music);
            // An unknown duration is reported as a negative number; it becomes 0 here and the load
            // fails below.
            lengthSeconds = d > 0 ? static_cast<float>(d) : 0.f;
        }
    } else {
        clip.chunk = Mix_LoadWAV(path.c_str());
        if (clip.chunk) {
            int freq = 0, channels = 0;
            Uint16 format = 0;
            Mix_QuerySpec(&freq, &format, &channels);
            // Mix_LoadWAV converts to the device's format, so the length follows from the device's
            // rate and frame size, not the file's: 176400 bytes of 16-bit stereo at 44.1 kHz last
            // one second.
            int bytesPerFrame = std::max(1, channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8));
            lengthSeconds = static_cast<float>(clip.chunk->alen) / static_cast<float>(bytesPerFrame * std::max(1, freq));
        }
    }
    if ((!clip.chunk && !clip.music) || lengthSeconds <= 0.f) {
        Log::Warning("Cannot load audio file " + path + ": " + Mix_GetError());
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
        if (clip.music) Mix_FreeMusic(clip.music);
        return false;
    }
    // The handle is the index in m_clips. Clips stay until the destructor, so a handle never
    // shifts.
    handle = static_cast<int>(m_clips.size());
    m_clips.push_back(clip);
    return true;
}

void SdlAudioBackend::Submit(std::function<void()> command) {
    if (!m_capturing) {
        command();
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commands.push_back(std::move(command));
}

void SdlAudioBackend::Execute(int voice, Mix_Chunk* chunk, _Mix_Music* music, float gain, bool loop) {
    if (music) {
        m_musicVoice = voice;
        Mix_VolumeMusic(ToMixVolume(gain));
        Mix_PlayMusic(music, loop ? -1 : 1);
        return;
    }
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Warns once per backend, however many sounds are dropped.
        if (!m_warnedFull) Log::Warning("All audio channels busy; a sound was dropped");
        m_warnedFull = true;
        return;
    }
    Mix_Volume(channel, ToMixVolume(gain));
    // The channel may have been freed by a sound that simply ended. If voice 7 had channel 3 and
    // voice 12 now gets it, the entry for 7 must go, or a later Stop(7) would silence 12.
    if (auto old = m_channelVoice.find(channel); old != m_channelVoice.end()) m_voiceChannel.erase(old->second);
    m_channelVoice[channel] = voice;
    m_voiceChannel[voice] = channel;
}

void SdlAudioBackend::Play(int voice, int handle, float gain, bool loop) {
    if (handle < 0 || handle >= static_cast<int>(m_clips.size())) return;
    // Copied into the command, so the audio thread does not read m_clips.
    Clip c = m_clips[static_cast<size_t>(handle)];
    Submit([this, voice, c, gain, loop] { Execute(voice, c.chunk, c.music, gain, loop); });
}

void SdlAudioBackend::SetGain(int voice, float gain) {
    // The voice is looked up when the command runs, not when it is queued, because a Play queued
    // just before has not filled the maps yet.
    Submit([this, voice, gain] {
        if (voice == m_musicVoice) Mix_VolumeMusic(ToMixVolume(gain));
        else if (auto it = m_voiceChannel.find(voice); it != m_voiceChannel.end()) Mix_Volume(it->second, ToMixVolume(gain));
    });
}

void SdlAudioBackend::Stop(int voice) {
    Submit([this, voice] {
        if (voice == m_musicVoice) {
            Mix_HaltMusic();
            m_musicVoice = -1;
        } else if (auto it = m_voiceChannel.find(voice); it != m_voiceChannel.end()) {
            Mix_HaltChannel(it->second);
            m_channelVoice.erase(it->second);
            m_voiceChannel.erase(it);
        }
    });
}

void SdlAudioBackend::Update(double runSeconds) {
    if (!m_capturing) return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_runSeconds = runSeconds;
    m_cv.notify_all();
    if (m_lockstepBroken) return;
    // Wait until the mixer has mixed every buffer that starts by this moment, so what the next
    // frame asks for always lands in the same buffer, however the threads are scheduled.
    const long long target = (static_cast<long long>(runSeconds * kRate) / kBufferFrames + 1) * kBufferFrames;
    // At 0.02 s the run is at frame 882, inside the second buffer, so the target is 1024. After a
    // timeout both sides stop waiting for each other for good.
    if (!m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return m_framesMixed >= target || m_finished; })) {
        m_lockstepBroken = true;
        Log::Warning("The audio output stopped keeping up; the rest of the recording may drift");
    }
}

void SdlAudioBackend::OnMixed(unsigned char* stream, int bytes) {
    const long long frames = bytes / 4;
    if (m_wav) {
        std::fwrite(stream, 1, static_cast<size_t>(bytes), m_wav);
        m_framesWritten += frames;
    }
    std::vector<std::function<void()>> commands;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_framesMixed += frames;
        m_cv.notify_all();
        // The next buffer is mixed once the run has reached its start.
        auto runCaughtUp = [&] { return m_runSeconds * kRate >= static_cast<double>(m_framesMixed); };
        // After 512 mixed frames this holds until the run reaches about 0.0116 s. A load is run in
        // between and the wait resumes, so several loads can be served before one buffer.
        for (;;) {
            m_cv.wait(lock, [&] { return m_finished || m_lockstepBroken || runCaughtUp() || m_lockedJob; });
            if (m_lockedJob) {
                (*m_lockedJob)();
                m_lockedJob = nullptr;
                m_cv.notify_all();
                continue;
            }
            break;
        }
        commands.swap(m_commands);
    }
    // Run after the mutex is released and before the next buffer is mixed, so that is the first
    // buffer they affect.
    for (auto& c : commands) c();
}

}  // namespace gecko
