#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace gecko {

// One-shot (or looped) callbacks after a duration of game or real time.
class TimerScheduler {
public:
    struct Options {
        bool realTime = false;             // count unscaled time
        bool looped = false;
        bool cancelOnSceneChange = true;
        std::weak_ptr<const void> owner;   // optional: the timer ends quietly with its owner
        bool hasOwner = false;
    };

    // Returns an id for Cancel. Timers registered during a pass are first checked in the next.
    long long Register(float seconds, std::function<void()> callback, Options options);
    long long Register(float seconds, std::function<void()> callback) { return Register(seconds, std::move(callback), Options{}); }
    void Cancel(long long id);
    bool IsPending(long long id) const;
    void CancelAll();
    void OnSceneChange();
    // The engine sets the frame's clock before anything runs in the frame.
    void SetNow(double gameTime, double realTime) { m_nowGame = gameTime; m_nowReal = realTime; }
    // Fire due timers; called once per frame.
    void Tick(double gameTime, double realTime);
    int Count() const { return static_cast<int>(m_timers.size()); }

private:
    struct Timer {
        long long id;
        float duration;
        double start;
        std::function<void()> callback;
        Options options;
        bool cancelled = false;
    };
    std::vector<Timer> m_timers;
    long long m_nextId = 1;
    double m_nowGame = 0, m_nowReal = 0;
};

}  // namespace gecko
