// Per-frame reads of the touch controls and the minimap's drawing allocate nothing once warmed
// up. Counts every operator new in this test program.

#include "kits_world.hpp"
#include "platform/kits/map_icon.hpp"
#include "platform/kits/minimap.hpp"
#include "support/allocation_counter.hpp"

#include <gtest/gtest.h>

namespace hc::test {
namespace {

TEST(KitsAllocation, InputQueriesAllocateNothing) {
    KitsWorld w;
    ScriptedInput& in = *w.input;
    in.press("Jump");
    in.press_key("left shift");
    in.set_axis("Horizontal", 1);
    in.set_joystick("Move", true, 0.5f, 0);
    w.frames(1);
    // Names longer than any small-string buffer, as a lookup that built a string would show.
    const char* long_key = "a key name well beyond the small string buffer";
    const long before = allocations();
    bool any = false;
    float sum = 0;
    for (int i = 0; i < 100; ++i) {
        any |= in.get_key("left shift") || in.get_key_down("LEFT SHIFT") ||
               in.get_key_up(long_key) || in.get_key(long_key);
        any |= in.get_button("Jump") || in.get_button_down("Run") || in.get_button_up("Flash");
        any |= in.joystick_touched("Move") || in.get_mouse_button_up(0);
        sum += in.get_axis("Horizontal") + in.get_axis("Mouse X") + in.joystick_x("Rotate");
    }
    EXPECT_EQ(allocations() - before, 0);
    EXPECT_TRUE(any);
    EXPECT_FLOAT_EQ(sum, 100);
}

TEST(KitsAllocation, MinimapDrawingAllocatesNothingAfterTheFirstFrame) {
    KitsWorld w;
    w.load(R"({"objects": [
        {"name": "Player"},
        {"name": "Map", "components": [{"type": "Minimap", "fields": {"target": "/Player"}}]},
        {"name": "A", "position": [10, 0, 0], "components": [{"type": "MapIcon"}]},
        {"name": "B", "position": [0, 0, 500], "components": [{"type": "MapIcon"}]},
        {"name": "C", "position": [-5, 0, 3], "components": [{"type": "MapIcon"}]}]})");
    w.frames(2);
    const long before = allocations();
    for (int i = 0; i < 20; ++i) {
        w.object("/Player").transform().set_position({float(i), 0, 0});
        w.frames(1);
    }
    EXPECT_EQ(allocations() - before, 0);
    EXPECT_EQ(w.object("/Map").get_component<Minimap>()->drawn().size(), 3u);
}

} // namespace
} // namespace hc::test
