/*
 * Folds simulation state into one 64-bit running hash. Sampled frames push object names, activity
 * and positions through the byte hash, and the preference pass adds stored values to the same
 * total. Earlier bytes influence how later ones mix, so the order of calls and of visited objects
 * is part of the result.
 */
#include "app/StateHash.h"

#include <cstdio>
#include <cstring>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/storage/PreferenceStore.h"

namespace gecko {

namespace {
constexpr int kUiLayer = 5;
}

void StateHash::Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) m_value = (m_value ^ b[i]) * 1099511628211ull;
}

void StateHash::Float(float f) {
    uint32_t bits;
    // Copies the exact bit pattern, so even a last-bit difference in a position changes the hash,
    // and 0.0 and -0.0 count as different.
    std::memcpy(&bits, &f, sizeof bits);
    Int(bits);
}

void StateHash::AfterFrame(Engine& engine, int frame) {
    if (frame % 10 != 0) return;
    Int(frame);
    // UI objects are left out: a new button on a screen is not a change of the simulation.
    const GameObject* last = nullptr;
    for (Component* c : engine.FindObjectsOfType<Component>(true)) {
        const GameObject& o = c->gameObject();
        // Skips repeats only when they are adjacent: components of A, A, B fold A once, while A,
        // B, A would fold it twice.
        if (&o == last) continue;
        last = &o;
        if (o.Layer() == kUiLayer) continue;
        Text(o.Name());
        Int(o.ActiveInHierarchy());
        const Vector3 p = o.transform().Position();
        Float(p.x);
        Float(p.y);
        Float(p.z);
    }
}

void StateHash::FoldPreferences() {
    for (const auto& e : PreferenceStore::Instance().AllEntries()) {
        // Launch days are the calendar's, not the run's.
        if (e.key == "LAST_LAUNCH" || e.key == "FEEDBACK_LAST_LAUNCH") continue;
        Text(e.key);
        switch (e.type) {
            case PreferenceStore::Entry::Type::Int: Int(e.i); break;
            case PreferenceStore::Entry::Type::Float: Float(e.f); break;
            case PreferenceStore::Entry::Type::String: Text(e.s); break;
        }
    }
}

std::string StateHash::Hex() const {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(m_value));
    return buf;
}

}  // namespace gecko
