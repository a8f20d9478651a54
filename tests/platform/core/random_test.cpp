#include "platform/core/random.hpp"

#include <array>
#include <cfloat>
#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace hc {
namespace {

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Random::reset_for_tests(); }
    void TearDown() override { Random::reset_for_tests(); }

    // A mixed run of draws, to compare whole sequences.
    static std::vector<float> draws(int n = 64) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(static_cast<float>(Random::range(0, 1000)));
            out.push_back(Random::range(-5.0f, 5.0f));
        }
        return out;
    }
};

TEST_F(RandomTest, OutputIsFixedForASeedOnEveryPlatform) {
    // xoshiro128** from a splitmix32-expanded seed, worked through by a separate reference
    // implementation of both algorithms (Python, 32-bit masks):
    //   seed 12345 -> 1eea3cc1 1a40a62e fc4cd240 dffc5b56
    //   seed 0     -> e308dc58 4392d0e4 03318f97 ac593a63
    struct Case {
        std::uint32_t seed;
        std::array<std::uint32_t, 4> bits;
    };
    const Case cases[] = {
        {12345, {0x1eea3cc1, 0x1a40a62e, 0xfc4cd240, 0xdffc5b56}},
        {0, {0xe308dc58, 0x4392d0e4, 0x03318f97, 0xac593a63}},
    };
    for (const auto& c : cases) {
        Random::seed(c.seed);
        for (std::uint32_t expected : c.bits)
            EXPECT_EQ(Random::next_bits(), expected) << "seed " << c.seed;
    }
    // Whole numbers by multiply-shift: floor(bits * 10 / 2^32) for the same stream.
    Random::seed(12345);
    const int expected_digits[] = {1, 1, 9, 8, 9, 3, 8, 4};
    for (int d : expected_digits)
        EXPECT_EQ(Random::range(0, 10), d);
}

TEST_F(RandomTest, WholeNumbersStayInsideTheirExclusiveRange) {
    struct Case {
        std::int32_t min, max;
        bool every_value_seen; // small ranges: all of min..max-1 turn up in the draws
    };
    const Case cases[] = {
        {0, 10, true},
        {-5, 5, true},
        {-10, -3, true},
        {7, 8, true},
        {INT32_MAX - 3, INT32_MAX, true},
        {INT32_MIN, INT32_MIN + 4, true},
        {INT32_MIN, INT32_MAX, false},
        {-1'000'000'000, 2'000'000'000, false},
    };
    for (const auto& c : cases) {
        std::vector<bool> seen(c.every_value_seen ? static_cast<std::size_t>(c.max - c.min) : 0);
        for (int i = 0; i < 2000; ++i) {
            std::int32_t v = Random::range(c.min, c.max);
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LT(v, c.max) << c.min << ".." << c.max;
            if (c.every_value_seen)
                seen[static_cast<std::size_t>(v - c.min)] = true;
        }
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_TRUE(seen[i]) << c.min << ".." << c.max << " never drew " << c.min + int(i);
    }
}

TEST_F(RandomTest, WholeNumbersSpreadOverTheFullSpan) {
    // Over INT32_MIN..INT32_MAX both halves turn up, and a 3-way split is even: 30000 draws
    // give 10000 each with a standard deviation of about 82.
    int negative = 0;
    for (int i = 0; i < 1000; ++i)
        negative += Random::range(INT32_MIN, INT32_MAX) < 0;
    EXPECT_GT(negative, 400);
    EXPECT_LT(negative, 600);

    std::array<int, 3> counts{};
    for (int i = 0; i < 30000; ++i)
        ++counts[static_cast<std::size_t>(Random::range(0, 3))];
    for (int n : counts)
        EXPECT_NEAR(n, 10000, 500);
}

TEST_F(RandomTest, EmptyWholeRangesReturnTheMinimum) {
    struct Case {
        std::int32_t min, max;
    };
    const Case cases[] = {{5, 5}, {5, 3}, {0, INT32_MIN}, {INT32_MAX, INT32_MAX}, {-1, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(Random::range(c.min, c.max), c.min) << c.min << ".." << c.max;
}

TEST_F(RandomTest, RealsStayInsideTheirInclusiveRange) {
    struct Case {
        float a, b;
    };
    const Case cases[] = {{1, 5},
                          {5, 1},
                          {-3, -1},
                          {-0.09f, 0.09f},
                          {0, 6},
                          {2, 2},
                          {-FLT_MAX, FLT_MAX},
                          {FLT_MAX, -FLT_MAX}};
    for (const auto& c : cases) {
        float lo = std::min(c.a, c.b);
        float hi = std::max(c.a, c.b);
        for (int i = 0; i < 2000; ++i) {
            float v = Random::range(c.a, c.b);
            ASSERT_TRUE(v >= lo && v <= hi) << c.a << ".." << c.b << " gave " << v;
        }
    }
    EXPECT_EQ(Random::range(2.0f, 2.0f), 2.0f);
    for (int i = 0; i < 2000; ++i) {
        float v = Random::value();
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
    }
}

TEST_F(RandomTest, RealsReachBothEnds) {
    // Seeds whose first draw has its top 24 bits all set (2168589) or all clear (7343654),
    // found by search and checked against the reference implementation.
    Random::seed(2168589);
    EXPECT_EQ(Random::value(), 1.0f);
    Random::seed(7343654);
    EXPECT_EQ(Random::value(), 0.0f);
    Random::seed(2168589);
    EXPECT_EQ(Random::range(1.5f, 4.0f), 4.0f);
    Random::seed(7343654);
    EXPECT_EQ(Random::range(1.5f, 4.0f), 1.5f);
}

TEST_F(RandomTest, SeedReplaysTheSequence) {
    Random::seed(42);
    auto first = draws();
    Random::seed(42);
    EXPECT_EQ(draws(), first);
    Random::seed(43);
    EXPECT_NE(draws(), first);

    // reset_for_tests is the fixed test seed.
    Random::seed(Random::kTestSeed);
    auto fixed = draws();
    Random::seed(7);
    Random::reset_for_tests();
    EXPECT_EQ(draws(), fixed);
}

TEST_F(RandomTest, ReseedFromClockUsesOnlyTheMillisecondPart) {
    auto after_clock = [](std::int64_t ms) {
        Random::set_clock([ms] { return ms; });
        Random::reseed_from_clock();
        return draws(8);
    };
    Random::seed(456);
    auto from_456 = draws(8);
    // Same millisecond part 456 in different seconds: the same draws, those of seed 456.
    EXPECT_EQ(after_clock(1'700'000'123'456), from_456);
    EXPECT_EQ(after_clock(1'700'000'999'456), from_456);
    EXPECT_EQ(after_clock(456), from_456);
    EXPECT_NE(after_clock(1'700'000'123'457), from_456);
    // Before the epoch -1 ms is the 999th millisecond of its second.
    Random::seed(999);
    auto from_999 = draws(8);
    EXPECT_EQ(after_clock(-1), from_999);
}

TEST_F(RandomTest, ResettingRestoresTheWallClock) {
    bool read = false;
    Random::set_clock([&read] {
        read = true;
        return std::int64_t{0};
    });
    Random::reset_for_tests();
    Random::reseed_from_clock();
    EXPECT_FALSE(read);

    // The wall clock reseeds to one of the 1000 millisecond seeds.
    Random::set_clock(nullptr); // an empty clock also means the wall clock
    Random::reseed_from_clock();
    std::uint32_t bits = Random::next_bits();
    bool matched = false;
    for (std::uint32_t ms = 0; ms < 1000 && !matched; ++ms) {
        Random::seed(ms);
        matched = Random::next_bits() == bits;
    }
    EXPECT_TRUE(matched);
}

} // namespace
} // namespace hc
