#pragma once
// A scene service (physics, navigation, animation, ...). The runtime calls each service at its
// fixed place in the frame; game code reaches a service through the scene. A service that
// types may require names itself: `static constexpr std::string_view kServiceName`.

#include <stdexcept>
#include <string>
#include <string_view>

namespace hc {

class GameObject;
class Scene;

// A service that code asked for is not installed: a set-up fault of the program (a port that
// left one out), named rather than reached through a null pointer.
class MissingServiceError : public std::logic_error {
public:
    explicit MissingServiceError(std::string_view service)
        : std::logic_error("the scene has no " + std::string(service) + " service installed") {}
};

class Service {
public:
    virtual ~Service() = default;

    // After every physics-step hook: advance the simulation and deliver its events.
    virtual void physics_step(Scene&, float /*dt*/) {}
    // After routines, before animators (navigation agents move here).
    virtual void frame_update(Scene&, float /*dt*/) {}
    // Animators advance: state time, transitions, events, hooks, root motion.
    virtual void animate(Scene&, float /*dt*/) {}
    // A scene file has just been loaded into the scene and activated.
    virtual void scene_loaded(Scene&) {}
    // An active object's layer changed (colliders follow it).
    virtual void object_layer_changed(GameObject&) {}
};

} // namespace hc
