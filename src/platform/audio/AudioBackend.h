#pragma once

#include <string>

namespace gecko {

// What a sound device does for the audio system. Voices are numbered by the
// system; a backend maps them to its own channels. Gains are linear, final
// (source volume x mixer groups x listener).
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Opens a clip file; false (and a warning naming the file) when it cannot be used.
    // Streamed clips are long ones (music), decoded while they play.
    virtual bool Load(const std::string& path, bool stream, int& handle, float& lengthSeconds) = 0;
    // A looping voice plays until stopped.
    virtual void Play(int voice, int handle, float gain, bool loop) = 0;
    virtual void SetGain(int voice, float gain) = 0;
    virtual void Stop(int voice) = 0;
    // Once a frame, with the seconds the run has advanced in total (unscaled).
    virtual void Update(double /*runSeconds*/) {}
    virtual const char* Name() const = 0;
};

}  // namespace gecko
