#pragma once

#include <functional>
#include <vector>

#include "platform/tween/Tween.h"

namespace gecko {

// A timeline of tweens, intervals and callbacks, played as one tween (with
// its own delay, loops and ease; the ease defaults to linear and bends the
// whole timeline). Added tweens are taken over by the sequence: they must not
// have started yet, their delay shifts their place on the timeline, they
// start (read their start values) when the timeline reaches them, and an
// infinite loop count inside a sequence plays once. Build it before it
// starts: once it plays it can no longer change.
//
// Yoyo loops play the timeline backwards, callbacks included; restart loops
// put every tween back to its start before the next cycle.
class Sequence final : public Tween {
public:
    // Create through Tweens::NewSequence, which registers it with the manager.
    Sequence();

    bool IsSequence() const override { return true; }

    // At the end of the timeline.
    Sequence& Append(TweenHandle tween);
    // At the start of the last item added (tween, interval or callback).
    Sequence& Join(TweenHandle tween);
    // At a given time from the start of the timeline.
    Sequence& Insert(float at, TweenHandle tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float at, std::function<void()> callback);

    int ChildCount() const;

protected:
    double CycleDuration() const override;
    bool Startup() override;
    void GotoTime(double time, bool silent) override;
    void OnKilled() override;
    void ReleaseTargets() override;

private:
    enum class OpKind { Append, Join, Insert, Interval, Callback, InsertCallback };
    struct Op {
        OpKind kind;
        TweenHandle tween;
        std::function<void()> callback;
        double value = 0;  // insertion time or interval
    };
    struct Entry {
        double start = 0;
        double length = 0;
        size_t op = 0;
    };

    bool Accept(const TweenHandle& tween);
    bool CanChange();
    std::vector<Entry> Layout(double& duration) const;
    void Lock();
    double TimelineAt(long long cycle, double pos) const;
    void MoveTimeline(double to, bool silent);

    std::vector<Op> m_ops;
    std::vector<Entry> m_entries;  // sorted by start once laid out
    double m_duration = 0;
    double m_timeline = 0;         // position on the timeline
    bool m_fresh = true;           // items at the current position have not fired yet
    bool m_laidOut = false;
};

}  // namespace gecko
