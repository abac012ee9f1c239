#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

namespace gecko {

class GameObject;

// Bursts of copies of one template object (a sprite, a HUD image) that fly from a point to a
// target, straight or along a bow, each copy reporting its landing and the burst its end.
// Copies are made under the template's parent and take off right after it among its siblings
// (they draw where it would). They are kept: a landed copy is parked inactive and the next burst
// takes it again, so a burst every few seconds makes no new objects.
class ParticleBurst : public Behaviour {
public:
    struct Burst {
        int count = 8;
        Vector3 from;              // world position the copies leave from
        Vector3 to;                // world position they land on
        float spread = 0.f;        // each copy starts up to this far from `from` on x and on y (uniform)
        float duration = 0.4f;     // seconds of flight of each copy
        float stagger = 0.f;       // seconds between two copies' take-offs
        float arc = 0.f;           // sideways bow at the middle of the flight, world units (0: straight)
        bool realTime = false;     // fly on unscaled time (a paused game's HUD)
        std::function<void(int index)> onArrive;  // a copy has landed (index in take-off order)
        std::function<void()> onComplete;         // every copy of the burst has landed
    };

    Ref<GameObject> m_template;  // what is copied; left as it is (usually inactive)

    // Sends a burst; false (and nothing flies) without a template or with no copy asked for.
    // A burst with copies still in the air when the component goes away never completes.
    bool Emit(const Burst& _burst);

    int FlyingCount() const { return static_cast<int>(m_flying.size()); }
    int PooledCount() const;
    // Where the scatter draws come from: its own generator, so the effect never shifts the
    // game's random draws (headless runs stay comparable with and without it).
    void SetSeed(uint64_t _seed) { m_seed = _seed; }

    void Update() override;
    const char* TypeName() const override { return "ParticleBurst"; }

private:
    struct Shared {
        Burst burst;
        int landed = 0;
    };
    struct Flight {
        Ref<GameObject> copy;
        std::shared_ptr<Shared> burst;
        int index = 0;
        Vector3 start, control, end;
        float delay = 0.f;    // seconds before take-off
        float elapsed = 0.f;  // seconds of flight
    };

    GameObject* TakeCopy();
    float Scatter();  // uniform in [-1, 1]

    std::vector<Flight> m_flying;
    std::vector<Ref<GameObject>> m_pool;
    uint64_t m_seed = 0x9e3779b97f4a7c15ull;
};

}  // namespace gecko
