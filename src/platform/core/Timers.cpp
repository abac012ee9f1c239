/*
 * Runs callbacks after a delay on the game or the real clock. Register stamps a timer with the
 * times last given to SetNow, so that call must come first in a frame. Cancelling only marks an
 * entry; Tick fires what is due and then erases the marked ones.
 */
#include "platform/core/Timers.h"

#include <algorithm>

namespace gecko {

long long TimerScheduler::Register(float seconds, std::function<void()> callback, Options options) {
    Timer t;
    t.id = m_nextId++;
    t.duration = seconds;
    t.start = options.realTime ? m_nowReal : m_nowGame;
    t.callback = std::move(callback);
    t.options = std::move(options);
    m_timers.push_back(std::move(t));
    return m_timers.back().id;
}

void TimerScheduler::Cancel(long long id) {
    for (auto& t : m_timers)
        if (t.id == id) t.cancelled = true;
}

bool TimerScheduler::IsPending(long long id) const {
    return std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.id == id && !t.cancelled; });
}

void TimerScheduler::CancelAll() {
    for (auto& t : m_timers) t.cancelled = true;
}

void TimerScheduler::OnSceneChange() {
    for (auto& t : m_timers)
        if (t.options.cancelOnSceneChange) t.cancelled = true;
}

void TimerScheduler::Tick(double gameTime, double realTime) {
    // Callbacks can append and so reallocate the vector, hence the fixed count and the indexing
    // instead of references.
    size_t n = m_timers.size();
    for (size_t i = 0; i < n; ++i) {
        if (m_timers[i].cancelled) continue;
        if (m_timers[i].options.hasOwner && m_timers[i].options.owner.expired()) {
            m_timers[i].cancelled = true;
            continue;
        }
        double now = m_timers[i].options.realTime ? realTime : gameTime;
        // The slack absorbs rounding in the subtraction, so a timer is not held back a frame.
        if (now - m_timers[i].start + 1e-9 < m_timers[i].duration) continue;
        // The callback may register or cancel timers: copy what we need first.
        auto cb = m_timers[i].callback;
        if (m_timers[i].options.looped) {
            // Counts from now, not from the due time: a 1 s loop firing at 1.3 is next due at 2.3,
            // and a long frame fires it once.
            m_timers[i].start = now;
        } else {
            m_timers[i].cancelled = true;
        }
        if (cb) cb();
    }
    std::erase_if(m_timers, [](const Timer& t) { return t.cancelled; });
}

}  // namespace gecko
