/*
 * Checks the clamped easing curve 3x^2 - 2x^3: at 0.25 it gives 0.1875 - 0.03125 = 0.15625.
 */
#include <gtest/gtest.h>

#include "endless/CollectibleController.h"

using namespace gecko;

TEST(EndlessCollectible, SmoothStepClampsAndEases) {
    struct Case {
        float x, expected;
    };
    for (const Case& c : {Case{-1.f, 0.f}, Case{0.f, 0.f}, Case{0.25f, 0.15625f}, Case{0.5f, 0.5f}, Case{2.f, 1.f}})
        EXPECT_FLOAT_EQ(CollectibleController::SmoothStep(0.f, 1.f, c.x), c.expected) << c.x;
}
