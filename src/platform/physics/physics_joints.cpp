// Joint components entering and leaving the world: a joint is made once both its bodies are
// in, taken out with either, and waits in the pending list meanwhile.

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/character_joint.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"

#include <algorithm>
#include <stdexcept>

namespace hc {

void Physics::add_joint(CharacterJoint& j) {
    CharacterJoint::Live& l = j.live_;
    if (l.physics)
        return;
    l.physics = this;
    if (!j.game_object().get_component<Rigidbody>())
        log::error(j.game_object().path() + ": a CharacterJoint needs a Rigidbody on its object");
    if (!make_joint(j)) {
        l.pending = true;
        pending_joints_.push_back(&j);
    }
}

void Physics::remove_joint(CharacterJoint& j) {
    CharacterJoint::Live& l = j.live_;
    if (!l.physics)
        return;
    unmake_joint(j);
    if (l.pending)
        std::erase(pending_joints_, &j);
    l.pending = false;
    l.physics = nullptr; // the rest pose stays for the next time
}

bool Physics::make_joint(CharacterJoint& j) {
    CharacterJoint::Live& l = j.live_;
    Rigidbody* body = j.game_object().get_component<Rigidbody>();
    Rigidbody* other = j.connected_body.get();
    if (!body || !body->live_.id || (other && !other->live_.id))
        return false;
    if (l.has_rest && !l.rest_connected.same_target(Ref<Rigidbody>(other)))
        l.has_rest = false; // made against another body: its rest pose says nothing here
    JointDesc d;
    d.body = body->live_.id;
    d.connected = other ? other->live_.id : BodyId{};
    d.anchor = scale(j.anchor, j.transform().lossy_scale());
    d.axis = j.axis;
    d.swing_axis = j.swing_axis;
    d.low_twist = j.low_twist_limit * kDeg2Rad;
    d.high_twist = j.high_twist_limit * kDeg2Rad;
    d.swing1 = j.swing1_limit * kDeg2Rad;
    d.swing2 = j.swing2_limit * kDeg2Rad;
    d.collide_connected = j.enable_collision;
    d.has_rest = l.has_rest;
    d.rest = l.rest;
    try {
        l.id = world_.create_joint(d);
    } catch (const std::invalid_argument& e) {
        log::error(j.game_object().path() + ": " + e.what());
        return true; // nothing to wait for
    }
    if (!l.has_rest) {
        l.has_rest = true;
        l.rest = world_.joint_rest(l.id);
        l.rest_connected = Ref<Rigidbody>(other);
    }
    l.body = body;
    l.connected = other;
    body->live_.joints.push_back(&j);
    if (other)
        other->live_.joints.push_back(&j);
    return true;
}

void Physics::unmake_joint(CharacterJoint& j) {
    CharacterJoint::Live& l = j.live_;
    if (!l.id)
        return;
    world_.destroy_joint(l.id);
    std::erase(l.body->live_.joints, &j);
    if (l.connected)
        std::erase(l.connected->live_.joints, &j);
    l.id = {};
    l.body = l.connected = nullptr;
}

void Physics::retry_joints() {
    // Made joints leave the list; the order of the others is kept.
    std::erase_if(pending_joints_, [this](CharacterJoint* j) {
        if (!make_joint(*j))
            return false;
        j->live_.pending = false;
        return true;
    });
}

} // namespace hc
