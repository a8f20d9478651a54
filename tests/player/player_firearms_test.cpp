// Firearms: the clip counter and reloads, the shot ray from the camera, damage to characters and
// cars and the wanted-level call, the growing effect pools, gun pickups and the quick-action
// panel.

#include "loadout_world.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/box_collider.hpp"
#include "state/save_playerpref.hpp"

namespace hc::test {
namespace {

using Strings = std::vector<std::string>;

// A box collider object; `extra` adds fields of the object itself.
std::string box(const std::string& name, Vec3 at, Vec3 size, const std::string& extra = "") {
    // Writes a vector as a JSON array. std::to_string prints six decimals, so 0.4f becomes
    // 0.400000, which is exact enough for the sizes used here.
    const auto v = [](Vec3 p) {
        return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
               "]";
    };
    // The fragment opens with a comma because it is appended after other objects, so several can
    // be joined by plain string addition. `extra` needs its own leading comma for the same reason:
    // it lands directly after the position array.
    return R"(, {"name": ")" + name + R"(", "position": )" + v(at) + extra +
           R"(, "components": [{"type": "BoxCollider", "fields": {"size": )" + v(size) + "}}]}";
}

// Fixture that puts a gun straight into the hand, without a pickup or the panel, so that a test
// starts from exact round counts. The suites with parameters further down build on it.
class Firearms : public LoadoutTest {
protected:
    // Starts the scene with the Pistol in the hand: `clip` rounds loaded, `reserve` left.
    void start_with_pistol(const std::string& objects, std::int32_t clip = 12,
                           std::int32_t reserve = 28) {
        // The scene has to exist before player() can be used, and the counts are written after the
        // copy so that the test's numbers stand, whatever the copy brought with it.
        start(loadout_scene("", objects));
        Player_Tps_Controller& pc = player();
        pc.copy_gun_to_selected(pc.guns[0], true);
        pc.selected.bullets_in_clip = clip;
        pc.selected.total_bullets_selected = reserve;
    }
    // Fires through the message name rather than a direct call, so a renamed or unregistered
    // handler fails here. ASSERT_TRUE leaves only this helper on failure; the calling test runs
    // on.
    void shoot() { ASSERT_TRUE(player().call_message("Shoot_Event")); }
};

// A box two units high and one deep. At the default position its near face is at z = 10 - 0.5 =
// 9.5, the depth at which the blood is expected.
std::string enemy_with_animator(Vec3 at = {0, 1.6f, 10}) {
    return R"(, {"name": "Walker", "tag": "Enemy_Civilian", "layer": "Enemy", "position": [)" +
           std::to_string(at.x) + "," + std::to_string(at.y) + "," + std::to_string(at.z) +
           R"(], "components": [{"type": "BoxCollider", "fields": {"size": [1, 2, 1]}},
                                {"type": "Animator", "fields": {"controller": "enemy"}}]})";
}

TEST_F(Firearms, TheLastRoundShowsZeroAndTheNextAimFrameReloadsFromTheReserve) {
    // One round with five in reserve lets a single shot empty the clip while a reload is still
    // possible.
    start_with_pistol("", 1, 5);
    shoot();
    EXPECT_EQ(player().selected.bullets_in_clip, 0);
    EXPECT_EQ(text("/clip_text"), "0");
    EXPECT_EQ(text("/reserve_text"), " / 5");
    EXPECT_EQ(sounds(), Strings{"Player:pistol_fire"});
    shoot(); // an empty clip fires nothing
    EXPECT_EQ(sounds().size(), 1u);
    EXPECT_EQ(player().selected.bullets_in_clip, 0);

    // Called directly in place of an aiming frame. With no round loaded and 5 in reserve it has to
    // clear Have_Bullets and set Reloading; the empty shot before it did not refill anything.
    player().selected_gun_animation("Pistol", true);
    EXPECT_TRUE(animator().get_bool("has_gun"));
    EXPECT_TRUE(animator().get_bool("Pistol"));
    EXPECT_FALSE(animator().get_bool("Have_Bullets"));
    EXPECT_TRUE(animator().get_bool("Reloading"));

    // The reload state's end refills the clip with the short reserve.
    player().After_reload_bullets_added();
    // The pistol's clip takes 12 but only 5 are left, so all 5 move over and the reserve ends at 0
    // instead of going to -7.
    EXPECT_EQ(player().selected.bullets_in_clip, 5);
    EXPECT_EQ(player().selected.total_bullets_selected, 0);
    EXPECT_FALSE(animator().get_bool("Reloading"));
    // Have_Bullets is checked after another aiming call because that call derives the flags from
    // the counts. With 5 loaded it must also leave Reloading off, or the reload would start over.
    player().selected_gun_animation("Pistol", true);
    EXPECT_TRUE(animator().get_bool("Have_Bullets"));
    EXPECT_FALSE(animator().get_bool("Reloading"));
}

TEST_F(Firearms, AnEmptyGunWithNoReserveSavesItsEmptyStateInsteadOfReloading) {
    start_with_pistol("", 0, 0);
    // start_with_pistol changes only `selected`, so the stored record still has the listed reserve
    // of 40. This shows that the 0 found later was written by the aiming call and not by the
    // setup.
    ASSERT_EQ(read_record("Pistol"), (GunRecord{500, 40, 12, 25, 100, true}));
    player().selected_gun_animation("Pistol", true);
    EXPECT_FALSE(animator().get_bool("Reloading"));
    EXPECT_FALSE(animator().get_bool("Have_Bullets"));
    EXPECT_EQ(read_record("Pistol"), (GunRecord{500, 0, 12, 25, 100, true}));
    // Later aiming frames keep it so, and a changed value is written at once.
    player().selected_gun_animation("Pistol", true);
    EXPECT_EQ(read_record("Pistol"), (GunRecord{500, 0, 12, 25, 100, true}));
    // Changes a field other than the reserve while the gun stays empty. The record has to follow,
    // which rules out a save that happens only on the first empty frame.
    player().selected.equipped_selected = false;
    player().selected_gun_animation("Pistol", true);
    EXPECT_EQ(read_record("Pistol"), (GunRecord{500, 0, 12, 25, 100, false}));
}

// One obstacle layout. `cover` is a JSON fragment from box(), and `name` becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct ShotLine {
    const char* name;
    std::string cover;
    bool hits_walker;
};

class FirearmsLine : public Firearms, public ::testing::WithParamInterface<ShotLine> {};

// The gun sits below and right of the camera; only what is on the camera's line counts.
TEST_P(FirearmsLine, TheRayRunsFromTheCameraThroughTheCrosshair) {
    // The walker is the same in each case and only the cover differs, so a changed result can come
    // from the cover alone.
    start_with_pistol(enemy_with_animator() + GetParam().cover);
    shoot();
    const bool hit = GetParam().hits_walker;
    // The list is compared whole and in order: damage is dealt before the reaction, and a blocked
    // shot must cause no call at all. The 25 is the damage in the pistol's record.
    EXPECT_EQ(links.calls,
              hit ? (Strings{"damage Walker 25", "react Walker to Player 30"}) : Strings{});
    EXPECT_EQ(object("/Walker").get_component<Animator>()->get_bool("hit_impact"), hit);
    EXPECT_EQ(player().selected.bullets_in_clip, 11) << "every shot spends a round";
    EXPECT_EQ(text("/clip_text"), "11");
    EXPECT_EQ(text("/reserve_text"), " / 28");
    if (hit) {
        // No effect is in use before the first shot, so the blood must come from the first copy of
        // the pool. A miss has to leave that copy switched off.
        GameObject& blood = *player().all_blood_impacts_spawned[0];
        EXPECT_TRUE(blood.active_self());
        EXPECT_NEAR(blood.transform().position().z, 9.5f, 1e-3f) << "at the struck face";
        EXPECT_EQ(sounds(), (Strings{"Player:pistol_fire", "Voice:blood"}));
    } else {
        EXPECT_FALSE(player().all_blood_impacts_spawned[0]->active_self());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirearmsLine,
    ::testing::Values(
        ShotLine{"CoverInFrontOfTheGun", box("Cover", {0.4f, 1.3f, 1.5f}, {0.3f, 0.3f, 0.3f}),
                 true},
        ShotLine{"CoverOnTheCameraLine", box("Cover", {0, 1.6f, 5}, {1, 1, 1}), false},
        // The player's own layer is outside the shot mask.
        ShotLine{"PlayerLayerIgnored",
                 box("Shield", {0, 1.6f, 3}, {2, 2, 0.2f}, R"(, "layer": "Player")"), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Firearms, ATargetOutOfRangeIsNotHit) {
    // The near face is at z = 149.5, well past the pistol's range of 100. The round is spent all
    // the same, so 12 becomes 11.
    start_with_pistol(enemy_with_animator({0, 1.6f, 150}));
    shoot();
    EXPECT_EQ(links.calls, Strings{});
    EXPECT_EQ(player().selected.bullets_in_clip, 11);
}

// Health before a shot of 25 damage. An empty optional means that no health is entered for the
// walker, which differs from a health of zero.
struct Aftermath {
    const char* name;
    std::optional<std::int32_t> health_before;
    bool police;
};

class FirearmsKill : public Firearms, public ::testing::WithParamInterface<Aftermath> {};

TEST_P(FirearmsKill, AShotLeavingTheCharacterAtZeroOrLessRaisesTheWantedLevel) {
    if (GetParam().health_before)
        links.character_health["Walker"] = *GetParam().health_before;
    start_with_pistol(enemy_with_animator());
    shoot();
    // The wanted-level call comes last because it depends on the health left after the damage. The
    // damage and the reaction are reported in each case, even without a known health.
    Strings expected{"damage Walker 25", "react Walker to Player 30"};
    if (GetParam().police)
        expected.push_back("police");
    EXPECT_EQ(links.calls, expected);
}

// The cases sit on both sides of the limit: 26 - 25 = 1 survives, 25 - 25 = 0 and 10 - 25 = -15
// both count as a kill. With no health to read there is no kill to report.
INSTANTIATE_TEST_SUITE_P(Table, FirearmsKill,
                         ::testing::Values(Aftermath{"Survives", 26, false},
                                           Aftermath{"DropsToZero", 25, true},
                                           Aftermath{"DropsBelowZero", 10, true},
                                           Aftermath{"NoHealthComponent", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// `calls` holds the full expected list, and an empty one also means that the struck object is not
// treated as a car.
struct CarShot {
    const char* name;
    std::string tag;
    float health;
    Strings calls;
};

class FirearmsCar : public Firearms, public ::testing::WithParamInterface<CarShot> {};

// The car component sits on the grandparent of the struck collider.
TEST_P(FirearmsCar, PoliceAndTrafficCarsLoseHealthAlike) {
    // Health is keyed by the name of the root, while the collider and the tag sit on Shell two
    // levels below. The shot therefore has to climb from Shell past Chassis to reach the right
    // entry.
    links.car_health["Car"] = GetParam().health;
    start_with_pistol(R"(, {"name": "Car", "position": [0, 0, 20], "children": [
        {"name": "Chassis", "children": [{"name": "Shell", "tag": ")" +
                      GetParam().tag + R"(", "position": [0, 1.6, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [2, 2, 4]}}]}]}]})");
    // Checked before the shot so that the sparks found afterwards must have been made by it.
    EXPECT_EQ(scene().find("Sparks(Clone)"), nullptr);
    shoot();
    EXPECT_EQ(links.calls, GetParam().calls);
    const bool car = !GetParam().calls.empty();
    EXPECT_EQ(scene().find("Sparks(Clone)") != nullptr, car);
    if (car) {
        EXPECT_EQ(sounds(), (Strings{"Player:pistol_fire", "Voice:car_hit"}));
    }
}

// A car left at 75 raises no alarm, while 20 - 25 = -5 and 25 - 25 = 0 do, whichever of the two
// car tags it has. The last case shows that the tag decides: the same hierarchy with another tag
// gives neither damage nor sparks.
INSTANTIATE_TEST_SUITE_P(
    Table, FirearmsCar,
    ::testing::Values(CarShot{"Traffic", "AI_Cars", 100, {"car Car -25"}},
                      CarShot{"Police", "Five_Star", 100, {"car Car -25"}},
                      CarShot{"PoliceWrecked", "Five_Star", 20, {"car Car -25", "police"}},
                      CarShot{"TrafficWrecked", "AI_Cars", 25, {"car Car -25", "police"}},
                      CarShot{"NotACar", "props", 100, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Firearms, PoolsGrowByOneWhenAllAreInUseAndReuseFreedCopies) {
    start_with_pistol(enemy_with_animator());
    Player_Tps_Controller& pc = player();
    ASSERT_EQ(pc.all_blood_impacts_spawned.size(), 2u);
    ASSERT_EQ(pc.all_muzzle_flash_spawned.size(), 1u);
    for (const auto& b : pc.all_blood_impacts_spawned)
        EXPECT_EQ(b->transform().parent(), &object("/BloodPool").transform());
    // The test's effects never switch themselves off, so every shot needs a free copy.
    const std::size_t blood_sizes[] = {2, 2, 3, 4};
    const std::size_t flash_sizes[] = {1, 2, 3, 4};
    for (int shot = 0; shot < 4; ++shot) {
        shoot();
        EXPECT_EQ(pc.all_blood_impacts_spawned.size(), blood_sizes[shot]) << "shot " << shot;
        EXPECT_EQ(pc.all_muzzle_flash_spawned.size(), flash_sizes[shot]) << "shot " << shot;
    }
    for (const auto& b : pc.all_blood_impacts_spawned)
        EXPECT_TRUE(b->active_self());
    // The last entry is a copy added by growth. It must hang under the same parent as the first
    // ones, and a flash must also sit exactly at the muzzle.
    GameObject& grown = *pc.all_blood_impacts_spawned.back();
    EXPECT_EQ(grown.transform().parent(), &object("/BloodPool").transform());
    GameObject& flash = *pc.all_muzzle_flash_spawned.back();
    EXPECT_EQ(flash.transform().parent(), &object("/Player/Muzzle").transform());
    EXPECT_EQ(flash.transform().position(), object("/Player/Muzzle").transform().position());

    // Freed copies are taken again, first in pool order; nothing more is made.
    pc.all_blood_impacts_spawned[1]->set_active(false);
    pc.all_blood_impacts_spawned[3]->set_active(false);
    pc.all_muzzle_flash_spawned[2]->set_active(false);
    shoot();
    EXPECT_EQ(pc.all_blood_impacts_spawned.size(), 4u);
    EXPECT_EQ(pc.all_muzzle_flash_spawned.size(), 4u);
    EXPECT_TRUE(pc.all_blood_impacts_spawned[1]->active_self());
    EXPECT_FALSE(pc.all_blood_impacts_spawned[3]->active_self());
    EXPECT_TRUE(pc.all_muzzle_flash_spawned[2]->active_self());
}

TEST_F(Firearms, WalkingOverAPickupDrawsThatGunWithAFullClip) {
    start(loadout_scene(
        "", R"(, {"name": "Crate", "children": [{"name": "Rifle", "tag": "Pickable_Rifles",
        "components": [{"type": "BoxCollider", "fields": {"is_trigger": true}}]}]})"));
    Player_Tps_Controller& pc = player();
    // Builds the state of a drawn pistol by hand: object, selection and animator flag. The pickup
    // has to undo the object and the flag and replace the selection.
    object("/Player/Pistol").set_active(true);
    pc.selected.gun_name_selected = "Pistol";
    pc.selected.equipped_selected = true; // the owned pistol in the hand
    animator().set_bool("Pistol", true);
    // The trigger is on the child, yet the whole Crate is expected to disappear.
    pc.gun_pickup(*object("/Crate/Rifle").get_component<Collider>(), "Equip_Rifles");

    EXPECT_FALSE(animator().get_bool("Pistol"));
    EXPECT_TRUE(animator().get_bool("Equip_Rifles"));
    EXPECT_EQ(pc.selected.gun_name_selected, "Rifle");
    EXPECT_EQ(pc.selected.Gun_Selected.get(), &object("/Player/Rifle"));
    EXPECT_EQ(pc.selected.bullets_in_clip, 30);
    EXPECT_EQ(pc.selected.total_bullets_selected, 60);
    EXPECT_EQ(pc.selected.damage_selected, 40);
    EXPECT_EQ(pc.selected.range_selected, 200);
    EXPECT_FALSE(object("/Crate").active_self());
    EXPECT_FALSE(object("/Player/Pistol").active_self());
    EXPECT_FALSE(object("/Player/Rifle").active_self()) << "shown by the draw event";
    EXPECT_EQ(sounds(), Strings{"Voice:pickup"});
    // The rifle keeps its own ownership: holding an owned gun does not make it bought.
    EXPECT_EQ(read_record("Rifle"), (GunRecord{1500, 60, 30, 40, 200, false}));

    // The second half of the draw: the pickup only sets the flag, and this event shows the rifle
    // and clears the flag again.
    ASSERT_TRUE(pc.call_message("Equip_Rifles"));
    EXPECT_TRUE(object("/Player/Rifle").active_self());
    EXPECT_FALSE(animator().get_bool("Equip_Rifles"));
}

TEST_F(Firearms, TheQuickActionPanelSlowsTimeAndOffersOwnedGunsAndCombos) {
    // Saved before the panel opens, because the saved entry is what makes the combo selectable.
    // Combo2 is left unsaved as the counterpart.
    Save_Playerpref::Save_string("Combo3", "Combo3");
    start(loadout_scene());
    Time& t = scene().mutable_time();
    ASSERT_TRUE(player().call_message("Instant_action"));
    // The fixed step shrinks by the same factor as the time scale, 0.02 * 0.1 = 0.002, so physics
    // keeps its number of steps per real second. Closing the panel must restore both values.
    EXPECT_FLOAT_EQ(t.time_scale(), 0.1f);
    EXPECT_FLOAT_EQ(t.fixed_delta_time(), 0.002f);
    EXPECT_TRUE(object("/QuickPanel").active_self());
    EXPECT_TRUE(clickable("/quick_pistol")) << "owned";
    EXPECT_FALSE(clickable("/quick_rifle")) << "not owned";
    EXPECT_FALSE(clickable("/quick_combo2"));
    EXPECT_TRUE(clickable("/quick_combo3"));

    ASSERT_TRUE(player().call_message("cross_instant_action_panel"));
    EXPECT_FLOAT_EQ(t.time_scale(), 1);
    EXPECT_FLOAT_EQ(t.fixed_delta_time(), 0.02f);
    EXPECT_FALSE(object("/QuickPanel").active_self());
}

TEST_F(Firearms, AQuickSelectionTakesTheGunWithItsOwnClipAndClosesThePanel) {
    start(loadout_scene());
    Player_Tps_Controller& pc = player();
    pc.call_message("Instant_action");
    // Seven differs from the full 12 expected later, so a clip carried over from the previous gun
    // would show.
    pc.selected.bullets_in_clip = 7; // the gun held before keeps these
    pc.melee.melee_attack = true;
    ASSERT_TRUE(pc.call_message("Equipped_guns_for_instant_action", std::string("Pistol")));
    EXPECT_EQ(pc.selected.gun_name_selected, "Pistol");
    EXPECT_TRUE(pc.selected.equipped_selected);
    EXPECT_FALSE(pc.melee.melee_attack);
    EXPECT_EQ(pc.selected.offset_y_selected, 2);
    EXPECT_TRUE(object("/Player/Pistol").active_self());
    EXPECT_FALSE(object("/Player/Rifle").active_self());
    // Not loaded this run: a clip from its own reserve of 40, and the record holds the rest.
    EXPECT_EQ(pc.selected.bullets_in_clip, 12);
    EXPECT_TRUE(object("/Counter").active_self());
    EXPECT_EQ(text("/clip_text"), "12");
    // 40 - 12 = 28. The record below holds the same 28, so the loaded rounds are not counted a
    // second time.
    EXPECT_EQ(text("/reserve_text"), " / 28");
    EXPECT_TRUE(object("/Pistol").active_self());
    EXPECT_FALSE(object("/Rifle").active_self());
    EXPECT_EQ(sounds(), Strings{"Voice:pickup"});
    EXPECT_EQ(read_record("Pistol"), (GunRecord{500, 28, 12, 25, 100, true}));
    EXPECT_FALSE(object("/QuickPanel").active_self());
    EXPECT_FLOAT_EQ(scene().time().time_scale(), 1);
}

TEST_F(Firearms, GunsSwappedBackAndForthKeepTheirOwnClips) {
    start(loadout_scene());
    Player_Tps_Controller& pc = player();
    // The first selection loads 12 and leaves 28. The clips are then set to 3 and 1, two different
    // values that a fresh load would not give, so each can be recognised when its gun returns.
    pc.Equipped_guns_for_instant_action("Pistol");
    pc.selected.bullets_in_clip = 3; // the pistol fired 9 of its 12
    pc.Equipped_guns_for_instant_action("Rifle");
    const std::int32_t rifle_clip = pc.selected.bullets_in_clip;
    // Only the upper limit is checked here; the exact number matters once it is set to 1 below.
    EXPECT_LE(rifle_clip, pc.selected.clip_size_selected);
    EXPECT_LE(rifle_clip, pc.selected.clip_size_selected + pc.selected.total_bullets_selected);
    pc.selected.bullets_in_clip = 1;
    pc.Equipped_guns_for_instant_action("Pistol");
    EXPECT_EQ(pc.selected.bullets_in_clip, 3) << "the pistol's own clip, not the rifle's";
    EXPECT_EQ(pc.selected.total_bullets_selected, 28) << "no second clip taken from the reserve";
    pc.Equipped_guns_for_instant_action("Rifle");
    EXPECT_EQ(pc.selected.bullets_in_clip, 1);
}

TEST_F(Firearms, AQuickSelectionTakesTheSavedReserveAndAPickupTheListedOne) {
    // Shots and reloads save only the record: the quick selection refreshes the gun from it
    // (the pistol is already in the hand, so it keeps its clip). A pickup takes the gun as
    // listed and loads a fresh clip from that reserve.
    for (const bool by_pickup : {true, false}) { // the pickup first, on a fresh folder
        SCOPED_TRACE(by_pickup ? "pickup" : "quick selection");
        start(loadout_scene(
            "", R"(, {"name": "Crate", "children": [{"name": "Pistol", "tag": "Pickable_guns",
            "components": [{"type": "BoxCollider", "fields": {"is_trigger": true}}]}]})"));
        Player_Tps_Controller& pc = player();
        // Changes the record alone, so the gun in the player's list still has its 40. The two ways
        // of taking the gun can then be told apart by the reserve they end with.
        pc.Save_ALL("Pistol", 500, 13, 12, 25, 100, true); // what a reload left
        pc.selected.bullets_in_clip = 5;
        if (by_pickup)
            pc.gun_pickup(*object("/Crate/Pistol").get_component<Collider>(), "Equip_Pistols");
        else
            pc.Equipped_guns_for_instant_action("Pistol");
        // The pickup gives 12 loaded and 40 - 12 = 28 left, while the quick selection keeps the 5
        // in the clip and takes the saved 13. Each leaves its own reserve in the record.
        EXPECT_EQ(pc.selected.bullets_in_clip, by_pickup ? 12 : 5);
        EXPECT_EQ(pc.selected.total_bullets_selected, by_pickup ? 28 : 13);
        EXPECT_EQ(read_record("Pistol")->total, by_pickup ? 28 : 13);
    }
}

} // namespace
} // namespace hc::test
