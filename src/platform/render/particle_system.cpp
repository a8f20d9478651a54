/*
 * Tracks an effect's cycle by the game clock: play stores the start time, is_playing measures from
 * it, and for one-shot effects with a stop action play also books the delayed disable or destroy.
 */
#include "platform/render/particle_system.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"

#include <array>
#include <cmath>

namespace hc {

namespace {
constexpr std::array<std::string_view, 3> kStopActionNames{"none", "disable", "destroy"};
} // namespace

std::span<const std::string_view> enum_names(ParticleStopAction) {
    return kStopActionNames;
}

void ParticleSystem::on_enable() {
    if (play_on_awake)
        play();
}

void ParticleSystem::on_disable() {
    stop();
}

void ParticleSystem::play() {
    // Playing again restarts the cycle, as a triggered burst does.
    playing_ = true;
    started_at_ = time().time_precise();
    plays_ = sat_add(plays_, 1);
    if (loop || stop_action == ParticleStopAction::none || !is_active_and_enabled())
        return;
    const float delay = std::isfinite(duration) && duration > 0 ? duration : 0;
    if (stop_action == ParticleStopAction::destroy) {
        // The flag keeps a replay from booking a second destroy, so the delay of the first one
        // stands.
        if (!destroy_scheduled_)
            scene().destroy(game_object(), delay);
        destroy_scheduled_ = true;
        return;
    }
    // Drops the call of an earlier play: replayed at 0.5 s with duration 1, the cycle ends at 1.5
    // s, not 1 s.
    cancel_invoke("end_cycle");
    invoke("end_cycle", delay);
}

void ParticleSystem::end_cycle() {
    // Leaves the object active if loop was switched on after the call was booked.
    if (stop_action == ParticleStopAction::disable && !is_playing())
        game_object().set_active(false);
}

void ParticleSystem::stop() {
    playing_ = false;
}

bool ParticleSystem::is_playing() const {
    if (!playing_)
        return false;
    if (loop)
        return true;
    // NaN or negative durations end at once.
    return time().time_precise() - started_at_ < static_cast<double>(duration);
}

} // namespace hc
