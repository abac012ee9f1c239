#pragma once

#include <functional>
#include <memory>

#include "platform/tween/Ease.h"

namespace gecko {

enum class LoopType {
    Restart,      // each cycle starts again from the start value
    Yoyo,         // every other cycle retraces the forward curve backwards
    Incremental,  // each cycle continues from where the previous one ended
};

class Sequence;
class TweenManager;

// A running animation, held through a shared handle (TweenHandle). Create
// tweens with the Tweens factories; the manager keeps them alive until they
// complete or are killed, so a handle is only needed to control one.
//
// Life of a tween: it starts lazily at its first update (after its delay),
// reads its start value then and fires OnStart once, and advances by the
// whole frame delta of that same update. Tweens created during an update pass
// start in the next pass. A finished tween fires OnComplete and is killed;
// with infinite loops it never completes. Killing leaves the target where it
// is and fires nothing. A tween linked to a liveness token is killed quietly
// at its next update once the token has expired.
//
// Settings are read when the tween starts; delay, relative mode and the
// start value have no effect once it has started.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // --- settings (chainable)
    Tween& SetEase(Ease ease);
    Tween& SetEase(EaseFunction ease);
    // loops: -1 (or any negative) is infinite, 0 counts as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    // true: counts unscaled time, so it runs while the game is paused. At time
    // scale 0 an ordinary tween neither starts nor moves.
    Tween& SetUpdate(bool realTime);
    // Round each output value to a whole unit (halves to even).
    Tween& SetSnapping(bool snapping = true);
    Tween& SetLink(std::weak_ptr<const void> token);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);  // at the end of every cycle
    Tween& OnComplete(std::function<void()> callback);

    // --- control
    // Stops the tween where it is; with complete = true it first jumps to the
    // end and fires its completion (an endless tween is only stopped).
    void Kill(bool complete = false);
    // Jumps to the end of the last cycle, fires OnComplete and ends the tween.
    // No effect with infinite loops.
    void Complete();
    void Pause();
    void Play();

    // --- state
    bool IsActive() const;    // not killed and not finished
    bool IsPlaying() const;   // active and not paused
    bool IsComplete() const;
    bool IsStarted() const { return m_started; }
    bool IsSequenced() const { return m_sequenced; }
    virtual bool IsSequence() const { return false; }
    // Seconds played after the delay; with includeLoops false, within the current cycle.
    float Elapsed(bool includeLoops = true) const;
    // One cycle, or all cycles with includeLoops (infinity for infinite loops); delay excluded.
    float Duration(bool includeLoops = true) const;
    int Loops() const { return m_loops; }
    int CompletedLoops() const { return static_cast<int>(m_completedLoops); }
    LoopType GetLoopType() const { return m_loopType; }
    Ease GetEase() const { return m_ease; }
    float Delay() const { return m_delay; }
    bool IsRealTime() const { return m_realTime; }
    bool IsSnapping() const { return m_snapping; }
    bool IsRelative() const { return m_relative; }

protected:
    Tween() = default;

    // Length of one cycle in seconds.
    virtual double CycleDuration() const = 0;
    // Reads the start values; false when the tween cannot run (it is then killed).
    virtual bool Startup() = 0;
    // Puts the tween at a time (after its delay, clamped to its full length).
    // silent: set values only, fire no callbacks.
    virtual void GotoTime(double time, bool silent) = 0;
    // Kill children too.
    virtual void OnKilled() {}
    // Drops getters, setters and callbacks of a dead tween (breaks handle cycles).
    virtual void ReleaseTargets();

    struct CyclePos {
        long long cycle = 0;  // index of the cycle
        double pos = 0;       // seconds into it
    };
    CyclePos Split(double time) const;
    double FullDuration() const;  // +infinity for infinite loops
    bool Infinite() const { return m_loops < 0; }
    long long CompletedAt(double time) const;
    // Eased fraction of a cycle; yoyo cycles with an odd index run backwards.
    float CycleFraction(long long cycle, double pos) const;
    float EaseValue(float x) const;
    // Runs a callback; false if the tween was interrupted by it.
    bool Fire(std::function<void()>& callback);
    bool Interrupted() const { return m_killed || m_completeRequested; }
    bool Locked() const { return m_started || m_locked; }
    // Fires the step and completion callbacks owed after moving to `time`.
    void FinishMove(double time, bool silent);

    Ease m_ease = Ease::OutQuad;
    EaseFunction m_customEase;
    int m_loops = 1;
    LoopType m_loopType = LoopType::Restart;
    float m_delay = 0.f;
    bool m_realTime = false;
    bool m_snapping = false;
    bool m_relative = false;
    bool m_hasLink = false;
    std::weak_ptr<const void> m_link;
    std::function<void()> m_onStart, m_onUpdate, m_onStepComplete, m_onComplete;

    double m_elapsed = 0;       // seconds after the delay, all cycles
    double m_delayElapsed = 0;
    long long m_completedLoops = 0;
    bool m_started = false;
    bool m_moved = false;       // has been put at a time at least once
    bool m_complete = false;
    bool m_killed = false;
    bool m_playing = true;
    bool m_sequenced = false;   // driven by a sequence, not by the manager
    std::weak_ptr<Tween> m_parent;
    bool m_locked = false;      // laid out inside a started sequence
    bool m_completeRequested = false;
    bool m_completing = false;  // running the jump to the end asked for by Complete()
    bool m_killAfterComplete = false;
    int m_inGoto = 0;

private:
    friend class TweenManager;
    friend class Sequence;

    void Tick(float scaledDelta, float unscaledDelta);
    bool Begin();  // startup + OnStart, once
    void Drive(double time, bool silent);
    void MarkKilled();
    bool LinkExpired() const { return m_hasLink && m_link.expired(); }
    // Moves a child of a sequence to a local time; false when it is dead.
    bool SequencedGoto(double time, bool silent);
};

using TweenHandle = std::shared_ptr<Tween>;

// A tween of one value between a start and an end, over cycles of a fixed duration.
class Tweener : public Tween {
protected:
    explicit Tweener(float duration);
    double CycleDuration() const override { return m_duration; }
    void GotoTime(double time, bool silent) override;
    // Writes the value for a cycle and a position in it.
    virtual void Apply(long long cycle, double pos) = 0;

    float m_duration = 0.f;
};

}  // namespace gecko
