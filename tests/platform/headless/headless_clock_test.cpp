// The headless runtime's fixed start: the seed starts the random generator, and reseeding from
// "the clock" reads the run's own clock (the seed plus the run's milliseconds), so that the same
// input gives the same draws.

#include "platform/core/random.hpp"
#include "platform/headless/headless.hpp"
#include "support/test_world.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace hc::test {
namespace {

class HeadlessClock : public ::testing::Test {
protected:
    void TearDown() override { Random::reset_for_tests(); }

    std::unique_ptr<Runtime> runtime(std::uint32_t seed) {
        RuntimeOptions o;
        o.data_dir = dir.path();
        o.seed = seed;
        return make_headless_runtime(o);
    }

    // Draws straight away, then after reseeding from the clock once a second for three seconds.
    std::vector<std::uint32_t> draws(std::uint32_t seed) {
        auto rt = runtime(seed);
        std::vector<std::uint32_t> out{Random::next_bits()};
        for (int s = 0; s < 3; ++s) {
            rt->run_frames(60);
            Random::reseed_from_clock();
            out.push_back(Random::next_bits());
        }
        return out;
    }

    TempDir dir;
};

TEST_F(HeadlessClock, TheSameSeedGivesTheSameDrawsAndAnotherSeedOthers) {
    const auto first = draws(0);
    EXPECT_EQ(draws(0), first);
    const auto other = draws(7);
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_NE(other[i], first[i]) << "draw " << i;
}

TEST_F(HeadlessClock, ReseedingReadsTheSeedPlusTheRunsMilliseconds) {
    auto rt = runtime(250);
    rt->run_frames(45); // 0.75 s
    Random::reseed_from_clock();
    const std::uint32_t drawn = Random::next_bits();
    Random::seed((250 + 750) % 1000);
    EXPECT_EQ(drawn, Random::next_bits());
}

} // namespace
} // namespace hc::test
