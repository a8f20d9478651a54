/*
 * Feeds scripted input by hand and checks what the query methods answer. Buttons, keys and pointer
 * buttons go through the world's frames: a press or release fed between frames is seen from the
 * next frame on, and its down or up edge lasts for that frame alone. Axes, joysticks and the
 * cursor state can be read back at once, without a frame.
 */
#include "kits_world.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hc::test {
namespace {

TEST(TouchInput, ButtonsKeysAndPointerButtonsAreDownAndUpForOneFrame) {
    KitsWorld w;
    ScriptedInput& in = *w.input;
    // Before the first frame nothing reads as pressed or released, pointer buttons included.
    EXPECT_FALSE(in.get_mouse_button_down(0));
    EXPECT_FALSE(in.get_mouse_button_up(0));
    EXPECT_FALSE(in.get_key_down("space"));

    in.press("Jump");
    in.press_key("space");
    in.press_mouse_button(0);
    // The same holds for keys and pointer buttons, so every press or release below is followed by
    // a frame before it is checked.
    EXPECT_FALSE(in.get_button_down("Jump")) << "input fed between frames belongs to the next";
    w.frames(1);
    EXPECT_TRUE(in.get_button("Jump") && in.get_button_down("Jump"));
    EXPECT_TRUE(in.get_key("space") && in.get_key_down("space"));
    EXPECT_TRUE(in.get_mouse_button(0) && in.get_mouse_button_down(0));
    EXPECT_FALSE(in.get_mouse_button(1));
    w.frames(1);
    // The button is still held, so its state stays true while the down edge has passed.
    EXPECT_TRUE(in.get_button("Jump"));
    EXPECT_FALSE(in.get_button_down("Jump"));
    EXPECT_FALSE(in.get_key_down("space"));
    EXPECT_FALSE(in.get_mouse_button_down(0));

    in.release("Jump");
    in.release_key("space");
    in.release_mouse_button(0);
    in.release_mouse_button(0); // a second release changes nothing
    w.frames(1);
    EXPECT_TRUE(in.get_button_up("Jump"));
    EXPECT_TRUE(in.get_key_up("space"));
    EXPECT_TRUE(in.get_mouse_button_up(0));
    EXPECT_FALSE(in.get_mouse_button(0));
    w.frames(1);
    // One frame later the up edges are gone as well.
    EXPECT_FALSE(in.get_button_up("Jump") || in.get_key_up("space") || in.get_mouse_button_up(0));

    // Pointer numbers outside 0..2 are never pressed.
    in.press_mouse_button(7);
    in.press_mouse_button(-1);
    w.frames(1);
    EXPECT_FALSE(in.get_mouse_button(7) || in.get_mouse_button(-1));
}

TEST(TouchInput, KeysIgnoreCaseAndAreNotButtons) {
    KitsWorld w;
    ScriptedInput& in = *w.input;
    in.press_key("C");
    in.press("Run");
    w.frames(1);
    EXPECT_TRUE(in.get_key("c"));
    // The key was pressed as "C", and both spellings find it, since case is folded on the press as
    // well as on the query.
    EXPECT_TRUE(in.get_key("C"));
    EXPECT_TRUE(in.get_key_down("c"));
    EXPECT_FALSE(in.get_button("C")) << "a key is not the button of the same name";
    EXPECT_FALSE(in.get_key("Run"));
    EXPECT_FALSE(in.get_key("left shift"));
    // Releasing under the other spelling has to let go of the same key.
    in.release_key("c");
    w.frames(1);
    EXPECT_FALSE(in.get_key("C"));
    EXPECT_TRUE(in.get_key_up("C"));
}

TEST(TouchInput, AxesAndJoysticksHoldTheirValues) {
    KitsWorld w;
    ScriptedInput& in = *w.input;
    EXPECT_EQ(in.get_axis("Horizontal"), 0);
    in.set_axis("Mouse X", 0.25f);
    in.set_axis("Mouse X", -0.5f);
    // Setting an axis replaces its value: the result is -0.5, not the sum of -0.25.
    EXPECT_FLOAT_EQ(in.get_axis("Mouse X"), -0.5f);
    EXPECT_FALSE(in.joystick_touched("Move"));
    in.set_joystick("Rotate", true, 0.5f, -1);
    EXPECT_TRUE(in.joystick_touched("Rotate"));
    EXPECT_FLOAT_EQ(in.joystick_x("Rotate"), 0.5f);
    EXPECT_FLOAT_EQ(in.joystick_y("Rotate"), -1);
    // Touching one joystick leaves the other alone.
    EXPECT_FALSE(in.joystick_touched("Move"));
}

TEST(TouchInput, JoystickListenersHearEachChangeOfTheTouchedFlag) {
    KitsWorld w;
    ScriptedInput& in = *w.input;
    std::vector<std::string> heard;
    // The listener runs inside set_joystick and clear, as no frame is stepped in this test. The
    // list therefore holds the changes in the order of the calls.
    in.add_joystick_listener([&](std::string_view name, bool touched) {
        heard.push_back(std::string(name) + (touched ? " on" : " off"));
    });
    in.set_joystick("Move", true, 1, 0);
    in.set_joystick("Move", true, 0.5f, 0); // moved, still touched: no change
    in.set_joystick("Rotate", false);       // never touched: no change
    in.set_joystick("Move", false);
    in.set_joystick("Rotate", true);
    // Rotate is the only joystick still touched, so clear reports it as off and says nothing about
    // Move, which was let go before.
    in.clear(); // lets go of what is held
    EXPECT_EQ(heard, (std::vector<std::string>{"Move on", "Move off", "Rotate on", "Rotate off"}));
    EXPECT_FALSE(in.joystick_touched("Rotate"));
}

TEST(TouchInput, CursorWrapperKeepsLockStateAndVisibility) {
    KitsWorld w;
    ScriptedInput& in = *w.input;
    EXPECT_EQ(in.cursor_lock_state(), CursorLockMode::none);
    EXPECT_TRUE(in.cursor_visible());
    // The first argument is the lock, the second the visibility.
    in.set_cursor(true, false);
    EXPECT_TRUE(in.cursor_locked());
    EXPECT_FALSE(in.cursor_visible());
    in.set_cursor_lock_state(CursorLockMode::confined);
    // Confined is a state of its own and does not count as locked.
    EXPECT_FALSE(in.cursor_locked());
    EXPECT_EQ(in.cursor_lock_state(), CursorLockMode::confined);
    in.set_cursor_visible(true);
    in.clear(); // the cursor is not input state
    EXPECT_EQ(in.cursor_lock_state(), CursorLockMode::confined);
    EXPECT_TRUE(in.cursor_visible());
}

} // namespace
} // namespace hc::test
