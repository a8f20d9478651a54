#pragma once
// A scene for the camera rig and the small player components: a TestWorld with the services
// they use (input, physics, animation) and every type they need registered.

#include "platform/animation/animation.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/render_types.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/ui_types.hpp"
#include "player/player_types.hpp"
#include "support/fake_game_services.hpp"
#include "support/services.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace hc::test {

class RigWorld : public ::testing::Test {
protected:
    RigWorld() {
        static const bool registered = [] {
            register_ui_types();
            register_physics_types();
            register_render_types();
            register_animation_types();
            register_navigation_types();
            register_player_types();
            return true;
        }();
        (void)registered;
        install_fake_game_services(world.scene(), fakes);
    }

    Scene& scene() { return world.scene(); }
    ScriptedInput& input() { return *scene().service<ScriptedInput>(); }
    GameObject& object(std::string_view path) { return world.object(path); }
    template <class T> T& component(std::string_view path) {
        T* c = world.object(path).get_component<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    void set_time_scale(float s) { world.runtime().mutable_time().set_time_scale(s); }

    GameServiceCalls fakes; // outlives the world, whose services write into it
    TestWorld world{{install::input, install::physics, install::animation}};
};

} // namespace hc::test
