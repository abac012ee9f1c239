/*
 * Pins down the easing curves in two ways: single points against formulas worked out in double
 * precision, and properties that hold across groups of curves, such as exact ends, mirror symmetry
 * and overshoot. The last test takes curve names to text and back. Failures print the curve's
 * name, as the loops would otherwise hide which one broke.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/tween/Ease.h"

using namespace gecko;

namespace {

// Listed by hand, and the end point and name tests loop over it: a new curve has to be added here
// to be covered by them.
const std::vector<Ease> ALL = {
    Ease::Linear,     Ease::InSine,     Ease::OutSine,      Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,  Ease::InCubic,    Ease::OutCubic,     Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,    Ease::OutQuint,     Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,  Ease::InCirc,     Ease::OutCirc,      Ease::InOutCirc,  Ease::InElastic, Ease::OutElastic,
    Ease::InOutElastic, Ease::InBack,   Ease::OutBack,      Ease::InOutBack,  Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce,
};

}  // namespace

TEST(TweenEaseTest, CurvesMatchTheirFormulas) {
    // Sets how far the back curves leave the 0 to 1 range: InBack is x * x * ((s + 1) * x - s),
    // which at 0.5 gives about -0.088.
    const double s = 1.70158;
    const double pi = 3.14159265358979323846;
    struct Case {
        Ease ease;
        double x;
        double expected;
    };
    // The plain numbers are the formulas worked out: InOutQuad at 0.75 is 1 - 2 * 0.25 * 0.25 =
    // 0.875, and InExpo at 0.5 is 2^-5 = 0.03125. The two OutBounce points lie on different arcs
    // of the bounce.
    const std::vector<Case> cases = {
        {Ease::Linear, 0.3, 0.3},
        {Ease::InQuad, 0.5, 0.25},
        {Ease::InQuad, 0.9, 0.81},
        {Ease::OutQuad, 0.5, 0.75},
        {Ease::OutQuad, 0.25, 1 - 0.75 * 0.75},
        {Ease::InOutSine, 0.25, -(std::cos(pi * 0.25) - 1) / 2},
        {Ease::InOutSine, 0.5, 0.5},
        {Ease::InOutSine, 0.8, -(std::cos(pi * 0.8) - 1) / 2},
        {Ease::OutBack, 0.5, 0.25 * ((s + 1) * -0.5 + s) + 1},
        {Ease::OutBack, 0.7, 0.09 * ((s + 1) * -0.3 + s) + 1},  // overshoots past 1
        {Ease::InBack, 0.5, 0.25 * ((s + 1) * 0.5 - s)},       // dips below 0
        {Ease::InBack, 0.9, 0.81 * ((s + 1) * 0.9 - s)},
        {Ease::InSine, 0.5, 1 - std::cos(pi / 4)},
        {Ease::OutSine, 0.5, std::sin(pi / 4)},
        {Ease::InOutQuad, 0.25, 0.125},
        {Ease::InOutQuad, 0.75, 0.875},
        {Ease::InCubic, 0.5, 0.125},
        {Ease::OutCubic, 0.5, 0.875},
        {Ease::InOutCubic, 0.25, 0.0625},
        {Ease::InQuart, 0.5, 0.0625},
        {Ease::InQuint, 0.5, 0.03125},
        {Ease::InExpo, 0.5, 0.03125},
        {Ease::OutExpo, 0.5, 0.96875},
        {Ease::InCirc, 0.5, 1 - std::sqrt(0.75)},
        {Ease::OutBounce, 0.5, 0.765625},
        {Ease::OutBounce, 0.2, 7.5625 * 0.04},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Eases::Evaluate(c.ease, static_cast<float>(c.x)), c.expected, 1e-5)
            << Eases::Name(c.ease) << " at " << c.x;
    }
}

TEST(TweenEaseTest, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease e : ALL) {
        // Exact on purpose, so that a finished tween lands on its end value. A bare 2^(10x - 10)
        // would give about 0.001 at 0, so such curves need their ends treated apart.
        EXPECT_EQ(Eases::Evaluate(e, 0.f), 0.f) << Eases::Name(e);
        EXPECT_EQ(Eases::Evaluate(e, 1.f), 1.f) << Eases::Name(e);
        // Continuous into the ends: a step just inside lands close by.
        EXPECT_NEAR(Eases::Evaluate(e, 1e-4f), 0.f, 0.02f) << Eases::Name(e);
        // The circular curves are the steep ones: OutCirc at 0.0001 is already sqrt(1 - 0.9999 *
        // 0.9999), about 0.014, which is why the tolerance is as wide as 0.02.
        EXPECT_NEAR(Eases::Evaluate(e, 1.f - 1e-4f), 1.f, 0.02f) << Eases::Name(e);
    }
}

TEST(TweenEaseTest, InCurvesMirrorOutCurvesAndInOutCurvesPassThroughTheMiddle) {
    struct Family {
        Ease in, out, inOut;
    };
    // Elastic curves are not among the families; this test checks just the middle of their in-out
    // form, at its end.
    const std::vector<Family> families = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},     {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},  {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},  {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},     {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const Family& f : families) {
        for (float x : {0.1f, 0.3f, 0.6f, 0.85f}) {
            // For example InQuad at 0.3 is 0.09, and OutQuad at 0.7 is 0.91, which is 1 - 0.09.
            EXPECT_NEAR(Eases::Evaluate(f.in, x), 1.f - Eases::Evaluate(f.out, 1.f - x), 1e-5f)
                << Eases::Name(f.in) << " at " << x;
            // In-out: the in curve squeezed into the first half, mirrored in the second.
            EXPECT_NEAR(Eases::Evaluate(f.inOut, 1.f - x), 1.f - Eases::Evaluate(f.inOut, x), 1e-5f)
                << Eases::Name(f.inOut) << " at " << x;
        }
        EXPECT_NEAR(Eases::Evaluate(f.inOut, 0.5f), 0.5f, 1e-5f) << Eases::Name(f.inOut);
    }
    EXPECT_NEAR(Eases::Evaluate(Ease::InOutElastic, 0.5f), 0.5f, 1e-5f);
}

TEST(TweenEaseTest, ElasticCurvesOvershootAndSettle) {
    // Starting from the normal range, these move only if a curve really leaves it.
    float lowest = 0.f, highest = 1.f;
    for (int i = 1; i < 100; ++i) {
        lowest = std::fmin(lowest, Eases::Evaluate(Ease::InElastic, i / 100.f));
        highest = std::fmax(highest, Eases::Evaluate(Ease::OutElastic, i / 100.f));
    }
    EXPECT_LT(lowest, -0.05f);
    EXPECT_GT(highest, 1.05f);
    // Near the end the swing must have died down, or the jump to exactly 1 would be visible.
    EXPECT_NEAR(Eases::Evaluate(Ease::OutElastic, 0.95f), 1.f, 0.01f);
}

TEST(TweenEaseTest, NamesRoundTripAndUnknownNamesAreRefused) {
    for (Ease e : ALL) {
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(Eases::TryParse(Eases::Name(e), parsed)) << Eases::Name(e);
        EXPECT_EQ(parsed, e);
    }
    // Starts as neither the first curve nor the one the misspelled name resembles, so a failed
    // parse that wrote to its output would show.
    Ease untouched = Ease::InBack;
    EXPECT_FALSE(Eases::TryParse("outquad", untouched));  // names are exact
    EXPECT_FALSE(Eases::TryParse("", untouched));
    EXPECT_EQ(untouched, Ease::InBack);
}
