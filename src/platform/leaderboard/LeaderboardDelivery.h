#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"

namespace gecko {

// Hands a request's answer to the main thread through the engine's queue, and counts the
// answers still on their way. Answers arriving after the service is gone are dropped.
class LeaderboardDelivery {
public:
    explicit LeaderboardDelivery(Engine& engine) : m_engine(engine), m_state(std::make_shared<State>()) {}

    // Call on the main thread when a request is sent.
    void Sent() { ++m_state->pending; }
    // Any thread: runs fn at the start of the next frame.
    void Deliver(std::function<void()> fn) {
        std::weak_ptr<State> weak = m_state;
        m_engine.Post([weak, fn = std::move(fn)] {
            std::shared_ptr<State> s = weak.lock();
            if (!s) return;
            --s->pending;
            fn();
        });
    }
    int Pending() const { return m_state->pending.load(); }

private:
    struct State {
        std::atomic<int> pending{0};
    };
    Engine& m_engine;
    std::shared_ptr<State> m_state;
};

// 32 hex digits from the system's entropy (ids, never the game's seeded random).
std::string RandomHexId(int digits = 32);

}  // namespace gecko
