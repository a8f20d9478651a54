#pragma once
// Frame time as game code sees it. Game time is scaled by the time scale; inside a physics step
// the frame's time is the physics step.

#include <cstdint>

namespace hc {

class Time {
public:
    float delta_time() const { return in_physics_step_ ? fixed_delta_time() : delta_; }
    float unscaled_delta_time() const { return unscaled_delta_; }
    // The physics step: 0.02 s times the time scale unless set otherwise.
    float fixed_delta_time() const {
        return fixed_override_ > 0 ? fixed_override_ : physics_step_base_ * time_scale_;
    }
    float time() const { return static_cast<float>(time_); }
    double time_precise() const { return time_; }
    float unscaled_time() const { return static_cast<float>(unscaled_time_); }
    double unscaled_time_precise() const { return unscaled_time_; }
    std::uint64_t frame_count() const { return frame_count_; }
    float time_scale() const { return time_scale_; }
    bool in_physics_step() const { return in_physics_step_; }

    void set_time_scale(float s) { time_scale_ = s < 0 ? 0 : s; }
    void set_physics_step_base(float seconds) { physics_step_base_ = seconds; }
    // A fixed physics step that ignores the time scale; 0 restores the scaled default.
    void set_fixed_delta_time(float seconds) { fixed_override_ = seconds; }

private:
    friend class Runtime;
    friend class TimeDriver;
    float delta_ = 0;
    float unscaled_delta_ = 0;
    double time_ = 0;
    double unscaled_time_ = 0;
    double physics_accumulator_ = 0;
    std::uint64_t frame_count_ = 0;
    float time_scale_ = 1;
    float physics_step_base_ = 0.02f;
    float fixed_override_ = 0;
    bool in_physics_step_ = false;
};

} // namespace hc
