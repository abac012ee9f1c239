/*
 * Checks that converting a float to an int drops the fraction toward zero, clamps at both int
 * limits and turns NaN into 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "progression/UpgradeManager.h"

using namespace gecko;

TEST(Upgrades, IntegerPartSaturates) {
    const std::pair<float, int> cases[] = {{1e10f, 2147483647},  {-1e10f, -2147483647 - 1}, {2.9f, 2}, {-2.9f, -2},
                                           {NAN, 0},              {INFINITY, 2147483647}};
    for (auto [v, want] : cases) EXPECT_EQ(UpgradeManager::IntegerPart(v), want) << v;
}
