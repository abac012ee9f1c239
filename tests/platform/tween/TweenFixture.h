#pragma once

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/tween/TweenManager.h"

namespace gecko {

// Each test has its own engine, so its own empty tween list.
struct TweenFixture : ::testing::Test {
    Engine engine;
    TweenManager& manager = engine.Tweens();

    // n frames; real time equals game time unless given.
    void Frames(int n, float scaled, float unscaled = -1.f) {
        for (int i = 0; i < n; ++i) manager.Update(scaled, unscaled < 0.f ? scaled : unscaled);
    }
};

}  // namespace gecko
