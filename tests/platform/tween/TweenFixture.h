#pragma once

#include <gtest/gtest.h>

#include "platform/tween/TweenManager.h"

namespace gecko {

// Every test starts and ends with an empty manager.
struct TweenFixture : ::testing::Test {
    TweenManager& manager = TweenManager::Instance();

    void SetUp() override { manager.KillAll(); }
    void TearDown() override { manager.KillAll(); }

    // n frames; real time equals game time unless given.
    void Frames(int n, float scaled, float unscaled = -1.f) {
        for (int i = 0; i < n; ++i) manager.Update(scaled, unscaled < 0.f ? scaled : unscaled);
    }
};

}  // namespace gecko
