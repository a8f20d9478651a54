#pragma once
// A navigation agent on a scene object: walks the scene's navigation mesh to a destination with
// the other agents, steering around them and around carved obstacles.
//
// While enabled on an active object the agent is in the Navigation service's crowd, placed at
// the mesh point nearest its object (less `base_offset` up); disabling it or deactivating the
// object takes it out and forgets its path. Each frame (after routines, before animators) the
// service advances the crowd and, with `update_position`, puts the object at the agent's
// position (plus `base_offset` up) and, with `update_rotation`, turns it towards where it is
// going at `angular_speed`. An object moved by something else (physics, root motion, game code)
// takes the agent with it: the agent slides along the mesh to the object's new position and
// keeps its path. With `update_position` off the agent simulates and steers without moving its
// object; whatever moves the object instead (typically with desired_velocity()) drags it along.
//
// Changes of the fields take effect at the next navigation update. Without a mesh (a scene
// with no static geometry) the agent is off the mesh and every operation does nothing.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/navigation/nav_types.hpp"

#include <cstdint>
#include <string>

namespace hc {

class Navigation;
class NavCrowd;

class NavMeshAgent : public Component {
public:
    // Scene data.
    float speed = 3.5f;          // m/s, top speed along the path
    float angular_speed = 120;   // degrees/s, how fast update_rotation turns the object
    float acceleration = 8;      // m/s²
    float stopping_distance = 0; // m: the agent halts this close to its destination
    float radius = 0.5f;         // m, for avoiding other agents
    float height = 2;            // m
    float base_offset = 0;       // m, the object's height above the agent's mesh point
    bool update_position = true;
    bool update_rotation = true;
    bool auto_braking = true;    // slow down before the destination instead of overshooting
    std::int32_t area_mask = -1; // bit a: may walk areas of index a; -1 = every area

    NavMeshAgent() = default;
    ~NavMeshAgent() override;

    static void describe(TypeBuilder<NavMeshAgent>& b);
    // Scene-load check of the sizes and speeds; empty when fine.
    static std::string validate(const Component& c);

    // Plans a path to the mesh point nearest `target`; false when the agent is off the mesh or
    // nothing of the mesh is near the target. The path is pending until the next update.
    bool set_destination(Vec3 target);
    // The mesh point being walked to; the object's position without a destination.
    Vec3 destination() const;
    // Along the path; 0 without destination, the straight-line distance while the path is
    // pending, infinite when no path was found.
    float remaining_distance() const;
    // The velocity the agent wants (path and avoidance) and the one it moves with.
    Vec3 desired_velocity() const;
    Vec3 velocity() const;
    bool has_path() const;
    bool path_pending() const;
    // none without a path (or when none was found), partial when the destination cannot be
    // reached and the path ends at the reachable point nearest it.
    NavPathStatus path_status() const;
    // A stopped agent keeps its path but slows to a halt until it is resumed.
    bool is_stopped() const { return stopped_; }
    void set_is_stopped(bool stopped) { stopped_ = stopped; }
    // Puts the agent (and with update_position its object) at the mesh point nearest
    // `position` at once, also when it was off the mesh; false when there is none.
    bool warp(Vec3 position);
    bool is_on_nav_mesh() const;
    void reset_path();
    // The agent's simulated position, `base_offset` up: where update_position puts the object.
    Vec3 next_position() const;

    float get_speed() const { return speed; }
    void set_speed(float s) { speed = s; }
    float get_stopping_distance() const { return stopping_distance; }
    void set_stopping_distance(float d) { stopping_distance = d; }

    // The parameters the crowd simulates with (speed 0 while stopped).
    NavAgentParams params() const;
    // The agent in the service's crowd; none while off the mesh or unregistered.
    NavAgentId agent_id() const { return id_; }

    void on_enable() override;
    void on_disable() override;

private:
    friend class Navigation;

    // The crowd holding this agent, or null (unregistered, or no mesh).
    NavCrowd* crowd() const;

    // Valid while the agent is registered with the service.
    Navigation* nav_ = nullptr;
    std::int32_t slot_ = -1; // in the service's agent list
    NavAgentId id_;          // in the service's crowd; none without a mesh
    NavAgentParams pushed_;  // last handed to the crowd (or refused)
    Vec3 last_position_{};   // the object's position as the last update left it
    bool stopped_ = false;
};

} // namespace hc
