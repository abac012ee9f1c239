/*
 * Moves tweens through time and decides when their callbacks fire and when they die. For a tween
 * run by the manager, Tick checks the link, pause state and delay, Begin captures the start values
 * once, and Drive clamps the time and calls GotoTime. A child of a sequence enters through
 * SequencedGoto instead and skips the delay. In Tweener, GotoTime writes the value, fires OnUpdate
 * and leaves loop and completion accounting to FinishMove. A Complete or Kill(true) made from a
 * callback during a move is only recorded, and Drive carries it out once the move has unwound.
 */
#include "platform/tween/Tween.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Log.h"

namespace gecko {
namespace {

// Frame deltas are floats summed over many frames; a cycle end this close
// counts as reached, so 30 frames of 1/60 s finish a 0.5 s tween.
constexpr double TIME_EPSILON = 1e-5;

// Keeps m_inGoto above zero while a move runs, which tells Complete and Kill(true) to defer. The
// destructor lowers it even when a callback throws.
struct GotoScope {
    explicit GotoScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~GotoScope() { --m_depth; }
    GotoScope(const GotoScope&) = delete;
    GotoScope& operator=(const GotoScope&) = delete;
    int& m_depth;
};

bool IsFiniteNumber(float v) { return std::isfinite(v); }

}  // namespace

Tween::~Tween() = default;

// ---------------------------------------------------------------- settings

Tween& Tween::SetEase(Ease ease) {
    m_ease = ease;
    // EaseValue prefers a custom function, so a leftover one would hide the new ease.
    m_customEase = nullptr;
    return *this;
}

Tween& Tween::SetEase(EaseFunction ease) {
    m_customEase = std::move(ease);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    // Tests m_locked rather than Locked(), so a started tween outside a sequence may still change
    // its loops; the next Drive uses the new full length.
    if (m_locked) {
        Log::Warning("Tween: the loops of a tween inside a started sequence cannot change");
        return *this;
    }
    m_loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    m_loopType = type;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (Locked()) return *this;
    // NaN, infinity and negatives all become no delay; an infinite delay would keep Tick waiting
    // forever.
    m_delay = IsFiniteNumber(seconds) && seconds > 0.f ? seconds : 0.f;
    return *this;
}

Tween& Tween::SetUpdate(bool realTime) {
    m_realTime = realTime;
    return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
    m_snapping = snapping;
    return *this;
}

Tween& Tween::SetLink(std::weak_ptr<const void> token) {
    m_link = std::move(token);
    // An empty weak_ptr also reports expired, so this flag separates "never linked" from "link
    // gone". Linking to an empty token therefore kills the tween at its next update.
    m_hasLink = true;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (!m_started) m_relative = relative;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    m_onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    m_onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
    m_onStepComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    m_onComplete = std::move(callback);
    return *this;
}

// ---------------------------------------------------------------- control

void Tween::Kill(bool complete) {
    if (m_killed) return;
    if (complete && !Infinite() && !m_complete && !m_sequenced) {
        // The jump to the end is already running, so only the kill is noted; Drive performs it
        // afterwards.
        if (m_completing) {
            m_killAfterComplete = true;
            return;
        }
        if (m_inGoto > 0) {
            // Inside one of our own callbacks: finish once it returns.
            m_completeRequested = true;
            m_killAfterComplete = true;
            return;
        }
        Complete();
    }
    MarkKilled();
}

void Tween::Complete() {
    if (m_killed || m_complete || m_completing || Infinite()) return;
    if (m_sequenced) {
        Log::Warning("Tween: a tween inside a sequence completes with its sequence");
        return;
    }
    // The request makes Interrupted() true, so the running move stops after this callback and
    // Drive then jumps to the end.
    if (m_inGoto > 0) {
        m_completeRequested = true;
        return;
    }
    // Callbacks may drop the last other handle to this tween.
    auto self = weak_from_this().lock();
    // This can run outside the manager's update and its handlers, so failures are caught here, and
    // the tween is killed below either way.
    try {
        // A tween completed before its first update still has to read its start values.
        if (!Begin()) return;
        m_delayElapsed = m_delay;
        Drive(FullDuration(), false);
    } catch (const std::exception& e) {
        Log::Error(std::string("Tween: a callback or target failed, the tween is killed: ") + e.what());
    } catch (...) {
        Log::Error("Tween: a callback or target failed, the tween is killed");
    }
    MarkKilled();
}

void Tween::Pause() { m_playing = false; }

void Tween::Play() {
    if (!m_killed) m_playing = true;
}

// ---------------------------------------------------------------- state

bool Tween::IsActive() const {
    // A pending kill already counts as inactive. A completed child of a sequence stays active
    // because its sequence can move it back, which clears m_complete.
    return !m_killed && !m_killAfterComplete && !(m_complete && !m_sequenced);
}

bool Tween::IsPlaying() const { return IsActive() && m_playing; }

bool Tween::IsComplete() const { return m_complete; }

float Tween::Elapsed(bool includeLoops) const {
    if (includeLoops) return static_cast<float>(m_elapsed);
    return static_cast<float>(Split(m_elapsed).pos);
}

float Tween::Duration(bool includeLoops) const {
    return static_cast<float>(includeLoops ? FullDuration() : CycleDuration());
}

// ---------------------------------------------------------------- time helpers

double Tween::FullDuration() const {
    if (Infinite()) return std::numeric_limits<double>::infinity();
    return CycleDuration() * m_loops;
}

Tween::CyclePos Tween::Split(double time) const {
    const double d = CycleDuration();
    if (d <= 0) return {Infinite() ? 0 : m_loops - 1, 0};
    double q = time / d;
    const double r = std::round(q);
    // The gap is measured in seconds: 0.499995 s of a 0.5 s cycle is 0.000005 s short and snaps to
    // the boundary.
    if (std::fabs(q - r) * d < TIME_EPSILON) q = r;
    long long k = static_cast<long long>(std::floor(q));
    if (k < 0) k = 0;
    if (!Infinite() && k >= m_loops) return {m_loops - 1, d};
    return {k, (q - static_cast<double>(k)) * d};
}

// Uses the same snapping as Split so both agree on boundaries, but clamps to the loop count, not
// the last index: 1.5 s with three 0.5 s loops gives 3.
long long Tween::CompletedAt(double time) const {
    const double d = CycleDuration();
    if (d <= 0) return Infinite() ? 0 : m_loops;
    double q = time / d;
    const double r = std::round(q);
    if (std::fabs(q - r) * d < TIME_EPSILON) q = r;
    long long k = static_cast<long long>(std::floor(q));
    if (k < 0) k = 0;
    if (!Infinite() && k > m_loops) k = m_loops;
    return k;
}

float Tween::EaseValue(float x) const {
    if (m_customEase) return m_customEase(x);
    return Eases::Evaluate(m_ease, x);
}

float Tween::CycleFraction(long long cycle, double pos) const {
    const double d = CycleDuration();
    // A zero-length cycle counts as finished, so its end value applies at once.
    float raw = d > 0 ? static_cast<float>(pos / d) : 1.f;
    raw = raw < 0.f ? 0.f : (raw > 1.f ? 1.f : raw);
    // Flipping before easing retraces the same curve: a quarter into an odd cycle evaluates the
    // ease at 0.75. With a zero duration and two yoyo loops this yields 0, the start.
    if (m_loopType == LoopType::Yoyo && (cycle & 1)) raw = 1.f - raw;
    return EaseValue(raw);
}

bool Tween::Fire(std::function<void()>& callback) {
    if (callback) {
        // Run a moved-out copy: the callback may replace itself or kill us.
        auto fn = std::move(callback);
        callback = nullptr;
        fn();
        // A callback installed meanwhile wins over the old one. A killed tween gets nothing back,
        // since its callbacks may already have been released.
        if (!callback && !m_killed) callback = std::move(fn);
    }
    return !Interrupted();
}

// Fires OnStepComplete once per boundary crossed: going from 0.4 s to 1.1 s with 0.5 s cycles
// fires it twice.
void Tween::FinishMove(double time, bool silent) {
    const long long done = CompletedAt(time);
    if (!silent) {
        while (m_completedLoops < done) {
            // Counted before firing, so a completion jump requested by this callback does not
            // repeat the step.
            ++m_completedLoops;
            if (!Fire(m_onStepComplete)) return;
        }
    }
    // Silent and backward moves set the count directly, possibly lowering it.
    m_completedLoops = done;
    const bool complete = !Infinite() && time >= FullDuration();
    if (complete && !m_complete) {
        // Set before firing, so Complete() called from OnComplete returns at once.
        m_complete = true;
        if (!silent) Fire(m_onComplete);
    } else if (!complete) {
        m_complete = false;
    }
}

// ---------------------------------------------------------------- driving

void Tween::Tick(float scaledDelta, float unscaledDelta) {
    if (m_killed) return;
    // Comes before the pause test so that paused tweens with an expired link die too.
    if (LinkExpired()) {
        MarkKilled();  // quietly: the object it animates is gone
        return;
    }
    if (!m_playing) return;
    const float dt = m_realTime ? unscaledDelta : scaledDelta;
    // The negated comparison also rejects NaN.
    if (!(dt > 0.f) || !std::isfinite(dt)) return;  // frozen at time scale 0
    double step = dt;
    if (m_delayElapsed < m_delay) {
        m_delayElapsed += step;
        if (m_delayElapsed < m_delay - TIME_EPSILON) return;
        // Time beyond the delay goes into the first move: a 0.1 s delay reached at 0.125 s leaves
        // 0.025 s.
        step = m_delayElapsed > m_delay ? m_delayElapsed - m_delay : 0.0;
        m_delayElapsed = m_delay;
    }
    if (!Begin()) return;
    Drive(m_elapsed + step, false);
    if (m_complete && !m_killed) MarkKilled();
}

bool Tween::Begin() {
    if (m_started) return !m_killed;
    // Set before Startup and OnStart so that nothing called from them can start the tween again.
    // OnStart runs outside GotoScope, so Complete() called there finishes at once and Begin then
    // returns false.
    m_started = true;
    if (!Startup()) {
        MarkKilled();
        return false;
    }
    Fire(m_onStart);
    return !m_killed;
}

void Tween::Drive(double time, bool silent) {
    if (!Infinite()) {
        const double full = FullDuration();
        // Snaps to the exact full length because FinishMove compares without a tolerance.
        if (time >= full - TIME_EPSILON) time = full;
    }
    if (time < 0) time = 0;
    {
        GotoScope scope(m_inGoto);
        m_moved = true;
        GotoTime(time, silent);
    }
    // Complete() or Kill(true) asked for from inside a callback.
    while (m_completeRequested && !m_killed) {
        // Must be cleared before the jump, or Fire would report an interruption and cut the jump
        // short.
        m_completeRequested = false;
        m_completing = true;
        GotoScope scope(m_inGoto);
        GotoTime(FullDuration(), false);
        m_completing = false;
    }
    m_completeRequested = false;
    if (m_killAfterComplete && !m_killed) MarkKilled();
}

bool Tween::SequencedGoto(double time, bool silent) {
    if (m_killed) return false;
    if (LinkExpired()) {
        MarkKilled();
        return false;
    }
    const double full = FullDuration();
    if (time >= full - TIME_EPSILON) time = full;
    if (time < 0) time = 0;
    if (!m_started) {
        if (!Begin()) return false;
    } else if (m_moved && time == m_elapsed) {
        return true;
    }
    GotoScope scope(m_inGoto);
    m_moved = true;
    GotoTime(time, silent);
    return !m_killed;
}

// Only flags the tween. Its callbacks may still be on the stack, so TweenManager::Compact releases
// them later.
void Tween::MarkKilled() {
    if (m_killed) return;
    m_killed = true;
    m_playing = false;
    m_completeRequested = false;
    OnKilled();
}

void Tween::ReleaseTargets() {
    m_onStart = nullptr;
    m_onUpdate = nullptr;
    m_onStepComplete = nullptr;
    m_onComplete = nullptr;
    m_customEase = nullptr;
}

// ---------------------------------------------------------------- Tweener

Tweener::Tweener(float duration) {
    // NaN, infinite and non-positive durations become 0, which finishes a finite tween on its
    // first move.
    m_duration = std::isfinite(duration) && duration > 0.f ? duration : 0.f;
}

void Tweener::GotoTime(double time, bool silent) {
    // Stored first so that callbacks read the new Elapsed(); the value is written before OnUpdate
    // for the same reason.
    m_elapsed = time;
    const CyclePos at = Split(time);
    Apply(at.cycle, at.pos);
    // The setter itself may have killed the tween.
    if (m_killed) return;
    if (!silent && !Fire(m_onUpdate)) return;
    FinishMove(time, silent);
}

}  // namespace gecko
