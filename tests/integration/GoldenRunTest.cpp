#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/GameApp.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/resources/Resources.h"
#include "platform/storage/PreferenceStore.h"
#include "support/game/FixtureTaps.h"
#include "support/TestEnv.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// FNV-1a: small, stable, and good enough to tell one run from another.
struct Hash {
    uint64_t value = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) value = (value ^ b[i]) * 1099511628211ull;
    }
    void Text(const std::string& s) { Bytes(s.data(), s.size() + 1); }
    void Int(long long v) { Bytes(&v, sizeof v); }
    void Float(float f) { Int(std::bit_cast<uint32_t>(f)); }
};

constexpr int kUiLayer = 5;

// Every live world object of the scene, by name, activity and exact world position. UI objects
// are left out: a new button on a screen is not a change of the simulation.
void FoldScene(Engine& engine, Hash& h) {
    const GameObject* last = nullptr;
    for (Component* c : engine.FindObjectsOfType<Component>(true)) {
        const GameObject& o = c->gameObject();
        if (&o == last) continue;
        last = &o;
        if (o.Layer() == kUiLayer) continue;
        h.Text(o.Name());
        h.Int(o.ActiveInHierarchy());
        Vector3 p = o.transform().Position();
        h.Float(p.x);
        h.Float(p.y);
        h.Float(p.z);
    }
}

void FoldPreferences(Hash& h) {
    for (const auto& e : PreferenceStore::Instance().AllEntries()) {
        // Launch days are the calendar's, not the run's.
        if (e.key == "LAST_LAUNCH" || e.key == "FEEDBACK_LAST_LAUNCH") continue;
        h.Text(e.key);
        switch (e.type) {
            case PreferenceStore::Entry::Type::Int: h.Int(e.i); break;
            case PreferenceStore::Entry::Type::Float: h.Float(e.f); break;
            case PreferenceStore::Entry::Type::String: h.Text(e.s); break;
        }
    }
}

}  // namespace

// The fixture story played by a fixed tap script with a fixed seed: the hash covers every
// object's position every ten frames and the stored progress at the end. Any change to the
// simulation moves it; when a change is meant, run this test, check the new outcome is the
// one wanted, and store the hash it prints.
TEST(GoldenRun, TheFixtureStoryKeepsItsStateHash) {
    struct RootGuard {
        ~RootGuard() { Resources::SetRoot(Resources::DefaultRoot()); }
    } guard;
    TempDir data;
    // Uneven gaps on both sides: the run finishes the story and takes one hit on the way.
    AppOptions o = UnevenFixtureRun(data);
    GameApp app(o);
    ASSERT_TRUE(app.Boot());
    Hash h;
    for (int frame = 1; frame <= 1800; ++frame) {
        app.RunFrames(1);
        if (frame % 10 == 0) {
            h.Int(frame);
            FoldScene(app.GetEngine(), h);
        }
    }
    FoldPreferences(h);
    const int stage = PreferenceStore::Instance().GetInt("STAGE_INDEX");
    const int level = PreferenceStore::Instance().GetInt("LEVEL_INDEX");
    const int shields = PreferenceStore::Instance().GetInt("REMAINING_LIFE");
    app.Shutdown();

    constexpr uint64_t kExpected = 0x02b106ca52a8f65full;
    EXPECT_EQ(h.value, kExpected) << "state hash 0x" << std::hex << h.value << std::dec << " (run ended on stage "
                                  << stage << ", level " << level << ", " << shields << " shields)";
}
