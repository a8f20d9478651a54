/*
 * Leads the physics step, the late update and the manual call into one shared step, which first
 * makes sure there is a usable target and then follows it if the phase is the configured one.
 */
#include "player/abstract_target_follower.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"

#include <array>

namespace hc {

// The names are listed in the order of the enum's values, 0 to 2; keep both in step.
std::span<const std::string_view> enum_names(AbstractTargetFollower::UpdateType) {
    static constexpr std::array<std::string_view, 3> names{"FixedUpdate", "LateUpdate",
                                                           "ManualUpdate"};
    return names;
}

void AbstractTargetFollower::on_start() {
    if (m_AutoTargetPlayer)
        FindAndTargetPlayer();
    // Comes after the search, so a player found just now also supplies its rigidbody.
    if (Transform* t = m_Target.get())
        targetRigidbody = t->game_object().get_component<Rigidbody>();
}

void AbstractTargetFollower::fixed_update() {
    step(UpdateType::FixedUpdate);
}

void AbstractTargetFollower::late_update() {
    step(UpdateType::LateUpdate);
}

void AbstractTargetFollower::ManualUpdate() {
    step(UpdateType::ManualUpdate);
}

void AbstractTargetFollower::step(UpdateType phase) {
    // Runs in every phase, even those in which the rig does not follow.
    if (m_AutoTargetPlayer) {
        const Transform* t = m_Target.get();
        if (!t || !t->game_object().active_in_hierarchy())
            FindAndTargetPlayer();
    }
    if (m_UpdateType == phase)
        FollowTarget(time().delta_time());
}

void AbstractTargetFollower::FindAndTargetPlayer() {
    // The tag index answers this without walking the scene, so searching every step is cheap.
    if (GameObject* player = scene().find_with_tag(kPlayerTag))
        SetTarget(Ref<Transform>(player->transform()));
}

} // namespace hc
