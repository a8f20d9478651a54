/*
 * Ties a scene object to the agent that stands for it in the navigation crowd. on_enable()
 * registers with the Navigation service, which holds the crowd; after that the queries and
 * commands ask crowd() first and pass id_ on to it. Without a crowd they fall back to a neutral
 * answer: false, zero, none or the object's own position. The fields are not sent from here:
 * params() packs them for the crowd.
 */
#include "platform/navigation/nav_mesh_agent.hpp"

#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/navigation/nav_crowd.hpp"
#include "platform/navigation/navigation.hpp"

#include <cmath>

namespace hc {

// The service lists this agent, so it has to be taken out before its memory goes; a null nav_
// means it is not registered.
NavMeshAgent::~NavMeshAgent() {
    if (nav_)
        nav_->remove(*this);
}

void NavMeshAgent::describe(TypeBuilder<NavMeshAgent>& b) {
    b.field("speed", &NavMeshAgent::speed)
        .field("angular_speed", &NavMeshAgent::angular_speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stopping_distance", &NavMeshAgent::stopping_distance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("base_offset", &NavMeshAgent::base_offset)
        .field("update_position", &NavMeshAgent::update_position)
        .field("update_rotation", &NavMeshAgent::update_rotation)
        .field("auto_braking", &NavMeshAgent::auto_braking)
        .field("area_mask", &NavMeshAgent::area_mask);
    b.validate(&NavMeshAgent::validate);
}

std::string NavMeshAgent::validate(const Component& c) {
    const auto& a = static_cast<const NavMeshAgent&>(c);
    const float not_negative[] = {a.speed, a.angular_speed, a.acceleration, a.stopping_distance};
    // NaN compares false with everything, so v < 0 alone would let it through.
    for (float v : not_negative)
        if (!std::isfinite(v) || v < 0)
            return "an agent speed, angular speed, acceleration and stopping distance >= 0";
    if (!std::isfinite(a.radius) || !std::isfinite(a.height) || a.radius <= 0 || a.height <= 0)
        return "an agent radius and height above 0";
    if (!std::isfinite(a.base_offset))
        return "a finite agent base offset";
    return {};
}

NavAgentParams NavMeshAgent::params() const {
    NavAgentParams p;
    p.radius = radius;
    p.height = height;
    // Stopping is expressed as a top speed of 0, which leaves the destination and path alone.
    p.speed = stopped_ ? 0 : speed;
    p.acceleration = acceleration;
    p.stopping_distance = stopping_distance;
    // The default -1 becomes 0xFFFFFFFF, every area bit set.
    p.area_mask = static_cast<std::uint32_t>(area_mask);
    p.auto_braking = auto_braking;
    return p;
}

NavCrowd* NavMeshAgent::crowd() const {
    // Both are needed: an agent can be registered and still have no id_ when the scene has no
    // mesh.
    return nav_ && id_ ? nav_->crowd() : nullptr;
}

void NavMeshAgent::on_enable() {
    if (Navigation* n = scene().service<Navigation>())
        n->add(*this);
}

void NavMeshAgent::on_disable() {
    if (nav_)
        nav_->remove(*this);
}

bool NavMeshAgent::set_destination(Vec3 target) {
    NavCrowd* c = crowd();
    return c && c->set_destination(id_, target);
}

Vec3 NavMeshAgent::destination() const {
    NavCrowd* c = crowd();
    if (c && c->has_destination(id_))
        return c->destination(id_);
    return transform().position();
}

float NavMeshAgent::remaining_distance() const {
    NavCrowd* c = crowd();
    // Off the mesh this is 0 as well, so 0 alone does not prove arrival.
    return c ? c->remaining_distance(id_) : 0.0f;
}

Vec3 NavMeshAgent::desired_velocity() const {
    NavCrowd* c = crowd();
    return c ? c->desired_velocity(id_) : Vec3{};
}

Vec3 NavMeshAgent::velocity() const {
    NavCrowd* c = crowd();
    return c ? c->velocity(id_) : Vec3{};
}

bool NavMeshAgent::has_path() const {
    NavCrowd* c = crowd();
    return c && c->has_path(id_);
}

bool NavMeshAgent::path_pending() const {
    NavCrowd* c = crowd();
    return c && c->path_pending(id_);
}

NavPathStatus NavMeshAgent::path_status() const {
    NavCrowd* c = crowd();
    if (!c || !c->has_path(id_))
        return NavPathStatus::none;
    return c->path_partial(id_) ? NavPathStatus::partial : NavPathStatus::complete;
}

bool NavMeshAgent::warp(Vec3 position) {
    NavCrowd* c = crowd();
    if (!c)
        return false;
    // The crowd works at mesh height: with base_offset 1, an object position at y 3 asks for the
    // mesh near y 2.
    const Vec3 at = position - Vec3::up() * base_offset;
    // An agent already on the mesh is moved; one that is off it has to be enabled there instead.
    if (!(c->enabled(id_) ? c->warp(id_, at) : c->enable(id_, at)))
        return false;
    Transform& t = transform();
    // Read back from the crowd, since the mesh point found can differ from the one asked for.
    if (update_position)
        t.set_position(c->position(id_) + Vec3::up() * base_offset);
    // Recorded even when the object stays put, so that the next update does not take this jump for
    // an outside move and drag the agent after it.
    last_position_ = t.position();
    return true;
}

bool NavMeshAgent::is_on_nav_mesh() const {
    NavCrowd* c = crowd();
    return c && c->enabled(id_);
}

void NavMeshAgent::reset_path() {
    if (NavCrowd* c = crowd())
        c->reset_path(id_);
}

Vec3 NavMeshAgent::next_position() const {
    NavCrowd* c = crowd();
    if (!c || !c->enabled(id_))
        return transform().position();
    return c->position(id_) + Vec3::up() * base_offset;
}

} // namespace hc
