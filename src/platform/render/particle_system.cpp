#include "platform/render/particle_system.hpp"

#include "platform/core/math.hpp"
#include "platform/core/time.hpp"

namespace hc {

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
