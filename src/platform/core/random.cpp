#include "platform/core/random.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

namespace hc {

namespace {

using State = std::array<std::uint32_t, 4>;

constexpr std::uint32_t rotl(std::uint32_t v, int k) {
    return (v << k) | (v >> (32 - k));
}

// splitmix32 spreads one 32-bit seed over the 128-bit state. Its mixer is a bijection fed four
// distinct counters, so at most one word is zero and the state is never the all-zero one that
// xoshiro cannot leave.
constexpr State state_from_seed(std::uint32_t seed) {
    State s{};
    std::uint32_t z = seed;
    for (auto& word : s) {
        z += 0x9e3779b9u;
        std::uint32_t v = z;
        v = (v ^ (v >> 16)) * 0x85ebca6bu;
        v = (v ^ (v >> 13)) * 0xc2b2ae35u;
        word = v ^ (v >> 16);
    }
    return s;
}

// Constant-initialised, so a draw from another file's static initialiser is already seeded.
constinit State g_state = state_from_seed(Random::kTestSeed);

std::int64_t wall_clock_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::function<std::int64_t()>& clock_fn() {
    static std::function<std::int64_t()> fn = wall_clock_ms;
    return fn;
}

} // namespace

std::uint32_t Random::next_bits() {
    State& s = g_state;
    std::uint32_t result = rotl(s[1] * 5u, 7) * 9u;
    std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

std::int32_t Random::range(std::int32_t min_inclusive, std::int32_t max_exclusive) {
    if (max_exclusive <= min_inclusive)
        return min_inclusive;
    // The span fits in 32 bits unsigned even for INT32_MIN..INT32_MAX.
    auto span = static_cast<std::uint32_t>(std::int64_t{max_exclusive} - min_inclusive);
    // Multiply-shift, rejecting the few products that would favour low offsets: uniform, and
    // the division runs only on the rare draw that lands near a bucket edge.
    std::uint64_t m = std::uint64_t{next_bits()} * span;
    auto low = static_cast<std::uint32_t>(m);
    if (low < span) {
        std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = std::uint64_t{next_bits()} * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::int32_t>(min_inclusive + static_cast<std::int64_t>(m >> 32));
}

float Random::value() {
    // 24 bits on an even grid that includes both 0 and 1; every value is exact in float.
    constexpr std::uint32_t kSteps = (1u << 24) - 1u;
    return static_cast<float>(next_bits() >> 8) / static_cast<float>(kSteps);
}

float Random::range(float min, float max) {
    float t = value();
    // A weighted sum, not min + (max - min) * t: the difference overflows for far-apart bounds.
    float r = min * (1.0f - t) + max * t;
    return std::clamp(r, std::min(min, max), std::max(min, max));
}

void Random::seed(std::uint32_t seed) {
    g_state = state_from_seed(seed);
}

void Random::reseed_from_clock() {
    std::int64_t ms = clock_fn()() % 1000;
    if (ms < 0) // a clock before the epoch still gives 0..999
        ms += 1000;
    seed(static_cast<std::uint32_t>(ms));
}

void Random::set_clock(std::function<std::int64_t()> epoch_milliseconds) {
    clock_fn() = epoch_milliseconds ? std::move(epoch_milliseconds) : wall_clock_ms;
}

void Random::reset_clock() {
    clock_fn() = wall_clock_ms;
}

void Random::reset_for_tests() {
    seed(kTestSeed);
    reset_clock();
}

} // namespace hc
