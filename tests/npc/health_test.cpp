// Character health: the four ways of being hurt, death once per life, the cash drop, the
// switch-off and the refill on the next activation.

#include "game_services/character_damage.hpp"
#include "game_services/game_service.hpp"
#include "npc_world.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"

namespace hc::test {
namespace {

// An officer who stays active after start-up, armed so that the gun's fate on death can be
// checked. They all stand on the same spot, as no test here depends on distance.
Person cop(std::string name, std::int32_t health = 100) {
    Person p{std::move(name), "Enemy_Police", "Police_AI", {0, 0, 10}};
    p.fields = R"("mission_enemy": true, "ai_shooting": [)" + pistol_entry(p.name, 6, 2) + "],";
    p.health = health;
    return p;
}

// Health goes 100 - 60 = 40, then 40 - 40 = 0, so reaching exactly zero is already death. The two
// hits after that find a dead body and must not pay out or count again.
TEST_F(NpcTest, AShotForExactlyTheRemainingHealthKillsAndDropsCashOnce) {
    load({cop("Cop")});
    world.frames(1);
    CharacterDamage& damage = game_service<CharacterDamage>(world.scene());
    GameObject& body = object("/Cop");
    damage.health_system_ai_ragdoll(body, 60);
    EXPECT_EQ(damage.health(body), 40);
    EXPECT_EQ(cash_pickups(), 0u) << "a survived hit drops nothing";
    EXPECT_TRUE(person("Cop").enabled());

    damage.health_system_ai_ragdoll(body, 40);
    damage.health_system_ai_ragdoll(body, 25);     // a second shot in the same frame
    damage.health_system_AI_Melee_Death(body, 10); // and a blow
    world.frames(1);
    EXPECT_EQ(cash_pickups(), 1u) << "one life, one cash pickup";
    EXPECT_EQ(count_events("death"), 1);
    EXPECT_EQ(count_events("cash_drop"), 1);
    // The first event is the cash drop and the last is the death, so the drop is reported before
    // the death. The cause stays "shot" although a blow came last.
    EXPECT_EQ(events.front().text, "amount=40");
    EXPECT_EQ(events.back().text, "who=Enemy_Police cause=shot");
    EXPECT_TRUE(world.log().contains("enemy_dead"));
    EXPECT_FALSE(person("Cop").enabled()) << "the behaviour stops";
    EXPECT_FALSE(body.get_component<CapsuleCollider>()->enabled());
    EXPECT_EQ(hero().how_much_person_can_pay, 40);

    // Just past the five-second delay.
    world.seconds(5.1);
    EXPECT_FALSE(body.active_self()) << "switched off five seconds later";
    EXPECT_TRUE(body.get_component<Rigidbody>()->kinematic());

    // The next life: full health, the behaviour back, and a new death counts again.
    body.set_active(true);
    EXPECT_EQ(health("Cop").health, 100);
    EXPECT_TRUE(person("Cop").enabled());
    // Another way of being hurt, to show that the death guard was reset with the new life.
    damage.health_system_AI(body, 100);
    EXPECT_EQ(count_events("death"), 2);
    EXPECT_TRUE(animator("Cop").get_bool("Death"));
}

// The default health is one static value that each start overwrites: Strong writes 300, then Weak
// writes 50. The load order therefore decides the result.
TEST_F(NpcTest, EveryCharacterComesBackWithTheHealthOfTheLastOneStarted) {
    load({cop("Strong", 300), cop("Weak", 50)});
    world.frames(1);
    EXPECT_EQ(Generic_Health_System::this_object_default_health_save, 50);
    // Switching off and on again triggers the refill, which takes the shared 50 and not Strong's
    // own 300.
    object("/Strong").set_active(false);
    object("/Strong").set_active(true);
    EXPECT_EQ(health("Strong").health, 50);
}

TEST_F(NpcTest, MeleeDeathKnocksTheBodyDownAndFinisherClearsTheMeleeTarget) {
    load({cop("A"), cop("B")});
    world.frames(1);
    // Aimed at A beforehand, so that the null check below shows A's death clearing it.
    Player_Tps_Controller::nearest_enemy_target_melee = object("/A").transform();
    health("A").health_system_AI_Melee_Death(100);
    EXPECT_EQ(Player_Tps_Controller::nearest_enemy_target_melee.get(), nullptr);
    EXPECT_EQ(animator("A").get_integer("Health"), 0);
    EXPECT_FALSE(object("/A").get_component<NavMeshAgent>()->enabled());

    // Takes no amount: the finisher brings health to 0 whatever was left.
    health("B").health_system_AI_Melee_force_fantacy_Death();
    EXPECT_EQ(health("B").health, 0);
    EXPECT_EQ(count_events("death"), 2);
    EXPECT_EQ(events.back().text, "who=Enemy_Police cause=finisher");
}

TEST_F(NpcTest, TheGunIsHiddenOnDeath) {
    load({cop("Cop")});
    world.frames(1);
    GameObject& gun = object("/Cop/Spine/Pistol");
    // Switched on first; a gun that was already hidden would pass the final check without proving
    // anything.
    gun.set_active(true);
    health("Cop").health_system_ai_ragdoll(500);
    EXPECT_FALSE(gun.active_self());
}

} // namespace
} // namespace hc::test
