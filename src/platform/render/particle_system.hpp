#pragma once
// A particle effect, as state: whether it plays and how often it was started. Nothing is drawn
// headless; game code starts and stops effects and tests observe that. No per-frame hook: the
// end of a cycle is read from the clock.

#include "platform/core/component.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace hc {

// What a one-shot effect does with its object when its cycle ends, so spawned effects clean
// up after themselves: nothing, deactivate it (pooled effects) or destroy it (one-off copies).
enum class ParticleStopAction : std::int32_t { none, disable, destroy };
std::span<const std::string_view> enum_names(ParticleStopAction);

class ParticleSystem : public Component {
public:
    bool play_on_awake = true;
    bool loop = false;
    float duration = 1; // seconds of one cycle
    ParticleStopAction stop_action = ParticleStopAction::none;

    void play();
    void stop();
    // Playing until stopped when looping, else for `duration` seconds of game time.
    bool is_playing() const;
    // Times the effect was started (saturating), the starts on enable included.
    std::int32_t plays() const { return plays_; }

    // With play_on_awake the effect starts whenever it is enabled; disabling stops it.
    void on_enable() override;
    void on_disable() override;

    static void describe(TypeBuilder<ParticleSystem>& b) {
        b.field("play_on_awake", &ParticleSystem::play_on_awake)
            .field("loop", &ParticleSystem::loop)
            .field("duration", &ParticleSystem::duration)
            .field("stop_action", &ParticleSystem::stop_action)
            .message("Play", &ParticleSystem::play)
            .message("Stop", &ParticleSystem::stop)
            .message("end_cycle", &ParticleSystem::end_cycle);
    }

    // Delayed call at the end of a one-shot cycle: applies the stop action.
    void end_cycle();

private:
    bool playing_ = false;
    bool destroy_scheduled_ = false;
    double started_at_ = 0;
    std::int32_t plays_ = 0;
};

} // namespace hc
