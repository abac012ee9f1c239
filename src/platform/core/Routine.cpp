/*
 * Runs coroutines across frames by parking each one with a record of what it waits for. Start runs
 * a routine up to its first wait and keeps it if it has not finished; Tick later resumes those
 * whose wait is over. Stopping only sets a flag, and Tick destroys the flagged frames. Each
 * routine shares a done flag with its handles and with a parent awaiting it, and that flag
 * outlives the coroutine frame.
 */
#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace gecko {
namespace {
// The routine being resumed, so a child routine can inherit its owner.
thread_local Behaviour* t_currentOwner = nullptr;
}  // namespace

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrows to learn the type. The exception ends here, so the routine goes on to its final
        // suspend, is marked done, and a waiting parent continues.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        m_handle = o.m_handle;
        o.m_handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

void Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    auto child = m_handle;
    RoutineWait w;
    w.kind = RoutineWait::Kind::Child;
    // Shares the flag before Start, because the child may finish at once and its frame, promise
    // included, is then destroyed.
    w.childDone = child.promise().done;
    w.frame = Time::FrameCount();
    parent.promise().wait = w;
    // Release hands the frame to the scheduler; otherwise this Routine's destructor would destroy
    // it a second time.
    Engine::Current().Routines().Start(t_currentOwner, Routine(Release()));
}

void detail::WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineWait w = wait;
    w.frame = Time::FrameCount();
    // Until now w.until held a duration. WaitForSeconds(0.5f) begun at game time 10 becomes 10.5.
    if (w.kind == RoutineWait::Kind::GameSeconds) w.until += Time::TimeAsDouble();
    if (w.kind == RoutineWait::Kind::RealSeconds) w.until += Time::UnscaledTimeAsDouble();
    h.promise().wait = std::move(w);
}

detail::WaitAwaiter NextFrame() { return {RoutineWait{RoutineWait::Kind::NextFrame, 0, 0, {}, {}}}; }
detail::WaitAwaiter WaitForSeconds(float t) { return {RoutineWait{RoutineWait::Kind::GameSeconds, t, 0, {}, {}}}; }
detail::WaitAwaiter WaitForSecondsRealtime(float t) {
    return {RoutineWait{RoutineWait::Kind::RealSeconds, t, 0, {}, {}}};
}
detail::WaitAwaiter WaitUntil(std::function<bool()> c) {
    return {RoutineWait{RoutineWait::Kind::Until, 0, 0, std::move(c), {}}};
}
detail::WaitAwaiter WaitWhile(std::function<bool()> c) {
    return {RoutineWait{RoutineWait::Kind::Until, 0, 0, [c = std::move(c)] { return !c(); }, {}}};
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
    for (auto& e : m_entries) Destroy(e);
    m_entries.clear();
    m_perObject.clear();
}

void RoutineScheduler::Forget(const Entry& e) {
    if (!e.ownerObject) return;
    auto it = m_perObject.find(e.ownerObject);
    // Dropping the entry at zero keeps the contains checks in the StopAll methods a true test for
    // live routines.
    if (it != m_perObject.end() && --it->second <= 0) m_perObject.erase(it);
}

void RoutineScheduler::Destroy(Entry& e) {
    if (e.handle) {
        *e.handle.promise().done = true;
        e.handle.destroy();
        e.handle = {};
    }
}

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    auto h = routine.Release();
    if (!h) return {};
    Entry e;
    e.handle = h;
    e.owner = Ref<Behaviour>(owner);
    e.ownerObject = owner ? static_cast<const void*>(&owner->gameObject()) : nullptr;
    e.id = m_nextId++;
    // Made before Resume, which may destroy the frame and the promise with it.
    RoutineHandle handle(h.promise().done, e.id);
    Resume(e);  // runs at once up to its first wait
    if (e.handle) {
        // Counted only if the entry is kept, to match the single Forget when Tick removes it.
        if (e.ownerObject) ++m_perObject[e.ownerObject];
        m_entries.push_back(e);
    }
    return handle;
}

void RoutineScheduler::Resume(Entry& e) {
    // Saved and restored because a routine can start another while it runs, which nests these
    // calls.
    Behaviour* prev = t_currentOwner;
    t_currentOwner = e.owner.Get();
    e.handle.resume();
    t_currentOwner = prev;
    if (e.handle.done()) Destroy(e);
}

void RoutineScheduler::Stop(const RoutineHandle& h) {
    // Only flagged, since the caller may be the very routine being stopped, and a running
    // coroutine must not be destroyed. An empty handle has id 0 and matches nothing, as ids start
    // at 1.
    for (auto& e : m_entries)
        if (e.id == h.Id()) e.stopped = true;
}

void RoutineScheduler::StopAllOf(const Behaviour* owner) {
    if (!owner || !m_perObject.contains(&owner->gameObject())) return;
    // Raw still matches an owner whose life token has expired, where Get would return null.
    for (auto& e : m_entries)
        if (e.owner.Raw() == owner) e.stopped = true;
}

void RoutineScheduler::StopAllOnObject(const void* gameObject) {
    if (!gameObject || !m_perObject.contains(gameObject)) return;
    for (auto& e : m_entries)
        if (e.ownerObject && e.ownerObject == gameObject) e.stopped = true;
}

bool RoutineScheduler::Ready(const RoutineWait& w) const {
    long long frame = Time::FrameCount();
    switch (w.kind) {
        case RoutineWait::Kind::None: return true;
        // A wait begun in frame 12 ends in frame 13 at the earliest. The timed waits share this
        // check, so zero seconds still waits a frame.
        case RoutineWait::Kind::NextFrame: return frame > w.frame;
        case RoutineWait::Kind::GameSeconds: return frame > w.frame && Time::TimeAsDouble() >= w.until;
        case RoutineWait::Kind::RealSeconds: return frame > w.frame && Time::UnscaledTimeAsDouble() >= w.until;
        case RoutineWait::Kind::Until: return frame > w.frame && (!w.predicate || w.predicate());
        case RoutineWait::Kind::Child: return !w.childDone || *w.childDone;
    }
    return true;
}

void RoutineScheduler::Tick() {
    // Routines started during this pass run at once and wait for the next pass.
    size_t n = m_entries.size();
    for (size_t i = 0; i < n; ++i) {
        // Works on a copy, because the resumed routine may start others and make m_entries
        // reallocate. Only the handle is written back, so a stopped flag set on the stored entry
        // meanwhile survives.
        Entry e = m_entries[i];
        if (!e.handle) continue;
        // Routines started without an owner have a null ownerObject and are not ended here.
        bool ownerGone = e.ownerObject && !e.owner;
        if (e.stopped || ownerGone) {
            Destroy(m_entries[i]);
            continue;
        }
        if (!Ready(e.handle.promise().wait)) continue;
        Resume(e);
        m_entries[i].handle = e.handle;
    }
    // Catches routines flagged during this pass, including one that stopped itself, now that none
    // of them is running.
    for (auto& e : m_entries)
        if (e.stopped) Destroy(e);
    std::erase_if(m_entries, [this](const Entry& e) {
        if (e.handle) return false;
        Forget(e);
        return true;
    });
}

}  // namespace gecko
