#pragma once
// A scene service (physics, navigation, animation, ...). The runtime calls each service at its
// fixed place in the frame; game code reaches a service through the scene.

namespace hc {

class GameObject;
class Scene;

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
