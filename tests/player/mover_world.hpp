/*
 * Builds a scene as JSON text, loads it into a test world and gives the tests short ways to reach
 * the hero's components. The fixture's constructor registers the component types and installs the
 * fake services, so a test can set its fakes before calling load(). load() turns the options into
 * objects, loads them with the animator controller and runs one frame. The accessors look the hero
 * up by path on each call and so work only after load(). The tests then either call the mover
 * directly or steer it through the scripted input.
 */
#pragma once
// A small world for the character mover: a ground box, a main camera and a capsule-bodied hero
// with an animator whose controller has the locomotion parameters and the states the mover
// tests ("Grounded", "Airborne", and "Punch", which is neither).

#include "platform/animation/animation.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/render_types.hpp"
#include "platform/ui/input.hpp"
#include "player/third_person_character.hpp"
#include "player/third_person_user_control.hpp"
#include "support/fake_game_services.hpp"
#include "support/services.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>
#include <string>

namespace hc::test {

// What a test may vary. The two strings are pasted into the scene unchecked, so they must be valid
// JSON values.
struct MoverSceneOptions {
    bool camera = true;
    // Without the stick component nothing else calls Move, and a test can drive the mover by hand.
    bool user_control = true;
    Vec3 hero_position{0, 0, 0};
    std::string camera_rotation = "[0, 0, 0]";
    // An override replaces the whole object, so it has to repeat "ground_layer" next to the fields
    // it adds.
    std::string character_fields = R"({"ground_layer": 1})";
};

// "OnGround" starts true and alone switches between "Grounded" and "Airborne". "Punch" has no
// transitions, so a test that plays it stays there. "Grounded" moves at 2 m/s times "Forward",
// which is what the root motion test measures.
inline const std::string kHeroController = R"({
    "parameters": [{"name": "Forward", "type": "float"}, {"name": "Turn", "type": "float"},
                   {"name": "Crouch", "type": "bool"}, {"name": "OnGround", "type": "bool", "default": true},
                   {"name": "Jump", "type": "float"}, {"name": "JumpLeg", "type": "float"}],
    "states": [
        {"name": "Grounded", "length": 1, "loop": true,
         "motion": {"velocity": [0, 0, 2], "velocity_scale": ["Forward"]},
         "transitions": [{"to": "Airborne", "conditions": [{"parameter": "OnGround", "mode": "false"}]}]},
        {"name": "Airborne", "length": 1, "loop": true,
         "transitions": [{"to": "Grounded", "conditions": [{"parameter": "OnGround", "mode": "true"}]}]},
        {"name": "Punch", "length": 1, "loop": true}]})";

class MoverTest : public ::testing::Test {
protected:
    MoverTest() {
        // The type registry is global to the process while the fixture is built anew for each
        // test. The static's initialiser runs once, so the types are not registered again.
        static const bool once = [] {
            register_physics_types();
            register_animation_types();
            register_render_types();
            TypeRegistry::global().add<ThirdPersonCharacter>("ThirdPersonCharacter");
            TypeRegistry::global().add<ThirdPersonUserControl>("ThirdPersonUserControl");
            return true;
        }();
        (void)once;
        install_fake_game_services(world.scene(), fakes);
    }

    // Builds the objects in order, each optional part adding its own leading comma, so leaving one
    // out keeps the JSON valid.
    void load(const MoverSceneOptions& o = {}) {
        const Vec3 p = o.hero_position;
        // The ground is 1 thick and centred at -0.5, so its top is at y = 0, where the hero's feet
        // start by default. The ceiling starts inactive and spans 1.3 to 1.7.
        std::string objects = R"(
            {"name": "Ground", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [60, 1, 60]}}]},
            {"name": "Ceiling", "active": false, "position": [0, 1.5, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [4, 0.4, 4]}}]})";
        if (o.camera)
            objects += R"(, {"name": "Cam", "tag": "MainCamera", "position": [0, 2, -5],
                             "rotation": )" +
                       o.camera_rotation + R"(, "components": [{"type": "Camera"}]})";
        objects += R"(, {"name": "Hero", "layer": "Player", "position": [)" + std::to_string(p.x) +
                   "," + std::to_string(p.y) + "," + std::to_string(p.z) +
                   R"(], "components": [
                {"type": "Rigidbody"},
                {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "height": 1.8, "radius": 0.3}},
                {"type": "Animator", "fields": {"controller": "hero"}},
                {"type": "ThirdPersonCharacter", "fields": )" +
                   o.character_fields + "}";
        if (o.user_control)
            objects += R"(, {"type": "ThirdPersonUserControl"})";
        objects += "]}";
        world.load(R"({"layers": {"Player": 8}, "assets": {"controllers": {"hero": )" +
                   kHeroController + R"(}}, "objects": [)" + objects + "]}");
        world.frames(1); // first-frame hooks
    }

    GameObject& hero() { return world.object("/Hero"); }
    // Dereferenced unchecked, like the accessors below; control() also needs a scene loaded with
    // the stick component.
    ThirdPersonCharacter& mover() { return *hero().get_component<ThirdPersonCharacter>(); }
    ThirdPersonUserControl& control() { return *hero().get_component<ThirdPersonUserControl>(); }
    Rigidbody& body() { return *hero().get_component<Rigidbody>(); }
    CapsuleCollider& capsule() { return *hero().get_component<CapsuleCollider>(); }
    Animator& animator() { return *hero().get_component<Animator>(); }
    ScriptedInput& input() { return *world.scene().service<ScriptedInput>(); }

    GameServiceCalls fakes; // outlives the world, whose services write into it
    TestWorld world{{install::physics, install::animation, install::input}};
};

} // namespace hc::test
