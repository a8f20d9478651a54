#include "platform/core/random.hpp"

#include <chrono>

namespace hc {

namespace {
struct State {
    std::uint64_t state = 0x853c49e6748fea9bULL;
    std::uint64_t inc = 0xda3e39cb94b95bdbULL;
    std::function<std::int64_t()> clock;
};
State& st() {
    static State s;
    return s;
}
std::int64_t wall_clock_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace

std::uint32_t Random::next() {
    State& s = st();
    const std::uint64_t old = s.state;
    s.state = old * 6364136223846793005ULL + s.inc;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

void Random::seed(std::uint32_t seed) {
    State& s = st();
    s.state = 0;
    s.inc = (std::uint64_t{seed} << 1u) | 1u;
    next();
    s.state += 0x853c49e6748fea9bULL + seed;
    next();
}

std::int32_t Random::range(std::int32_t min_inclusive, std::int32_t max_exclusive) {
    if (max_exclusive <= min_inclusive)
        return min_inclusive;
    const auto span = static_cast<std::uint64_t>(std::int64_t{max_exclusive} - min_inclusive);
    // Multiply-shift maps 32 random bits onto the span without modulo bias worth noting.
    const std::uint64_t r = (std::uint64_t{next()} * span) >> 32u;
    return static_cast<std::int32_t>(std::int64_t{min_inclusive} + static_cast<std::int64_t>(r));
}

float Random::value() {
    return static_cast<float>(next() >> 8) / static_cast<float>(0xFFFFFF);
}

float Random::range(float min, float max) {
    return min + (max - min) * value();
}

void Random::reseed_from_clock() {
    State& s = st();
    const std::int64_t ms = s.clock ? s.clock() : wall_clock_ms();
    seed(static_cast<std::uint32_t>(((ms % 1000) + 1000) % 1000));
}

void Random::set_clock(std::function<std::int64_t()> epoch_milliseconds) {
    st().clock = std::move(epoch_milliseconds);
}

void Random::reset_clock() {
    st().clock = nullptr;
}

void Random::reset_for_tests() {
    reset_clock();
    seed(12345);
}

} // namespace hc
