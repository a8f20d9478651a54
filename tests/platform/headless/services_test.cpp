// Services: the checked accessors, the services a type needs checked at scene start, the
// scripted implementations the headless runtime installs, and an implementation of a port's.

#include "platform/animation/animation.hpp"
#include "platform/headless/headless.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics.hpp"
#include "platform/sdk/analytics.hpp"
#include "platform/sdk/device.hpp"
#include "platform/storage/storage.hpp"
#include "platform/ui/audio.hpp"
#include "platform/ui/input.hpp"
#include "support/services.hpp"
#include "support/test_world.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hc::test {
namespace {

using ::testing::HasSubstr;

// Turns the exception into text so that each accessor can be checked in one line. A call that does
// not throw yields "no error", which matches no expected message; other exception types pass
// through.
template <class F> std::string error_of(F&& f) {
    try {
        f();
    } catch (const MissingServiceError& e) {
        return e.what();
    }
    return "no error";
}

// A plain TestWorld starts without these services. The message names the service, not the
// accessor, which is why prefs() reports Storage.
TEST(Services, AMissingServiceIsAnErrorNamingIt) {
    TestWorld world;
    Scene& s = world.scene();
    EXPECT_EQ(error_of([&] { s.input(); }), "the scene has no Input service installed");
    EXPECT_EQ(error_of([&] { s.audio(); }), "the scene has no Audio service installed");
    EXPECT_EQ(error_of([&] { s.physics(); }), "the scene has no Physics service installed");
    EXPECT_EQ(error_of([&] { s.navigation(); }), "the scene has no Navigation service installed");
    EXPECT_EQ(error_of([&] { s.animation(); }), "the scene has no Animation service installed");
    EXPECT_EQ(error_of([&] { s.prefs(); }), "the scene has no Storage service installed");
    EXPECT_EQ(error_of([&] { world.service<Device>(); }),
              "the scene has no Device service installed");
}

// The need is checked while the scene loads, so the error can point at the component that has it,
// instead of appearing when a sound is first played.
TEST(Services, ASceneWhoseTypesNeedAMissingServiceIsRefusedAtStart) {
    register_platform_types();
    const SceneData scene =
        SceneData().object(obj("Speaker").add(comp("AudioSource").field("play_on_awake", true)));
    TestWorld without;
    try {
        without.load(scene);
        FAIL() << "loaded";
    } catch (const SceneLoadError& e) {
        EXPECT_EQ(std::string(e.what()), "test.json: /objects/0/components/0: a scene with the "
                                         "Audio service installed (AudioSource needs it)");
    }
    // A refused scene must leave none of its objects behind.
    EXPECT_EQ(without.scene().find("Speaker"), nullptr);

    // The same data loads once audio is installed, which shows that the missing service was the
    // only obstacle.
    TestWorld with{{install::audio}};
    EXPECT_NO_THROW(with.load(scene));
}

TEST(Services, TheHeadlessRuntimeInstallsTheScriptedOnes) {
    // Declared before the runtime so that the directory is removed only after the runtime that
    // uses it is gone.
    TempDir data;
    RuntimeOptions o;
    o.data_dir = data.path();
    auto rt = make_headless_runtime(o);
    Scene& s = rt->scene();
    // service<T>() gives a null pointer when nothing matches, unlike the named accessors, which
    // throw; hence the two styles of check below.
    EXPECT_NE(s.service<ScriptedInput>(), nullptr);
    EXPECT_NE(s.service<ScriptedAudio>(), nullptr);
    EXPECT_NE(s.service<ScriptedDevice>(), nullptr);
    EXPECT_NE(s.service<ScriptedAnalytics>(), nullptr);
    // The interface accessor and the lookup by concrete type must reach the same object, so what a
    // test scripts is what game code reads.
    EXPECT_EQ(&s.input(), s.service<ScriptedInput>());
    EXPECT_NO_THROW(s.physics());
    EXPECT_NO_THROW(s.navigation());
    EXPECT_NO_THROW(s.animation());
    EXPECT_NO_THROW(s.prefs());
}

// A port's input: every axis reads one value, nothing is pressed.
class TiltInput final : public Input {
public:
    // 0.25 has an exact float representation, so the test can compare with plain equality.
    float get_axis(std::string_view) const override { return 0.25f; }
    bool get_button(std::string_view) const override { return false; }
    bool get_button_down(std::string_view) const override { return false; }
    bool get_button_up(std::string_view) const override { return false; }
    bool get_key(std::string_view) const override { return false; }
    bool get_key_down(std::string_view) const override { return false; }
    bool get_key_up(std::string_view) const override { return false; }
    bool joystick_touched(std::string_view) const override { return false; }
    float joystick_x(std::string_view) const override { return 0; }
    float joystick_y(std::string_view) const override { return 0; }
    // Drops the listener, which is consistent with a joystick that is never touched.
    void add_joystick_listener(JoystickListener) override {}
    bool get_mouse_button(int) const override { return false; }
    bool get_mouse_button_down(int) const override { return false; }
    bool get_mouse_button_up(int) const override { return false; }
};

TEST(Services, APortReplacesTheInputGameCodeReads) {
    TestWorld world;
    // The scene takes ownership. The object is added under its concrete type, yet input() must
    // find it as an Input.
    world.scene().add_service(std::make_unique<TiltInput>());
    EXPECT_EQ(world.scene().input().get_axis("Vertical"), 0.25f);
    // Lookup goes by the real type of what is installed: an Input that is not a ScriptedInput must
    // not be returned as one.
    EXPECT_EQ(world.scene().service<ScriptedInput>(), nullptr);
}

} // namespace
} // namespace hc::test
