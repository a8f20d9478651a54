// Per-frame animator work allocates nothing once warmed up. Counts every operator new in this
// test program.

#include "animator_test_util.hpp"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}

// The replacements below pair malloc with free on purpose; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n) {
    if (void* p = operator new(n, std::nothrow))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace hc {
namespace {

TEST(AnimatorAllocation, AdvanceAndParameterCallsAllocateNothingAfterWarmUp) {
    AnimatorRuntime a(test::controller(R"({
      "parameters": [{"name": "Forward", "type": "float"}, {"name": "go", "type": "bool"},
                     {"name": "Combo", "type": "trigger"}],
      "states": [
        {"name": "Walk", "length": 0.5, "loop": true, "behaviours": ["H"],
         "motion": {"velocity": [0, 0, 2], "velocity_scale": ["Forward"], "angular_velocity": 30},
         "events": [{"time": 0.1, "message": "a"}, {"time": 0.6, "message": "b"}],
         "transitions": [{"to": "Run", "duration": 0.2, "conditions": [{"parameter": "go", "mode": "true"}]},
                         {"to": "Punch", "conditions": [{"parameter": "Combo", "mode": "set"}]}]},
        {"name": "Run", "length": 0.4, "loop": true, "behaviours": ["H"],
         "events": [{"time": 0.5, "message": "c"}],
         "transitions": [{"to": "Walk", "duration": 0.2, "conditions": [{"parameter": "go", "mode": "false"}]}]},
        {"name": "Punch", "length": 0.3, "events": [{"time": 0.5, "message": "hit"}],
         "transitions": [{"to": "Walk", "exit_time": 1, "duration": 0.1}]}]})"));
    constexpr AnimatorHash forward = animator_hash("Forward");
    auto frame = [&](int i) {
        a.set_float(forward, (i % 100) / 100.0f, 0.1f, 1.0f / 60);
        a.set_bool("go", (i / 45) % 2 == 1);
        if (i % 70 == 0)
            a.set_trigger("Combo");
        if (i % 333 == 0)
            a.play("Run", 0, 0.25f);
        a.advance(i % 97 == 0 ? 1.5f : 1.0f / 60); // the odd long frame: several cycles
    };
    for (int i = 0; i < 1000; ++i)
        frame(i);
    const long before = g_allocations.load();
    for (int i = 1000; i < 4000; ++i)
        frame(i);
    EXPECT_EQ(g_allocations.load() - before, 0);
}

} // namespace
} // namespace hc
