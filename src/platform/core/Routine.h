#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"

namespace gecko {

// Waits across frames, written as C++ coroutines:
//   Routine Blink() { co_await WaitForSeconds(0.5f); ... co_await NextFrame(); }
// Started through Engine::Routines().Start(owner, ...); a routine ends with its
// owner (destroyed or deactivated). Write routines as member functions: a
// temporary coroutine lambda dies before its routine does.
struct RoutineWait {
    enum class Kind { None, NextFrame, GameSeconds, RealSeconds, Until, Child };
    Kind kind = Kind::None;
    double until = 0.0;            // absolute game or real time
    long long frame = 0;           // frame at which the wait began
    std::function<bool()> predicate;
    std::shared_ptr<bool> childDone;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::shared_ptr<bool> done = std::make_shared<bool>(false);
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            *done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // co_await on a routine runs it as a child with the same owner and waits for it.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

    std::coroutine_handle<promise_type> Release() {
        auto h = m_handle;
        m_handle = {};
        return h;
    }

private:
    std::coroutine_handle<promise_type> m_handle;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes after the next frame's per-frame updates.
detail::WaitAwaiter NextFrame();
// Resumes on the first frame after t seconds of scaled (game) time; never at time scale 0.
detail::WaitAwaiter WaitForSeconds(float t);
// Counts unscaled time.
detail::WaitAwaiter WaitForSecondsRealtime(float t);
// Checked once per frame after the per-frame updates.
detail::WaitAwaiter WaitUntil(std::function<bool()> condition);
detail::WaitAwaiter WaitWhile(std::function<bool()> condition);

// Handle to a running routine; stop it or ask whether it is still running.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<bool> done, long long id) : m_done(std::move(done)), m_id(id) {}
    bool IsRunning() const { return m_done && !*m_done; }
    long long Id() const { return m_id; }
    explicit operator bool() const { return m_done != nullptr; }

private:
    std::shared_ptr<bool> m_done;
    long long m_id = 0;
};

class Behaviour;

// The engine's routine runner (one per Engine).
class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle Start(Behaviour* owner, Routine routine);
    void Stop(const RoutineHandle& h);
    void StopAllOf(const Behaviour* owner);
    void StopAllOnObject(const void* gameObject);
    // Resume every routine whose wait is over; called once per frame after the updates.
    void Tick();
    void Clear();
    int Count() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry {
        std::coroutine_handle<Routine::promise_type> handle;
        Ref<Behaviour> owner;
        const void* ownerObject = nullptr;
        long long id = 0;
        bool stopped = false;
    };
    void Resume(Entry& e);
    bool Ready(const RoutineWait& w) const;
    void Destroy(Entry& e);
    void Forget(const Entry& e);
    std::vector<Entry> m_entries;
    // Live routines per owning object: switching off thousands of nodes must not scan every
    // routine once per node.
    std::unordered_map<const void*, int> m_perObject;
    long long m_nextId = 1;
    bool m_ticking = false;
};

}  // namespace gecko
