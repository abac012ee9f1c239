/*
 * Flies copies of a template along curved paths and reuses them. Emit takes each copy from the
 * pool, or clones the template when the pool is empty, and records a flight for it. Update moves
 * the flights, and on landing switches the copy off, pools it and runs the callbacks. Flights of
 * one burst share one record with its settings and landed count, so several bursts can be in the
 * air together.
 */
#include "platform/render/scene/ParticleBurst.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace gecko {

int ParticleBurst::PooledCount() const {
    return static_cast<int>(std::count_if(m_pool.begin(), m_pool.end(), [](const Ref<GameObject>& r) { return bool(r); }));
}

float ParticleBurst::Scatter() {
    // splitmix64
    uint64_t z = (m_seed += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 53 bits fill a double's precision and give a value from 0 to just under 1. The cast
    // to float may round that up to 1, so both -1 and 1 can come out.
    return static_cast<float>(static_cast<double>(z >> 11) / static_cast<double>(1ull << 53)) * 2.f - 1.f;
}

GameObject* ParticleBurst::TakeCopy() {
    while (!m_pool.empty()) {
        Ref<GameObject> r = m_pool.back();
        m_pool.pop_back();
        // A parked copy may have been destroyed since it landed; such entries are dropped here
        // until a usable one turns up.
        if (GameObject* g = r.Get(); g && !g->IsDestroyed()) return g;
    }
    GameObject* tpl = m_template.Get();
    return tpl ? gameObject().GetEngine().Clone(*tpl, tpl->transform().Parent()) : nullptr;
}

bool ParticleBurst::Emit(const Burst& _burst) {
    if (!m_template || _burst.count <= 0) return false;
    auto shared = std::make_shared<Shared>();
    shared->burst = _burst;
    const int templateIndex = m_template->transform().GetSiblingIndex();
    bool any = false;
    for (int i = 0; i < _burst.count; ++i) {
        GameObject* copy = TakeCopy();
        if (!copy) continue;
        // Drawn where the template is now: under what the scene puts after it (a flying label).
        if (copy->transform().Parent() == m_template->transform().Parent())
            copy->transform().SetSiblingIndex(templateIndex + 1 + i);
        Flight f;
        f.copy = copy;
        f.burst = shared;
        f.index = i;
        f.start = _burst.from + Vector3(Scatter() * _burst.spread, Scatter() * _burst.spread, 0.f);
        f.end = _burst.to;
        // The bow bends the path sideways to its direction, on the x-y plane.
        const Vector3 d = f.end - f.start;
        // For a flight from (0, 0) to (4, 0) with arc 1, side is (0, 1) and the control point (2,
        // 1). The curve is pulled towards that point without reaching it, and passes (2, 0.5)
        // halfway.
        const Vector3 side = Vector3(-d.y, d.x, 0.f).Normalized();
        f.control = (f.start + f.end) * 0.5f + side * _burst.arc;
        f.delay = _burst.stagger * static_cast<float>(i);
        copy->transform().SetPosition(f.start);
        copy->SetActive(f.delay <= 0.f);
        m_flying.push_back(std::move(f));
        any = true;
    }
    // Copies the engine would not make: the burst still ends, with what flew.
    shared->landed = _burst.count - static_cast<int>(std::count_if(m_flying.begin(), m_flying.end(),
                                                                   [&](const Flight& f) { return f.burst == shared; }));
    return any;
}

void ParticleBurst::Update() {
    if (m_flying.empty()) return;
    std::vector<Flight> landed;
    for (auto it = m_flying.begin(); it != m_flying.end();) {
        Flight& f = *it;
        GameObject* copy = f.copy.Get();
        const float dt = f.burst->burst.realTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
        if (f.delay > 0.f) {
            f.delay -= dt;
            if (f.delay > 0.f && copy) {
                ++it;
                continue;
            }
            if (copy) copy->SetActive(true);
        }
        f.elapsed += dt;
        const float duration = f.burst->burst.duration;
        // A zero duration lands on the first update after take-off, without dividing by it.
        const float t = duration > 0.f ? std::min(1.f, f.elapsed / duration) : 1.f;
        if (copy) {
            const float u = 1.f - t;
            copy->transform().SetPosition(f.start * (u * u) + f.control * (2.f * u * t) + f.end * (t * t));
        }
        if (t < 1.f && copy) {
            ++it;
            continue;
        }
        // A flight whose copy was destroyed also ends here, so its burst can still complete.
        landed.push_back(std::move(f));
        it = m_flying.erase(it);
    }
    // Callbacks last: they may send the next burst.
    for (Flight& f : landed) {
        if (GameObject* copy = f.copy.Get()) {
            copy->SetActive(false);
            // Pooled before the callbacks run, so a burst sent from one of them can already take
            // this copy.
            m_pool.push_back(f.copy);
        }
        Shared& s = *f.burst;
        ++s.landed;
        if (s.burst.onArrive) s.burst.onArrive(f.index);
        // Copies that could not be made were counted as landed in Emit: with 8 asked for and 6
        // made, the count starts at 2 and the sixth landing completes the burst.
        if (s.landed == s.burst.count && s.burst.onComplete) s.burst.onComplete();
    }
}

}  // namespace gecko
