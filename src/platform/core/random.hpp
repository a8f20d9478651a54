#pragma once
// The game's one shared random generator. Its output is the same on every platform and standard
// library (xoshiro128** seeded through splitmix32), so a seed replays a run exactly. Game code
// calls it from the game thread only; it holds no lock.

#include <cstdint>
#include <functional>

namespace hc {

class Random {
public:
    // A whole number in [min_inclusive, max_exclusive); min_inclusive when the range is empty.
    // Unbiased over any span, including INT32_MIN..INT32_MAX.
    static std::int32_t range(std::int32_t min_inclusive, std::int32_t max_exclusive);
    // A real in [min, max], both ends reachable; the bounds may come in either order.
    static float range(float min, float max);
    // A real in [0, 1], both ends reachable (an even grid of 2^24 values).
    static float value();

    static void seed(std::uint32_t seed);
    // Reseeds with the millisecond part (0..999) of the clock, so draws made in the same
    // millisecond of different seconds repeat.
    static void reseed_from_clock();

    // The clock reseed_from_clock reads, in milliseconds since the epoch. Default: the wall
    // clock; an empty function restores it.
    static void set_clock(std::function<std::int64_t()> epoch_milliseconds);
    static void reset_clock();

    // The fixed start for tests: seeds with kTestSeed and restores the wall clock.
    static void reset_for_tests();
    static constexpr std::uint32_t kTestSeed = 12345;

    // The raw 32 random bits every draw is built from.
    static std::uint32_t next_bits();
};

} // namespace hc
