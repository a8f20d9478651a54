#pragma once
// Base of the follow camera rigs: holds the target, finds the "Player" object when the target is
// missing or inactive, and follows in the frame phase chosen by m_UpdateType.

#include "platform/core/component.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/rigidbody.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace hc {

class AbstractTargetFollower : public Component {
public:
    // The phase in which the rig follows: the physics step, after every frame, or on request.
    enum class UpdateType : std::int32_t { FixedUpdate = 0, LateUpdate = 1, ManualUpdate = 2 };
    friend std::span<const std::string_view> enum_names(UpdateType);

    Ref<Transform> m_Target;
    bool m_AutoTargetPlayer = true;
    UpdateType m_UpdateType = UpdateType::FixedUpdate;
    Ref<Rigidbody> targetRigidbody; // looked up at start

    static constexpr std::string_view kPlayerTag = "Player";

    void on_start() override;
    void fixed_update() override;
    void late_update() override;
    // Follows once when m_UpdateType is ManualUpdate.
    void ManualUpdate();

    virtual void SetTarget(Ref<Transform> target) { m_Target = target; }
    Ref<Transform> Target() const { return m_Target; }

    // Takes the first active object tagged "Player" as the target, if there is one.
    void FindAndTargetPlayer();

protected:
    virtual void FollowTarget(float delta_time) = 0;

    template <class T> static void describe_follower(TypeBuilder<T>& b) {
        b.field("m_Target", &AbstractTargetFollower::m_Target)
            .field("m_AutoTargetPlayer", &AbstractTargetFollower::m_AutoTargetPlayer)
            .field("m_UpdateType", &AbstractTargetFollower::m_UpdateType)
            .message("ManualUpdate", &AbstractTargetFollower::ManualUpdate);
    }

private:
    void step(UpdateType phase);
};

} // namespace hc
