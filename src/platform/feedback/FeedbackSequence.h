#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

namespace gecko {

class Engine;
class GameObject;
class Transform;
class RecordingHapticDevice;

// One step of a feedback sequence. The sequence starts a step with Play, then calls Evaluate with the seconds
// since its start every frame while IsPlaying; a step with a duration ends
// itself when that much time has passed.
class FeedbackStep {
public:
    virtual ~FeedbackStep() = default;
    float delay = 0.f;         // seconds before the step starts
    virtual void Initialize() {}
    virtual void Play() = 0;   // starts the step
    virtual void Stop() {}
    virtual bool IsPlaying() const { return false; }
    virtual const char* Kind() const = 0;
    virtual void Evaluate(float /*secondsSinceStart*/) {}
    // How long the step runs once started (its longest, for random lengths).
    virtual float Duration() const { return 0.f; }

protected:
    // The engine of the sequence playing the step (the current engine when played alone).
    Engine* PlayingEngine() const;

private:
    friend class FeedbackSequence;
    Engine* m_engine = nullptr;
};

// Haptic output: the platform's vibration (gamepad rumble on desktop, a
// recorded pulse on the null backend). Each engine has its own (Engine::Haptics).
class HapticDevice {
public:
    virtual ~HapticDevice() = default;
    virtual void Play(float amplitude, float durationSeconds) = 0;
};

// Records pulses (headless runs, tests).
class RecordingHapticDevice : public HapticDevice {
public:
    struct Pulse {
        float amplitude, duration;
    };
    void Play(float amplitude, float durationSeconds) override { pulses.push_back({amplitude, durationSeconds}); }
    std::vector<Pulse> pulses;
};

// Steps the game uses. Each is configured with plain fields.
struct HapticStep : FeedbackStep {           // continuous haptic
    float minAmplitude = 0.5f, maxAmplitude = 0.5f;
    float minDuration = 0.1f, maxDuration = 0.1f;
    void Play() override;                    // draws amplitude and duration uniformly in [min, max]
    void Stop() override { m_playing = false; }
    bool IsPlaying() const override { return m_playing; }
    void Evaluate(float t) override;
    float Duration() const override;
    const char* Kind() const override { return "Haptic"; }

private:
    bool m_playing = false;
    float m_drawnDuration = 0.f;
};
struct MoveStep : FeedbackStep {             // tween a transform's local position
    Ref<GameObject> target;
    Vector3 from, to;
    float duration = 0.3f;
    void Play() override;
    void Stop() override;
    bool IsPlaying() const override;
    const char* Kind() const override { return "Move"; }
    void Evaluate(float t) override;
    float Duration() const override { return duration; }

private:
    bool m_playing = false;
};
struct ScaleStep : FeedbackStep {
    Ref<GameObject> target;
    Vector3 from{1, 1, 1}, to{1, 1, 1};
    float duration = 0.3f;
    void Play() override;
    void Stop() override;
    bool IsPlaying() const override;
    const char* Kind() const override { return "Scale"; }
    void Evaluate(float t) override;
    float Duration() const override { return duration; }

private:
    bool m_playing = false;
};
struct FadeStep : FeedbackStep {             // drives a float setter (alpha) from..to
    std::function<void(float)> setAlpha;
    float from = 0.f, to = 1.f;
    float duration = 0.3f;
    void Play() override;
    void Stop() override;
    bool IsPlaying() const override;
    const char* Kind() const override { return "Fade"; }
    void Evaluate(float t) override;
    float Duration() const override { return duration; }

private:
    bool m_playing = false;
};
struct ActivateStep : FeedbackStep {
    Ref<GameObject> target;
    bool active = true;
    void Play() override;
    const char* Kind() const override { return "Activate"; }
};
// Position shake of a transform (e.g. the camera), ending where it began;
// stopping it puts the transform back at its start.
struct ShakeStep : FeedbackStep {
    Ref<GameObject> target;
    float duration = 0.2f, strength = 0.3f;
    int vibrato = 10;
    float randomness = 90.f;
    void Play() override;
    void Stop() override;
    bool IsPlaying() const override;
    const char* Kind() const override { return "Shake"; }
    void Evaluate(float t) override;
    float Duration() const override { return duration; }

private:
    bool m_playing = false;
    Vector3 m_start;                  // local position when the shake began
    std::vector<Vector3> m_offsets;   // from the start, the last one zero
    std::vector<float> m_segments;    // seconds of each move
};
struct SoundStep : FeedbackStep {            // asks a sound by name
    std::string soundName;
    std::function<void(const std::string&)> play;
    void Play() override { if (play) play(soundName); }
    const char* Kind() const override { return "Sound"; }
};
struct WaitStep : FeedbackStep {             // a pause: later steps wait for it
    float duration = 0.1f;
    void Play() override {}
    float Duration() const override { return duration; }
    const char* Kind() const override { return "Wait"; }
};

// Designer-made sequence of steps. Counts real time by default.
//
// Timing: each step starts `delay` seconds after the sequence's cursor. The
// cursor is the play time until a WaitStep: the wait itself starts after its
// delay and moves the cursor to its end, so later steps start after it.
// Steps due at once start inside PlayFeedbacks; the rest, and the animation
// of running steps, advance in Update.
class FeedbackSequence : public Behaviour {
public:
    std::vector<std::unique_ptr<FeedbackStep>> steps;
    bool realTime = true;

    template <class S>
    S& AddStep() {
        auto s = std::make_unique<S>();
        S& r = *s;
        steps.push_back(std::move(s));
        return r;
    }

    // Resets (not playing, played 0 times) and prepares every step.
    void Initialization();
    // Runs all steps (in order, when the sequence has waits); nothing while inactive.
    void PlayFeedbacks();
    void StopFeedbacks();
    bool IsPlaying() const;
    int TimesPlayed() const { return m_timesPlayed; }

    // Seconds from play until the last step has ended.
    double TotalDuration() const { return m_totalLength; }

    void Update() override;
    const char* TypeName() const override { return "FeedbackSequence"; }

private:
    double Now() const;
    void Advance(double elapsed);
    void StopSteps();
    unsigned m_generation = 0;  // changes at every play and stop, so callbacks can interrupt a pass
    int m_timesPlayed = 0;
    bool m_playing = false;
    double m_startTime = 0;
    std::vector<double> m_stepStart;  // relative start of each step
    std::vector<bool> m_stepPlayed;
    double m_totalLength = 0;
};

}  // namespace gecko
