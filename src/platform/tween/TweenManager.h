#pragma once

#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

namespace gecko {

// Runs every tween once per frame. Each engine owns one (Engine::Tweens) and
// calls Update after the per-frame updates, routines and timers. Tweens made during an Update pass (for
// instance in a completion callback) wait for the next pass; callbacks may
// create, kill or complete any tween, this one included. Main thread only.
//
// Tweens outlive scene loads; one whose getter or setter reaches into a scene
// object must be linked to that object (SetLink, or the Transform makers).
class TweenManager {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // scaledDelta drives ordinary tweens, unscaledDelta real-time ones.
    void Update(float scaledDelta, float unscaledDelta);

    // Registers a new tween; the Tweens factories call this.
    void Add(TweenHandle tween);

    // Kills every tween (completing them first when asked).
    void KillAll(bool complete = false);
    // Kills the tweens linked to this token; returns how many.
    int KillLinked(const std::weak_ptr<const void>& token, bool complete = false);

    // Tweens not yet finished or killed, sequences counting as one.
    int ActiveCount() const;

    // Pre-sizes the lists; never limits how many tweens run.
    void SetCapacity(int tweeners, int sequences);
    size_t Capacity() const { return m_tweens.capacity(); }

    bool IsUpdating() const { return m_updating; }

private:
    void Compact();

    std::vector<TweenHandle> m_tweens;   // updated this pass
    std::vector<TweenHandle> m_pending;  // made since the last pass began
    bool m_updating = false;
};

}  // namespace gecko
