// Per-frame animator work allocates nothing once warmed up. Counts every operator new in this
// test program.

#include "animator_test_util.hpp"
#include "support/allocation_counter.hpp"

#include <gtest/gtest.h>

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
    // One frame's mixed load. Forward sweeps 0 to 0.99 every 100 frames, and "go" flips every 45
    // frames (false for 0 to 44, true for 45 to 89), which drives the two blended transitions
    // between Walk and Run.
    auto frame = [&](int i) {
        a.set_float(forward, (i % 100) / 100.0f, 0.1f, 1.0f / 60);
        a.set_bool("go", (i / 45) % 2 == 1);
        if (i % 70 == 0)
            a.set_trigger("Combo");
        if (i % 333 == 0)
            a.play("Run", 0, 0.25f);
        // 1.5 s is three cycles of Walk (0.5 s) or almost four of Run (0.4 s), so a single call
        // has to cope with repeated events.
        a.advance(i % 97 == 0 ? 1.5f : 1.0f / 60); // the odd long frame: several cycles
    };
    // The warm-up is longer than the longest period in frame(), 333, so every branch runs several
    // times before counting starts.
    for (int i = 0; i < 1000; ++i)
        frame(i);
    // Read after the warm-up; the next loop continues at 1000 so the patterns carry on. Nothing
    // else may allocate before the check, because the counter covers the whole program.
    const long before = test::allocations();
    for (int i = 1000; i < 4000; ++i)
        frame(i);
    EXPECT_EQ(test::allocations() - before, 0);
}

} // namespace
} // namespace hc
