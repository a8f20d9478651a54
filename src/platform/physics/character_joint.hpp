#pragma once
// A ball joint that hangs this object's body (a limb) from another body, or from the world:
// the limb turns about `anchor` within a cone around `axis` (half-angles `swing1_limit` about
// `swing_axis` and `swing2_limit` about the third axis) and twists about `axis` within
// [`low_twist_limit`, `high_twist_limit`]. Anchor and axes are in the object's frame; angles in
// degrees, relative to the rest pose: the bodies' pose when the joint is first made, which it
// keeps while it is switched off and on (reset_rest_pose() takes the current one instead).
//
// The joint is made once this object's body and the connected body are both in the world, and
// acts while at least one of them is dynamic; a connected body that is gone leaves the limb
// hanging from the world where the anchor is.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/physics/physics_types.hpp"
#include "platform/physics/rigidbody.hpp"

#include <string>

namespace hc {

class Physics;
class Rigidbody;

class CharacterJoint : public Component {
public:
    Ref<Rigidbody> connected_body;
    Vec3 anchor{};
    Vec3 axis{1, 0, 0};
    Vec3 swing_axis{0, 1, 0};
    float low_twist_limit = -20;
    float high_twist_limit = 70;
    float swing1_limit = 40;
    float swing2_limit = 40;
    bool enable_collision = false; // whether the two bodies still collide with each other

    CharacterJoint() = default;
    ~CharacterJoint() override;

    // Whether the joint is made in the world (both bodies there).
    bool made() const { return static_cast<bool>(live_.id); }
    JointId id() const { return live_.id; }
    // The next time the joint is made, the pose the bodies stand in then is its rest.
    void reset_rest_pose();

    void on_enable() override;
    void on_disable() override;

    static void describe(TypeBuilder<CharacterJoint>& b) {
        b.field("connected_body", &CharacterJoint::connected_body)
            .field("anchor", &CharacterJoint::anchor)
            .field("axis", &CharacterJoint::axis)
            .field("swing_axis", &CharacterJoint::swing_axis)
            .field("low_twist_limit", &CharacterJoint::low_twist_limit)
            .field("high_twist_limit", &CharacterJoint::high_twist_limit)
            .field("swing1_limit", &CharacterJoint::swing1_limit)
            .field("swing2_limit", &CharacterJoint::swing2_limit)
            .field("enable_collision", &CharacterJoint::enable_collision);
        b.validate(&CharacterJoint::validate);
    }
    static std::string validate(const Component& c);

private:
    friend class Physics;

    // Run-time state; a copy starts without any, and so takes its own rest pose.
    struct Live {
        Physics* physics = nullptr;
        JointId id;
        Rigidbody* body = nullptr;
        Rigidbody* connected = nullptr;
        bool pending = false; // waiting for its bodies
        bool has_rest = false;
        Pose rest;                     // in the frame of the body it was first made with
        Ref<Rigidbody> rest_connected; // that body, empty for the world
        Live() = default;
        Live(const Live&) {}
        Live& operator=(const Live&) = default;
    };
    Live live_;
};

} // namespace hc
