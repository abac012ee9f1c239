/*
 * Records tweens, intervals and callbacks as operations, then plays them along one timeline.
 * Building calls append to the operation list; Lock freezes it and turns it into entries sorted by
 * start. GotoTime splits a move into cycles, TimelineAt turns each cycle position into a timeline
 * position, and MoveTimeline moves the children and fires the callbacks passed on the way. User
 * callbacks may kill the sequence, so m_killed is tested again after each step that can run them.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace gecko {
namespace {

// A frame that spans more cycles than this jumps over the middle ones.
constexpr long long MAX_CYCLES_PER_MOVE = 1000;

double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Negative, infinite and NaN times become 0, so Insert(-1, tween) places the tween at the start.
double NonNegative(float v) { return std::isfinite(v) && v > 0.f ? static_cast<double>(v) : 0.0; }

}  // namespace

Sequence::Sequence() { m_ease = Ease::Linear; }

// ---------------------------------------------------------------- building

bool Sequence::CanChange() {
    if (m_killed) {
        Log::Error("Sequence: cannot add to a sequence that has been killed");
        return false;
    }
    if (Locked()) {
        Log::Error("Sequence: cannot add to a sequence that has started");
        return false;
    }
    return true;
}

// Refusals come before the first change to the tween, so a rejected one keeps its loops and parent
// and can still be used elsewhere.
bool Sequence::Accept(const TweenHandle& tween) {
    if (!CanChange()) return false;
    if (!tween) {
        Log::Error("Sequence: cannot add an empty tween");
        return false;
    }
    if (tween->m_killed || tween->m_started || tween->m_sequenced) {
        Log::Error("Sequence: cannot add a tween that has started, been killed or joined a sequence");
        return false;
    }
    // No sequence may end up inside itself.
    for (std::shared_ptr<Tween> p = weak_from_this().lock(); p; p = p->m_parent.lock()) {
        // Walks from this sequence up through its parents. If A holds B, B.Append(A) visits B,
        // then A, and is refused; the m_sequenced test misses this because A itself has no parent.
        if (p.get() == tween.get()) {
            Log::Error("Sequence: cannot add a sequence to itself");
            return false;
        }
    }
    if (tween->Infinite()) {
        Log::Warning("Sequence: infinite loops inside a sequence play once");
        tween->m_loops = 1;
    }
    // From here on a second Accept refuses this tween. The parent link is weak, so a child does
    // not keep its sequence alive.
    tween->m_sequenced = true;
    tween->m_parent = weak_from_this();
    return true;
}

// A refused tween is dropped with a log line and the call chain continues. Start times are not
// worked out here but in Layout.
Sequence& Sequence::Append(TweenHandle tween) {
    if (Accept(tween)) m_ops.push_back({OpKind::Append, std::move(tween), nullptr, 0});
    return *this;
}

Sequence& Sequence::Join(TweenHandle tween) {
    if (Accept(tween)) m_ops.push_back({OpKind::Join, std::move(tween), nullptr, 0});
    return *this;
}

Sequence& Sequence::Insert(float at, TweenHandle tween) {
    if (Accept(tween)) m_ops.push_back({OpKind::Insert, std::move(tween), nullptr, NonNegative(at)});
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (CanChange()) m_ops.push_back({OpKind::Interval, nullptr, nullptr, NonNegative(seconds)});
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (CanChange()) m_ops.push_back({OpKind::Callback, nullptr, std::move(callback), 0});
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    if (CanChange()) m_ops.push_back({OpKind::InsertCallback, nullptr, std::move(callback), NonNegative(at)});
    return *this;
}

int Sequence::ChildCount() const {
    int n = 0;
    for (const Op& op : m_ops)
        if (op.tween) ++n;
    return n;
}

// ---------------------------------------------------------------- layout

std::vector<Sequence::Entry> Sequence::Layout(double& duration) const {
    // Walks the operations in call order with two cursors: the end so far and the start of the
    // last item. Append 2 s, Join 3 s, AppendInterval 1 s, Append 1 s gives starts 0, 0 and 4 and
    // a duration of 5.
    std::vector<Entry> out;
    double end = 0, lastInsert = 0;
    for (size_t i = 0; i < m_ops.size(); ++i) {
        const Op& op = m_ops[i];
        double start = 0, length = 0;
        switch (op.kind) {
        case OpKind::Append: start = end; break;
        case OpKind::Join: start = lastInsert; break;
        case OpKind::Insert: start = op.value; break;
        case OpKind::Interval:
            // The gap counts as the last item, so a Join after it starts together with the gap,
            // not behind it.
            lastInsert = end;
            end += op.value;
            continue;
        case OpKind::Callback: start = end; break;
        case OpKind::InsertCallback: start = op.value; break;
        }
        if (op.tween) {
            // Added before lastInsert is stored, so a later Join lines up with the delayed start.
            start += op.tween->m_delay;
            length = op.tween->Infinite() ? op.tween->CycleDuration() : op.tween->FullDuration();
        }
        lastInsert = start;
        // The maximum keeps an item inserted early from shortening the timeline. A callback has no
        // length, yet one inserted at 5 s on a 3 s timeline extends it to 5 s.
        end = std::max(end, start + length);
        out.push_back({start, length, i});
    }
    // The stable sort keeps items with equal starts in the order they were added. MoveTimeline
    // relies on the sorting to stop early.
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.start < b.start; });
    duration = end;
    return out;
}

// Runs once, whether called by Startup or by a parent's Lock. Children are locked before Layout
// measures them, so nested durations are final by then.
void Sequence::Lock() {
    if (m_laidOut) return;
    m_laidOut = true;
    for (Op& op : m_ops) {
        if (!op.tween) continue;
        if (op.tween->Infinite()) op.tween->m_loops = 1;
        op.tween->m_locked = true;
        if (op.tween->IsSequence()) static_cast<Sequence&>(*op.tween).Lock();
    }
    m_entries = Layout(m_duration);
}

double Sequence::CycleDuration() const {
    if (m_laidOut) return m_duration;
    // Until locked, the operations may still change, so the duration is laid out anew on each
    // call.
    double d = 0;
    Layout(d);
    return d;
}

bool Sequence::Startup() {
    Lock();
    m_timeline = 0;
    m_fresh = true;
    return true;
}

// ---------------------------------------------------------------- playing

double Sequence::TimelineAt(long long cycle, double pos) const {
    const double d = m_duration;
    if (d <= 0) return 0;
    // Linear timelines stay in double and skip the eased fraction. With d = 4, odd yoyo cycles at
    // pos 1 map to 3.
    if (m_ease == Ease::Linear && !m_customEase) {
        const bool back = m_loopType == LoopType::Yoyo && (cycle & 1);
        return Clamp(back ? d - pos : pos, 0, d);
    }
    return Clamp(static_cast<double>(CycleFraction(cycle, pos)) * d, 0, d);
}

// Going forward, a callback fires when its start lies after the old position and up to the new
// one; m_fresh also admits one exactly at the old position. Silent moves place tweens without
// firing callbacks and leave m_fresh as it was.
void Sequence::MoveTimeline(double to, bool silent) {
    const double from = m_timeline;
    const bool inclusive = m_fresh;
    m_timeline = to;
    if (!silent) m_fresh = false;

    if (to >= from) {
        for (const Entry& e : m_entries) {
            if (e.start > to) break;
            Op& op = m_ops[e.op];
            if (op.tween) {
                // Tweens already passed are clamped to their full length, so a long step still
                // brings them to their end.
                op.tween->SequencedGoto(Clamp(to - e.start, 0, e.length), silent);
            } else if (!silent && (e.start > from || (inclusive && e.start == from))) {
                Fire(op.callback);
            }
            if (m_killed) return;
        }
    } else {
        // Reverse order moves the earliest tween last. A callback at the old position is left out,
        // so one at the turning point of a yoyo does not fire twice.
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            const Entry& e = *it;
            Op& op = m_ops[e.op];
            if (op.tween) {
                // Tweens the timeline never reached keep their untouched state.
                if (op.tween->m_started) op.tween->SequencedGoto(Clamp(to - e.start, 0, e.length), silent);
            } else if (!silent && e.start >= to && e.start < from) {
                Fire(op.callback);
            }
            if (m_killed) return;
        }
    }
}

void Sequence::GotoTime(double time, bool silent) {
    const double previous = m_elapsed;
    m_elapsed = time;
    const double d = m_duration;

    if (d <= 0) {
        // Everything sits at time zero: it all plays at the first move.
        MoveTimeline(0, silent);
        if (m_killed) return;
    } else if (time >= previous) {
        // With d = 2 and restart loops, a move from 1.5 to 4.5 finishes cycle 0, plays cycle 1 in
        // full and stops 0.5 into cycle 2.
        const CyclePos a = Split(previous), b = Split(time);
        long long k = a.cycle;
        long long crossed = 0;
        for (;;) {
            const bool last = k == b.cycle;
            MoveTimeline(TimelineAt(k, last ? b.pos : d), silent);
            if (m_killed) return;
            if (last) break;
            // Cycle k is over.
            if (!silent && m_completedLoops < k + 1) {
                m_completedLoops = k + 1;
                Fire(m_onStepComplete);
                if (m_killed) return;
            }
            ++k;
            if (m_loopType != LoopType::Yoyo) {
                // The silent rewind puts tweens back without firing callbacks, and m_fresh then
                // lets those at time zero fire again. Yoyo needs no rewind, as its next cycle
                // begins where this one ended.
                MoveTimeline(0, true);
                m_fresh = true;
            }
            // Bounds the work of one huge step: a move across 5000 cycles plays 1001, then jumps
            // to the last. Skipped cycles count as completed but fire nothing.
            if (++crossed > MAX_CYCLES_PER_MOVE && k < b.cycle) {
                k = b.cycle;
                m_completedLoops = k;
            }
        }
    } else {
        // Only a parent playing backwards moves a sequence back in time.
        const CyclePos a = Split(previous), b = Split(time);
        long long k = a.cycle;
        long long crossed = 0;
        for (;;) {
            const bool last = k == b.cycle;
            MoveTimeline(TimelineAt(k, last ? b.pos : 0), silent);
            if (m_killed) return;
            if (last) break;
            --k;
            // The earlier cycle is entered from its end, so the timeline is first placed there
            // silently.
            if (m_loopType != LoopType::Yoyo) MoveTimeline(TimelineAt(k, d), true);
            if (++crossed > MAX_CYCLES_PER_MOVE && k > b.cycle) k = b.cycle;
        }
    }
    if (!silent) {
        Fire(m_onUpdate);
        if (m_killed) return;
    }
    FinishMove(time, silent);
}

void Sequence::OnKilled() {
    for (Op& op : m_ops)
        if (op.tween) op.tween->MarkKilled();
}

void Sequence::ReleaseTargets() {
    Tween::ReleaseTargets();
    // Operations are emptied but not removed, so the indices held in m_entries stay valid.
    for (Op& op : m_ops) {
        op.callback = nullptr;
        if (op.tween) op.tween->ReleaseTargets();
    }
}

}  // namespace gecko
