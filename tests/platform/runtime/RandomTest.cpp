// The engine's one random generator.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "platform/runtime/Random.h"

using eng::Random;

namespace {
// Seeds whose first draw is the generator's highest and lowest value (found by search once; the
// generator's sequence is fixed by the C++ standard).
constexpr uint64_t kFirstDrawIsOne = 3138459;
constexpr uint64_t kFirstDrawIsZero = 5322908;
}  // namespace

TEST(RandomTest, IntegerRangeLeavesOutItsTop) {
    Random::Seed(1);
    struct Case {
        // A range from zero, one across zero, one with a single value and one wholly below zero.
        int min, max;
    } cases[] = {{0, 3}, {-2, 2}, {7, 8}, {-5, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        std::set<int> seen;
        // With at most four possible values, 4000 draws leave practically no chance of missing
        // one, and the fixed seed makes the outcome repeatable.
        for (int i = 0; i < 4000; ++i) {
            int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // For -2..2 the values are -2, -1, 0 and 1: four, which is 2 - (-2).
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << "every value comes up";
    }
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its bottom";
    EXPECT_EQ(Random::Range(5, 3), 5);
    for (int i = 0; i < 1000; ++i) {  // the widest range must not overflow
        // The width here is 2^32 - 1, too large for an int. No lower check is needed, as no int
        // lies below INT_MIN.
        int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(RandomTest, FloatRangeReachesBothEndsExactlyAndNeverPassesThem) {
    Random::Seed(kFirstDrawIsOne);
    EXPECT_EQ(Random::Value(), 1.0f);
    Random::Seed(kFirstDrawIsZero);
    EXPECT_EQ(Random::Value(), 0.0f);

    // Bounds for which min + (max - min) * 1 is not max in float arithmetic.
    struct Case {
        float a, b;
    } cases[] = {{0, 1}, {-82.9911575f, 65.9206696f}, {39.9516754f, -53.796917f}, {-77.0508041f, 57.3902893f}, {3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        Random::Seed(kFirstDrawIsOne);
        // Exact comparison, since a rounding error of one step at the top is just what this looks
        // for.
        EXPECT_EQ(Random::Range(c.a, c.b), c.b);
        Random::Seed(kFirstDrawIsZero);
        EXPECT_EQ(Random::Range(c.a, c.b), c.a);
        // The bounds may be given in falling order: the lowest draw then still gives `a` and the
        // highest `b`, so the limits are sorted for the checks.
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        Random::Seed(99);
        // Each starts at the opposite end, so the draws themselves must pull it across.
        float least = hi, most = lo;
        for (int i = 0; i < 100000; ++i) {
            float v = Random::Range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            least = std::min(least, v);
            most = std::max(most, v);
        }
        // An even spread puts about 100 of the 100000 draws in the outermost thousandth at either
        // end. For 3..3 the width is zero and both checks compare 3 with 3.
        EXPECT_LE(least, lo + (hi - lo) * 1e-3f);
        EXPECT_GE(most, hi - (hi - lo) * 1e-3f);
    }
}

TEST(RandomTest, InsideUnitSphereStaysInsideAndFillsIt) {
    Random::Seed(5);
    float longest = 0;
    eng::Vec3 sum(0);
    for (int i = 0; i < 20000; ++i) {
        eng::Vec3 p = Random::InsideUnitSphere();
        float len = glm::length(p);
        ASSERT_LE(len, 1.0f);
        longest = std::max(longest, len);
        sum += p;
    }
    // In an evenly filled sphere the shell beyond 0.99 holds about 3 % of the volume, some 600 of
    // the 20000 points.
    EXPECT_GT(longest, 0.99f);
    EXPECT_LT(glm::length(sum / 20000.0f), 0.03f) << "centred on the origin";
}

TEST(RandomTest, TheSameSeedReplaysTheSameDraws) {
    // Mixes the three kinds of draw, so a replay also shows that they all depend on the seed.
    auto draws = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(Random::Range(0, 100)));
            out.push_back(Random::Range(-1.0f, 1.0f));
            out.push_back(Random::InsideUnitSphere().x);
        }
        return out;
    };
    Random::Seed(424242);
    auto first = draws();
    Random::Seed(424242);
    EXPECT_EQ(draws(), first);
    Random::Seed(424243);
    EXPECT_NE(draws(), first);
}
