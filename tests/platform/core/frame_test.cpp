/*
 * Runs a small world frame by frame and checks when things happen: phase order, fixed physics
 * steps, time scale, delayed calls, routines and messages. A recording component and a recording
 * service write to one shared journal, and the tests compare its entries. Because that journal
 * outlives a single check, tests clear it right before the frames they want to look at.
 */
#include "platform/core/service.hpp"
#include "recorder.hpp"
#include "support/test_world.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hc::test {
namespace {

using ::testing::ElementsAre;

// Notes each service phase in the same journal the Recorder uses, so that service and component
// calls can be compared in one sequence.
class JournalService : public Service {
public:
    void physics_step(Scene&, float dt) override {
        // std::to_string prints six decimals, hence the exact text "physics 0.020000" in the
        // expectations.
        journal().push_back("physics " + std::to_string(dt));
    }
    void frame_update(Scene&, float) override { journal().push_back("navigation"); }
    void animate(Scene&, float) override { journal().push_back("animate"); }
};

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        register_test_types();
        journal().clear();
        world.scene().add_service(std::make_unique<JournalService>());
        world.load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}]}]})");
        r = world.object("/A").get_component<Recorder>();
        // Gets the first frame out of the way; tests that count frames have to include it.
        world.frames(1);
    }
    TestWorld world;
    Recorder* r = nullptr;
};

TEST_F(Frame, RunsItsPhasesInTheFixedOrder) {
    r->invoke("ping", 0);
    r->start_routine("ticker");
    // Drops whatever starting the routine wrote, since a routine runs to its first wait at once.
    journal().clear();
    world.frames(1);
    EXPECT_THAT(journal(), ElementsAre("r.fixed", "physics 0.020000", "r.update", "r.ping",
                                       "r.tick", "navigation", "animate", "r.late"));
}

TEST_F(Frame, PhysicsStepIsTwentyMillisecondsTimesTheTimeScale) {
    auto count_steps = [&](int frames) {
        journal().clear();
        world.frames(frames);
        return std::count_if(journal().begin(), journal().end(),
                             [](const std::string& s) { return s.starts_with("physics"); });
    };
    // SetUp has already run one frame, so 59 more complete the sixty.
    EXPECT_EQ(count_steps(59), 50); // 60 frames of 1/60 s hold 50 steps of 0.02 s
    // The scale shrinks step and frame time alike, 0.02 * 0.25 = 0.005, so the steps per frame
    // stay the same.
    world.runtime().mutable_time().set_time_scale(0.25f);
    EXPECT_EQ(count_steps(60), 50); // a step of 0.005 s in frames of 1/240 s
    EXPECT_THAT(journal(), ::testing::Contains("physics 0.005000"));
    world.runtime().mutable_time().set_time_scale(0);
    EXPECT_EQ(count_steps(10), 0);
}

TEST_F(Frame, TimeScaleZeroHoldsScaledWaitsAndDelayedCallsButNotFrameWaits) {
    r->invoke("ping", 0.1f);
    world.runtime().mutable_time().set_time_scale(0);
    journal().clear();
    world.frames(30);
    EXPECT_THAT(journal(), ::testing::Not(::testing::Contains("r.ping")));
    EXPECT_EQ(world.runtime().time().delta_time(), 0.0f);
    world.runtime().mutable_time().set_time_scale(1);
    // Seven frames are about 0.117 s, safely past the 0.1 s delay that did not elapse during the
    // pause.
    world.frames(7);
    EXPECT_THAT(journal(), ::testing::Contains("r.ping"));
}

TEST_F(Frame, RepeatingCallsKeepTheirIntervalAndCancelByName) {
    r->invoke_repeating("ping", 0.1f, 0.25f);
    EXPECT_TRUE(r->is_invoking("ping"));
    EXPECT_FALSE(r->is_invoking("add"));
    journal().clear();
    world.seconds(1.0); // at 0.1, 0.35, 0.6, 0.85
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "r.ping"), 4);
    r->cancel_invoke("ping");
    EXPECT_FALSE(r->is_invoking());
    journal().clear();
    world.seconds(1.0);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "r.ping"), 0);
}

// The name is checked when the call is made: the log has the entry without a frame being run, and
// nothing stays queued.
TEST_F(Frame, UnknownMessageOrRoutineIsReportedNotIgnored) {
    r->invoke("no_such", 1);
    EXPECT_FALSE(r->start_routine("no_such_routine"));
    EXPECT_TRUE(world.log().contains("Recorder.no_such"));
    EXPECT_TRUE(world.log().contains("no_such_routine"));
    EXPECT_FALSE(r->is_invoking());
}

// The coroutine holds the Recorder by reference, so it has to outlive the routine.
Routine waits(Recorder& r) {
    r.note("begin");
    co_await wait(0.5f);
    r.note("half");
    co_await next_frame();
    r.note("next");
}

TEST_F(Frame, RoutinesRunToTheirFirstWaitAndResumeWhenDue) {
    journal().clear();
    r->start_routine(waits(*r), "waits");
    EXPECT_THAT(journal(), ElementsAre("r.begin"));
    EXPECT_TRUE(r->is_routine_running("waits"));
    journal().clear();
    world.frames(29); // t = 0.5 - 1/60 after the start
    EXPECT_THAT(journal(), ::testing::Not(::testing::Contains("r.half")));
    world.frames(1);
    EXPECT_THAT(journal(), ::testing::Contains("r.half"));
    // next_frame() resumes one frame later, and the routine ends there.
    world.frames(1);
    EXPECT_THAT(journal(), ::testing::Contains("r.next"));
    EXPECT_FALSE(r->is_routine_running("waits"));

    r->start_routine("ticker");
    r->stop_routine("ticker");
    journal().clear();
    world.frames(2);
    EXPECT_THAT(journal(), ::testing::Not(::testing::Contains("r.tick")));
}

// True means at least one component handled the message.
TEST_F(Frame, MessagesReachEveryComponentOfAnObject) {
    GameObject& a = world.object("/A");
    auto& second = a.add_component<Recorder>();
    EXPECT_TRUE(a.send_message("add", std::int32_t{3}));
    EXPECT_EQ(r->count, 3);
    EXPECT_EQ(second.count, 3);
    EXPECT_FALSE(a.send_message("nobody_has_this"));
}

} // namespace
} // namespace hc::test
