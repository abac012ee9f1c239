#include <gtest/gtest.h>

#include <string>

#include "story/NodeController.h"

using namespace gecko;

TEST(Node, BugPayoutRoundsHalvesToEven) {
    struct Case {
        float value, multiplier;
        int coins;
    };
    // The product is rounded as a float: 15 x 1.1f is exactly 16.5 in float, 16.50000036 in double.
    for (Case c : {Case{3, 1.5f, 4}, Case{5, 1.5f, 8}, Case{5, 1.f, 5}, Case{10, 0.25f, 2}, Case{20, 0.f, 0},
                   Case{15, 1.1f, 16}, Case{35, 1.1f, 38}, Case{55, 1.1f, 60}, Case{25, 1.1f, 28}}) {
        SCOPED_TRACE(c.value * c.multiplier);
        EXPECT_EQ(NodeController::BugPayout(c.value, c.multiplier), c.coins);
    }
}
