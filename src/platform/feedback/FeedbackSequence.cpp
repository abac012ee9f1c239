/*
 * Plays a list of feedback steps on one shared timeline. PlayFeedbacks works out when each step
 * starts, and Update then feeds the elapsed time to Advance, which starts due steps and evaluates
 * running ones with their own local time. Steps hold a playing flag that they clear when done.
 * Since a step may call back into the sequence, a generation counter tells a running Advance that
 * its schedule has been replaced.
 */
#include "platform/feedback/FeedbackSequence.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/math/Mathf.h"
#include "platform/tween/ShakeTween.h"

namespace gecko {
namespace {

// 0..1 through a step of this duration (a zero duration is already at the end).
float Progress(float t, float duration) { return duration > 0.f ? Mathf::Clamp01(t / duration) : 1.f; }

// Equal bounds return without using up a random number; otherwise the bounds may come in either
// order.
float DrawBetween(float a, float b) {
    if (a == b) return a;
    return Random::Range(std::min(a, b), std::max(a, b));
}

}  // namespace

// ---------------------------------------------------------------- haptics

Engine* FeedbackStep::PlayingEngine() const {
    // Advance sets m_engine before Play; a step played on its own falls back to the current
    // engine, and null means there is none.
    if (m_engine) return m_engine;
    return Engine::HasCurrent() ? &Engine::Current() : nullptr;
}

void HapticStep::Play() {
    float amplitude = DrawBetween(minAmplitude, maxAmplitude);
    // Drawn once per Play and remembered, so Evaluate ends at the same length that was sent to the
    // haptics.
    m_drawnDuration = std::max(0.f, DrawBetween(minDuration, maxDuration));
    if (Engine* engine = PlayingEngine()) engine->Haptics().Play(amplitude, m_drawnDuration);
    m_playing = m_drawnDuration > 0.f;
}

void HapticStep::Evaluate(float t) {
    if (t >= m_drawnDuration) m_playing = false;
}

// Reports the longest possible draw, because the sequence plans its timeline before Play has drawn
// a length.
float HapticStep::Duration() const { return std::max({0.f, minDuration, maxDuration}); }

// ---------------------------------------------------------------- move / scale / fade

void MoveStep::Play() {
    m_playing = true;
    // Applies the start value at once, so no frame shows the old position. With a zero duration it
    // jumps to the end and clears the flag, which is why the flag is set first.
    Evaluate(0.f);
}
// Leaves the object wherever the last Evaluate put it.
void MoveStep::Stop() { m_playing = false; }
bool MoveStep::IsPlaying() const { return m_playing; }
void MoveStep::Evaluate(float t) {
    GameObject* go = target.Get();
    if (!go || go->IsDestroyed()) {
        m_playing = false;
        return;
    }
    float p = Progress(t, duration);
    go->transform().SetLocalPosition(Vector3::LerpUnclamped(from, to, p));
    if (p >= 1.f) m_playing = false;
}

void ScaleStep::Play() {
    m_playing = true;
    Evaluate(0.f);
}
void ScaleStep::Stop() { m_playing = false; }
bool ScaleStep::IsPlaying() const { return m_playing; }
// The scale counterpart of MoveStep::Evaluate: a missing or destroyed target ends the step instead
// of holding up the sequence.
void ScaleStep::Evaluate(float t) {
    GameObject* go = target.Get();
    if (!go || go->IsDestroyed()) {
        m_playing = false;
        return;
    }
    float p = Progress(t, duration);
    go->transform().SetLocalScale(Vector3::LerpUnclamped(from, to, p));
    if (p >= 1.f) m_playing = false;
}

void FadeStep::Play() {
    m_playing = true;
    Evaluate(0.f);
}
void FadeStep::Stop() { m_playing = false; }
bool FadeStep::IsPlaying() const { return m_playing; }
void FadeStep::Evaluate(float t) {
    float p = Progress(t, duration);
    // Without a setter the step still runs its time and finishes.
    if (setAlpha) setAlpha(Mathf::LerpUnclamped(from, to, p));
    if (p >= 1.f) m_playing = false;
}

// ---------------------------------------------------------------- activate

void ActivateStep::Play() {
    if (GameObject* go = target.Get(); go && !go->IsDestroyed()) go->SetActive(active);
}

// ---------------------------------------------------------------- shake

void ShakeStep::Play() {
    GameObject* go = target.Get();
    if (!go || go->IsDestroyed()) return;
    if (m_playing) go->transform().SetLocalPosition(m_start);  // a restart shakes around the same point
    m_start = go->transform().LocalPosition();
    // The tween library owns the shake's shape (points, directions, timing);
    // the step only plays it back on the sequence's clock.
    ShakeTween shape(nullptr, nullptr, duration, strength, vibrato, randomness, false, true);
    m_offsets = shape.Offsets();
    m_segments = shape.SegmentDurations();
    m_playing = true;
}

void ShakeStep::Stop() {
    // StopFeedbacks stops steps that never played too; without this test they would move their
    // target to an m_start that was never captured.
    if (!m_playing) return;
    m_playing = false;
    if (GameObject* go = target.Get(); go && !go->IsDestroyed()) go->transform().SetLocalPosition(m_start);
}

bool ShakeStep::IsPlaying() const { return m_playing; }

void ShakeStep::Evaluate(float t) {
    GameObject* go = target.Get();
    if (!go || go->IsDestroyed()) {
        m_playing = false;
        return;
    }
    // Ends exactly on the starting point, whatever the last offset was.
    if (t >= duration || m_offsets.empty()) {
        go->transform().SetLocalPosition(m_start);
        m_playing = false;
        return;
    }
    // Offsets are relative to m_start, and each segment runs from the previous offset to its own.
    // With segments of 0.1 and 0.2 s, t = 0.2 falls in the second with u = 0.5, halfway between
    // the first two offsets.
    Vector3 from = Vector3::Zero();
    float segStart = 0.f;
    for (size_t i = 0; i < m_offsets.size(); ++i) {
        float len = i < m_segments.size() ? m_segments[i] : 0.f;
        // The last segment also takes any time that rounding leaves past the summed lengths.
        if (t < segStart + len || i + 1 == m_offsets.size()) {
            float u = len > 0.f ? Mathf::Clamp01((t - segStart) / len) : 1.f;
            go->transform().SetLocalPosition(m_start + Vector3::LerpUnclamped(from, m_offsets[i], u));
            return;
        }
        from = m_offsets[i];
        segStart += len;
    }
}

// ---------------------------------------------------------------- sequence

double FeedbackSequence::Now() const {
    if (!Engine::HasCurrent()) return 0.0;
    const Engine::Clock& c = Engine::Current().GetClock();
    return realTime ? c.unscaledTime : c.time;
}

void FeedbackSequence::StopSteps() {
    for (auto& s : steps)
        if (s) s->Stop();
}

void FeedbackSequence::Initialization() {
    // Makes an Advance that is still on the call stack return instead of going on with the cleared
    // schedule.
    ++m_generation;
    if (m_playing) StopSteps();
    m_playing = false;
    m_timesPlayed = 0;
    m_stepStart.assign(steps.size(), 0.0);
    m_stepPlayed.assign(steps.size(), false);
    m_totalLength = 0;
    for (auto& s : steps)
        if (s) s->Initialize();
}

void FeedbackSequence::PlayFeedbacks() {
    if (!HasGameObject() || IsDestroyed() || !Enabled() || !gameObject().ActiveInHierarchy()) return;
    ++m_generation;
    if (m_playing) StopSteps();

    m_stepStart.assign(steps.size(), 0.0);
    m_stepPlayed.assign(steps.size(), false);
    double cursor = 0, total = 0;
    // Only a WaitStep moves the cursor; other steps run side by side from it. A 1 s move, a 0.5 s
    // wait and a 0.4 s fade delayed by 0.2 start at 0, 0 and 0.7, and the total is 1.1.
    for (size_t i = 0; i < steps.size(); ++i) {
        const FeedbackStep* s = steps[i].get();
        if (!s) continue;
        // A negative, infinite or NaN delay counts as zero, so it cannot spoil the later start
        // times.
        double start = cursor + std::max(0.0, double(std::isfinite(s->delay) ? s->delay : 0.f));
        m_stepStart[i] = start;
        double end = start + std::max(0.0, double(s->Duration()));
        if (dynamic_cast<const WaitStep*>(s)) cursor = end;
        total = std::max(total, end);
    }
    m_totalLength = total;
    m_startTime = Now();
    m_playing = true;
    ++m_timesPlayed;
    // Starts the steps due at zero in this very call. It comes last because their callbacks may
    // replay or stop the sequence, which needs the state above complete.
    Advance(0.0);
}

void FeedbackSequence::StopFeedbacks() {
    ++m_generation;
    StopSteps();
    m_playing = false;
}

bool FeedbackSequence::IsPlaying() const { return m_playing; }

void FeedbackSequence::Update() {
    if (m_playing) Advance(Now() - m_startTime);
}

void FeedbackSequence::Advance(double elapsed) {
    const unsigned generation = m_generation;
    bool pending = false;
    // Steps added since the last Play have no start time yet, so both sizes bound the loop.
    for (size_t i = 0; i < steps.size() && i < m_stepStart.size(); ++i) {
        FeedbackStep* s = steps[i].get();
        if (!s) continue;
        if (!m_stepPlayed[i]) {
            // The small slack keeps rounding from delaying a start by a frame.
            if (elapsed + 1e-9 < m_stepStart[i]) {
                pending = true;
                continue;
            }
            m_stepPlayed[i] = true;
            s->m_engine = &gameObject().GetEngine();
            s->Play();
            // A step's callback may have played or stopped this sequence.
            if (generation != m_generation) return;
        }
        if (s->IsPlaying()) {
            // Measured from the planned start, not from the frame that noticed it: a step due at
            // 0.7 and first seen at 0.75 gets 0.05, so late frames do not shift the timeline.
            s->Evaluate(static_cast<float>(elapsed - m_stepStart[i]));
            if (generation != m_generation) return;
        }
        // Asked again because Evaluate may just have finished the step.
        if (s->IsPlaying()) pending = true;
    }
    // The length test keeps the sequence playing through stretches where no step is active;
    // pending covers steps not yet started or still running.
    if (!pending && elapsed + 1e-9 >= m_totalLength) m_playing = false;
}

}  // namespace gecko
