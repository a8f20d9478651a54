#pragma once
// The game's one shared random generator (a small PCG, identical on every platform), with a
// reseed from the millisecond part of a clock that tests can set.

#include <cstdint>
#include <functional>

namespace hc {

class Random {
public:
    // A whole number in [min, max); min when max <= min.
    static std::int32_t range(std::int32_t min_inclusive, std::int32_t max_exclusive);
    // A real number in [min, max] (either order).
    static float range(float min, float max);
    // A real number in [0, 1].
    static float value();
    static void seed(std::uint32_t seed);
    // Reseeds from the millisecond part (0..999) of the clock.
    static void reseed_from_clock();
    // The clock reseeding reads: milliseconds since the epoch.
    static void set_clock(std::function<std::int64_t()> epoch_milliseconds);
    static void reset_clock();
    // A fixed seed and the wall clock again.
    static void reset_for_tests();

private:
    static std::uint32_t next();
};

} // namespace hc
