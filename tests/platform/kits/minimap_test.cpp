/*
 * Places icons around a player and checks which of them the minimap draws, and where. Icons join
 * or leave the shared MapIcons set as they are enabled, activated or removed. On each frame the
 * map goes from that set to its list of drawn icons, applying range, clamping and rotation. A
 * change to an icon or to the map therefore shows in the drawn list only after the next frame.
 */
#include "kits_world.hpp"
#include "platform/kits/map_icon.hpp"
#include "platform/kits/minimap.hpp"

#include <gtest/gtest.h>

namespace hc::test {
namespace {

// A world radius of 100 m on a map radius of 50 gives half a pixel per metre. Shop lies within
// range, Far and FarHidden are both 300 m out, and only FarHidden opts out of clamping.
constexpr const char* kMap = R"({"assets": {"textures": {"dot": {}}}, "objects": [
    {"name": "Player", "position": [0, 0, 0]},
    {"name": "Map", "components": [{"type": "Minimap", "fields": {
        "target": "/Player", "world_radius": 100, "map_radius": 50, "height": 30}}]},
    {"name": "Shop", "position": [20, 5, 40], "components": [{"type": "MapIcon", "fields": {"sprite": "dot"}}]},
    {"name": "Far", "position": [0, 0, -300], "components": [{"type": "MapIcon"}]},
    {"name": "FarHidden", "position": [300, 0, 0], "components": [{"type": "MapIcon", "fields": {"clamp_to_edge": false}}]},
    {"name": "Later", "active": false, "position": [-10, 0, 0], "components": [{"type": "MapIcon"}]}
]})";

struct MinimapTest : ::testing::Test {
    void SetUp() override {
        w.load(kMap);
        map = w.object("/Map").get_component<Minimap>();
    }
    // Finds an icon's entry by identity, or returns null if it was not drawn. The pointer leads
    // into the map's own list, so look it up again after each frame.
    const DrawnIcon* drawn(const char* path) {
        const MapIcon* icon = w.object(path).get_component<MapIcon>();
        for (const DrawnIcon& d : map->drawn())
            if (d.icon.get() == icon)
                return &d;
        return nullptr;
    }
    KitsWorld w;
    Minimap* map = nullptr;
};

TEST_F(MinimapTest, DrawsIconsAroundTheTargetScaledAndClampedToTheRim) {
    w.frames(1);
    // Shop and Far: FarHidden is out of range and unclamped, and Later is inactive.
    EXPECT_EQ(map->drawn().size(), 2u);
    const DrawnIcon* shop = drawn("/Shop");
    ASSERT_NE(shop, nullptr);
    EXPECT_NEAR(shop->x, 10, 1e-4f); // 20 m east at half a pixel per metre
    // 40 m north becomes 20. The shop's height of 5 m plays no part.
    EXPECT_NEAR(shop->y, 20, 1e-4f);
    EXPECT_FALSE(shop->at_rim);
    const DrawnIcon* far = drawn("/Far");
    ASSERT_NE(far, nullptr);
    EXPECT_TRUE(far->at_rim);
    EXPECT_NEAR(far->x, 0, 1e-4f);
    // Unclamped, 300 m south would be -150; the rim holds it at the map radius of 50.
    EXPECT_NEAR(far->y, -50, 1e-4f);
    EXPECT_EQ(drawn("/FarHidden"), nullptr) << "beyond range without clamping";
    EXPECT_EQ(w.object("/Shop").get_component<MapIcon>()->sprite.name(), "dot");

    // The map turns with the target: facing east, the shop lies ahead and to the left.
    w.object("/Player").transform().set_euler_angles({0, 90, 0});
    w.frames(1);
    shop = drawn("/Shop");
    ASSERT_NE(shop, nullptr);
    // Facing +x, the player's right is -z. The shop's 40 m along +z thus becomes -20 across, and
    // its 20 m along +x becomes 10 ahead.
    EXPECT_NEAR(shop->x, -20, 1e-3f);
    EXPECT_NEAR(shop->y, 10, 1e-3f);
    map->rotate_with_target = false;
    w.frames(1);
    // The player still faces east, but x is back to the value of the unturned map.
    EXPECT_NEAR(drawn("/Shop")->x, 10, 1e-3f);
}

TEST_F(MinimapTest, MapObjectHangsAboveTheTargetLookingDown) {
    w.object("/Player").transform().set_position({5, 2, -7});
    w.frames(1);
    const Transform& t = w.object("/Map").transform();
    // The height counts from the target: 2 + 30 = 32.
    EXPECT_EQ(t.position(), Vec3(5, 32, -7));
    EXPECT_EQ(t.forward(), Vec3::down());
    // With +z as the up direction, north is at the top of the view.
    EXPECT_EQ(t.up(), Vec3::forward());
}

TEST_F(MinimapTest, IconsShowWhileEnabledAndActive) {
    MapIcon* later = w.object("/Later").get_component<MapIcon>();
    EXPECT_FALSE(later->shown());
    w.object("/Later").set_active(true);
    // The shown state follows the activation at once; only the drawing waits for a frame.
    EXPECT_TRUE(later->shown());
    w.frames(1);
    EXPECT_NE(drawn("/Later"), nullptr);
    w.object("/Later").set_active(false);
    w.frames(1);
    EXPECT_EQ(drawn("/Later"), nullptr);
    // Shop, Far and FarHidden: the set holds what is shown, whether or not it is in range.
    EXPECT_EQ(w.icons->shown().size(), 3u);
}

TEST_F(MinimapTest, RemovingAnIconHidesItOrDestroysIt) {
    GameObject& shop = w.object("/Shop");
    GameObject& far = w.object("/Far");
    // Kept: the icon is disabled and comes back when enabled.
    EXPECT_TRUE(w.icons->remove_icon(shop, false));
    w.frames(1);
    EXPECT_EQ(drawn("/Shop"), nullptr);
    ASSERT_NE(shop.get_component<MapIcon>(), nullptr);
    EXPECT_FALSE(shop.get_component<MapIcon>()->enabled());
    shop.get_component<MapIcon>()->set_enabled(true);
    w.frames(1);
    EXPECT_NE(drawn("/Shop"), nullptr);

    // Destroyed: gone at the end of the frame, the others still drawn.
    far.get_component<MapIcon>()->remove_icon(true);
    w.frames(1);
    EXPECT_EQ(far.get_component<MapIcon>(), nullptr);
    // Only Shop is left, as FarHidden is still out of range.
    EXPECT_EQ(map->drawn().size(), 1u);
    EXPECT_NE(drawn("/Shop"), nullptr);

    // An object without an icon: nothing to remove.
    EXPECT_FALSE(w.icons->remove_icon(w.object("/Player"), true));
    // The icon of this object was destroyed above, so there is nothing left to remove, although
    // the object itself lives on.
    EXPECT_FALSE(w.icons->remove_icon(far, false));
    // A message by name, as scene data and delayed calls use it.
    EXPECT_TRUE(shop.get_component<MapIcon>()->call_message("remove_icon", true));
    w.frames(1);
    EXPECT_TRUE(map->drawn().empty());
}

TEST_F(MinimapTest, RemovalFromTheMiddleKeepsTheRestDrawn) {
    w.object("/Later").set_active(true);
    w.object("/Map").get_component<Minimap>()->world_radius = 1000; // everything in range
    // Shop, Far, FarHidden, Later: take them out in an order that moves entries about.
    w.object("/Far").get_component<MapIcon>()->remove_icon(false);
    w.frames(1);
    // Four icons are in range of 1000 m, less the disabled Far.
    EXPECT_EQ(map->drawn().size(), 3u);
    w.object("/Shop").get_component<MapIcon>()->remove_icon(false);
    // Far rejoins after Shop has left, so the set has both lost and gained an entry before the
    // next drawing.
    w.object("/Far").get_component<MapIcon>()->set_enabled(true);
    w.frames(1);
    EXPECT_EQ(map->drawn().size(), 3u);
    EXPECT_EQ(drawn("/Shop"), nullptr);
    // The count alone would not notice one icon drawn twice in place of another.
    for (const char* p : {"/Far", "/FarHidden", "/Later"})
        EXPECT_NE(drawn(p), nullptr) << p;
}

TEST_F(MinimapTest, NoTargetOrNoRangeDrawsNothing) {
    map->target = nullptr;
    w.frames(1);
    EXPECT_TRUE(map->drawn().empty());
    map->target = &w.object("/Player").transform();
    // The target is back, so the empty list now comes from the radius alone. Zero gives no usable
    // scale from metres to pixels.
    map->world_radius = 0;
    w.frames(1);
    EXPECT_TRUE(map->drawn().empty());
}

} // namespace
} // namespace hc::test
