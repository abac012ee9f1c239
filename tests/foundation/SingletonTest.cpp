/*
 * Covers the two kinds of single instance: a component found in the scene or created on demand,
 * and an asset that must exist exactly once. The component outlives scene loads but is refused
 * after the engine quits, while the asset is never created by the lookup.
 */
#include <gtest/gtest.h>

#include "foundation/Singleton.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

using namespace gecko;

namespace {
struct Probe : Singleton<Probe> {
    static constexpr const char* kTypeName = "Probe";
};
struct OtherAsset : SingletonAsset<OtherAsset> {
    static constexpr const char* kTypeName = "OtherAsset";
};
}  // namespace

TEST(Startup, SingletonFindsOrCreatesOneObjectAndRefusesAfterQuit) {
    Engine engine;
    Probe* a = Probe::Instance();
    ASSERT_NE(a, nullptr);
    // The name is built from kTypeName.
    EXPECT_EQ(a->gameObject().Name(), "Probe (Singleton)");
    EXPECT_EQ(Probe::Instance(), a);
    EXPECT_EQ(engine.ObjectCount(), 1);
    // Survives a scene load, being created on demand.
    engine.RegisterScene("S", 0, [](Engine&) {});
    engine.LoadScene("S");
    EXPECT_EQ(Probe::Instance(), a);

    LogCapture cap;
    engine.Quit();
    EXPECT_EQ(Probe::Instance(), nullptr);
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "[Singleton] Instance 'Probe' already destroyed. Returning null."));
}

TEST(Startup, SingletonInTheSceneIsFoundNotCreated) {
    Engine engine;
    Probe& placed = engine.CreateObject("placed").AddComponent<Probe>();
    EXPECT_EQ(Probe::Instance(), &placed);
    // Still one object, so the lookup used the placed one and added none.
    EXPECT_EQ(engine.ObjectCount(), 1);
}

TEST(Startup, SingletonAssetNeedsExactlyOne) {
    Engine engine;
    LogCapture cap;
    EXPECT_EQ(OtherAsset::Instance(), nullptr);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "SingletonAsset: results length is 0 of OtherAsset"));
    engine.Assets().Create<OtherAsset>("a");
    engine.Assets().Create<OtherAsset>("b");
    // Drops the earlier error, so the count below covers only the two lookups that follow. Both
    // must report, which means a failed lookup is not remembered silently.
    cap.Clear();
    EXPECT_EQ(OtherAsset::Instance(), nullptr);
    EXPECT_EQ(OtherAsset::Instance(), nullptr);
    EXPECT_EQ(cap.Count("SingletonAsset: results length is greater than 1 of OtherAsset"), 2);
}
