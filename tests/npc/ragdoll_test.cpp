// Ragdolls: the three states and their switches, the blend back that hands the body to the
// animator again, hits by moving bodies (the crime, the delayed damage, the reactions), and a
// body that dies lying as a ragdoll.

#include "game_services/car_damage.hpp"
#include "game_services/character_damage.hpp"
#include "game_services/game_service.hpp"
#include "game_services/ragdolls.hpp"
#include "game_services/wanted_level.hpp"
#include "npc/ragdoll_helper.hpp"
#include "npc_world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"

#include <algorithm>
#include <map>

namespace hc::test {
namespace {

// Stands in for the real wanted level so a test can check which crimes were reported and how
// often, without needing an AI_Manager in the scene.
class CountingWanted final : public WantedLevel {
public:
    explicit CountingWanted(std::map<std::string, int>& crimes) : crimes_(crimes) {}
    // The map's operator[] creates a missing kind with a count of zero, so the first crime of a
    // kind gives 1.
    void crime(std::string_view kind) override { ++crimes_[std::string(kind)]; }

private:
    std::map<std::string, int>& crimes_;
};

// Every car object is driven by the object named "Driver".
class DrivenCars final : public CarDamage {
public:
    // The tag decides, not the object: the Car and its Body child are both tagged "AI_Cars", so
    // either of them leads to the driver. An object with another tag has none.
    GameObject* driver(GameObject& car) const override {
        GameObject* d = car.scene().find("Driver");
        return car.tag() == "AI_Cars" ? d : nullptr;
    }
};

// Layers 1 and 2 exist so that tests can watch their weights drop to 0 in a fall and return to 1
// afterwards. The bone paths must match the hierarchy humanoid() builds; "hips" and "spine" share
// one object there.
const std::string kRagdollController = R"({
    "parameters": [
        {"name": "Forward", "type": "float"}, {"name": "Turn", "type": "float"},
        {"name": "OnGround", "type": "bool", "default": true},
        {"name": "Death", "type": "bool"}, {"name": "Health", "type": "int"},
        {"name": "GetUpFromBack", "type": "bool"}, {"name": "GetUpFromBelly", "type": "bool"}],
    "layers": [
        {"name": "Base Layer", "default_state": "Grounded", "states": [
            {"name": "Grounded", "length": 1, "loop": true}]},
        {"name": "Upper", "default_state": "Idle", "states": [{"name": "Idle", "length": 1, "loop": true}]},
        {"name": "Arms", "default_state": "Idle", "states": [{"name": "Idle", "length": 1, "loop": true}]}],
    "bones": {"hips": "Armature/Hips", "spine": "Armature/Hips", "head": "Armature/Hips/Head",
              "left_foot": "Armature/Hips/LeftFoot", "right_foot": "Armature/Hips/RightFoot"}})";

// Builds one jointed body part. `at` is relative to the parent and `anchor` to the limb, so the
// two add up to the joint's place on the parent: a foot at y = -0.7 with an anchor at 0.45 is
// joined at -0.25, the lower face of the hips box, which is 0.5 high. `parent` is the full path of
// the body it hangs from.
std::string limb(const std::string& name, Vec3 at, const std::string& shape,
                 const std::string& parent, Vec3 anchor) {
    return R"({"name": ")" + name + R"(", "position": )" + vec(at) + R"(, "layer": "RagdollLayer",
        "components": [{"type": "Rigidbody", "fields": {"mass": 8}}, )" +
           shape + R"(, {"type": "RagdollPartScript"},
            {"type": "CharacterJoint", "fields": {"connected_body": ")" +
           parent + R"(", "anchor": )" + vec(anchor) + R"(}}]})";
}

// Builds a root with the usual character components and a ragdoll of hips, head and two feet
// beneath it. `behaviour` is spliced in before RagdollHelper, so it must be empty or a run of
// components each ending in a comma. Everyone starts on the layer "Enemy", whatever the tag.
std::string humanoid(const std::string& name, const std::string& tag, Vec3 at,
                     const std::string& behaviour) {
    // An absolute path, so the humanoid must stand at the root of the scene for its joints to find
    // the hips.
    const std::string hips = "/" + name + "/Armature/Hips";
    const std::string box = R"({"type": "BoxCollider", "fields": {"size": [0.2, 0.3, 0.2]}})";
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "layer": "Enemy",
        "position": )" +
           vec(at) + R"(,
        "children": [{"name": "Armature", "children": [
            {"name": "Hips", "position": [0, 0.95, 0], "layer": "RagdollLayer",
             "components": [{"type": "Rigidbody", "fields": {"mass": 20}},
                            {"type": "BoxCollider", "fields": {"size": [0.35, 0.5, 0.25]}},
                            {"type": "RagdollPartScript"}],
             "children": [)" +
           limb("Head", {0, 0.6f, 0}, R"({"type": "SphereCollider", "fields": {"radius": 0.12}})",
                hips, {0, -0.3f, 0}) +
           "," + limb("LeftFoot", {-0.12f, -0.7f, 0}, box, hips, {0, 0.45f, 0}) + "," +
           limb("RightFoot", {0.12f, -0.7f, 0}, box, hips, {0, 0.45f, 0}) + R"(]}]}],
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 70}},
            {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "height": 1.8, "radius": 0.3}},
            {"type": "Animator", "fields": {"controller": "ragdoll"}},
            {"type": "NavMeshAgent", "fields": {"radius": 0.3, "height": 1.8}},
            {"type": "AudioSource"},
            )" +
           behaviour +
           R"(
            {"type": "RagdollHelper", "fields": {"human_collide_car": "thud"}}]})";
}

// A humanoid with health and a mind. It starts as "Thugs_AI" while its default tag says civilian,
// which lets car_hit() see that a knock-down changes the kind.
std::string character(const std::string& name, Vec3 at, std::int32_t health = 100,
                      const std::string& tag = "Enemy_Civilian") {
    return humanoid(name, tag, at,
                    R"({"type": "Generic_Health_System", "fields": {"health": )" +
                        std::to_string(health) + R"(, "money_pay_off": "#cash"}},
            {"type": "EnemySubscribe", "fields": {"types_of_ai": "Thugs_AI", "mission_enemy": true,
                "Enemy_Layer": 256}},)");
}

// Compares by straight-line distance, so `eps` bounds the whole offset and not each axis by
// itself.
bool near(Vec3 a, Vec3 b, float eps) {
    return (a - b).magnitude() <= eps;
}

// Uses the services NpcTest installs but loads its own street through load_street(), because these
// characters need limbs, joints and a different controller. load() is not called here.
class RagdollTest : public NpcTest {
protected:
    // `people` closes the object list, so it must hold at least one object and must not end with a
    // comma. The wanted and car services are added before the scene is loaded. The Car and the
    // Runner ignore gravity and wait far from the origin, so they stay put until a test moves
    // them.
    void load_street(const std::string& people) {
        Scene& s = world.scene();
        s.add_service(std::make_unique<CountingWanted>(crimes));
        s.add_service(std::make_unique<DrivenCars>());
        world.load(R"({"assets": {"controllers": {"ragdoll": )" + kRagdollController + R"(},
                "clips": {"thud": {"length": 0.3}}},
            "templates": [{"name": "Cash", "id": "cash", "tag": "Money",
                "components": [{"type": "SphereCollider", "fields": {"is_trigger": true}}]}],
            "objects": [
            {"name": "Ground", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
            {"name": "Cam", "tag": "MainCamera", "position": [0, 2, -10], "components": [{"type": "Camera"}]},
            {"name": "Driver", "position": [50, 0, 50]},
            {"name": "Car", "tag": "AI_Cars", "position": [-40, 0.8, 60],
             "children": [{"name": "Body", "tag": "AI_Cars", "components": [
                {"type": "BoxCollider", "fields": {"size": [1.8, 1.5, 4]}}]}],
             "components": [{"type": "Rigidbody", "fields": {"mass": 1200, "use_gravity": false}}]},
            {"name": "Runner", "tag": "Player", "position": [40, 0.9, 60],
             "components": [{"type": "Rigidbody", "fields": {"mass": 70, "use_gravity": false}},
                            {"type": "CapsuleCollider", "fields": {"height": 1.8, "radius": 0.3}}]},
            )" + people +
                   "]}");
        // Two frames pass before a test looks at the characters, so their start-up work is behind
        // them.
        world.frames(2);
    }

    RagdollHelper& ragdoll(const std::string& name) {
        return *object("/" + name).get_component<RagdollHelper>();
    }
    Rigidbody& limb_body(const std::string& path) {
        return *object(path).get_component<Rigidbody>();
    }
    // A hit on `who` by the body of `by` moving at `speed`.
    void hit(const std::string& who, const std::string& by, const std::string& collider_path,
             float speed) {
        // Hands a made-up contact straight to the helper, so the outcome depends on the speed and
        // the body alone and not on where things stand. Only the collider and the body are filled
        // in; the rest of the Collision keeps its defaults.
        Rigidbody& body = *object("/" + by).get_component<Rigidbody>();
        body.set_velocity({speed, 0, 0});
        Collision c;
        c.collider = object(collider_path).get_component<Collider>();
        c.rigidbody = &body;
        ragdoll(who).on_collision_enter(c);
        // Stops the body again; otherwise it would travel through the street during the seconds
        // the test then simulates.
        body.set_velocity({});
    }

    void car_hit(float speed, std::int32_t damage, double wait);

    std::map<std::string, int> crimes;
};

// Follows one character through animated, ragdolled, blendToAnim and back to animated. The waits
// build on each other, so changing one shifts the checks after it.
TEST_F(RagdollTest, FallsGetsUpAndHandsTheBodyBackToTheAnimator) {
    load_street(character("Walker", {0, 0, 0}));
    RagdollHelper& r = ragdoll("Walker");
    Ragdolls& service = game_service<Ragdolls>(world.scene());
    Rigidbody& hips = limb_body("/Walker/Armature/Hips");
    EXPECT_EQ(r.state, RagdollState::animated);
    EXPECT_TRUE(hips.kinematic()) << "limbs follow their bones while animated";
    EXPECT_FALSE(object("/Walker/Armature/Hips").get_component<Collider>()->enabled());
    EXPECT_FALSE(r.get_component<Rigidbody>()->kinematic());
    // Taken before the fall, so the end of the test can show that the head is back where it
    // started relative to the hips.
    const Vec3 head_rest = object("/Walker/Armature/Hips/Head").transform().local_position();

    service.set_ragdolled(object("/Walker/Armature/Hips/Head"), false); // nothing: animated
    EXPECT_EQ(r.state, RagdollState::animated);
    service.set_ragdolled(object("/Walker/Armature/Hips/Head"), true); // through a limb
    EXPECT_EQ(r.state, RagdollState::ragdolled);
    EXPECT_TRUE(service.ragdolled(object("/Walker")));
    EXPECT_FALSE(hips.kinematic());
    EXPECT_FALSE(r.anim->enabled());
    EXPECT_FALSE(r.enemy_script->enabled());
    // The root body and the limbs swap roles: the root turns kinematic while the limbs are
    // simulated, and the other way round once the character is animated again.
    EXPECT_TRUE(r.m_rigidbody->kinematic());
    EXPECT_EQ(object("/Walker").layer(), world.scene().layer_from_name("RagdollLayer"));
    EXPECT_EQ(r.anim->layer_weight(1), 0.0f);
    EXPECT_EQ(count_events("ragdoll"), 1);

    // The hips start at a height of 0.95, so a height below 0.5 after three seconds means the body
    // has really come down.
    hips.set_angular_velocity({6, 0, 0}); // falls on its back
    world.seconds(3);
    EXPECT_LT(hips.position().y, 0.5f) << "the body lies on the ground";

    r.set_ragdolled(false);
    EXPECT_EQ(r.state, RagdollState::blendToAnim);
    EXPECT_TRUE(service.ragdolled(object("/Walker"))) << "still down while getting up";
    EXPECT_TRUE(hips.kinematic());
    EXPECT_TRUE(r.anim->enabled());
    // Comparing two bools with != holds when exactly one is set. The test accepts either side,
    // since the way a simulated body lands is not fixed.
    EXPECT_TRUE(r.anim->get_bool("GetUpFromBack") != r.anim->get_bool("GetUpFromBelly"));
    EXPECT_EQ(count_events("get_up"), 1);
    r.set_ragdolled(true); // nothing while blending back
    EXPECT_EQ(r.state, RagdollState::blendToAnim);

    // Falls inside the 0.55 s blend, so the state must not have changed yet.
    world.seconds(0.3);
    EXPECT_EQ(r.state, RagdollState::blendToAnim);
    EXPECT_NEAR(object("/Walker").transform().position().y, 0, 1e-3f) << "root on the ground";
    // The hips are eased out of the fallen pose: still near the ground halfway through.
    EXPECT_LT(object("/Walker/Armature/Hips").transform().local_position().y, 0.9f);

    // Makes 0.65 s since the ragdoll ended, just past the blend.
    world.seconds(0.35);
    EXPECT_EQ(r.state, RagdollState::animated) << "0.55 s after the ragdoll ended";
    EXPECT_FALSE(service.ragdolled(object("/Walker")));
    EXPECT_EQ(object("/Walker").layer(), world.scene().layer_from_name("Enemy"));
    EXPECT_TRUE(r.enemy_script->enabled());
    EXPECT_FALSE(r.m_rigidbody->kinematic());
    EXPECT_FALSE(r.anim->get_bool("GetUpFromBack"));
    EXPECT_FALSE(r.anim->get_bool("GetUpFromBelly"));
    EXPECT_TRUE(
        near(object("/Walker/Armature/Hips").transform().local_position(), {0, 0.95f, 0}, 1e-3f))
        << "the animation has the hips";
    EXPECT_TRUE(
        near(object("/Walker/Armature/Hips/Head").transform().local_position(), head_rest, 1e-3f));
    // Body, script and layer are back by now, but the upper layers still have no weight; they
    // return later on their own delay.
    EXPECT_EQ(r.anim->layer_weight(1), 0.0f);
    // Slightly more than the 2.1 s delay, so both upper layers must be at full weight.
    world.seconds(2.2);
    EXPECT_EQ(r.anim->layer_weight(1), 1.0f) << "the upper body comes back 2.1 s later";
    EXPECT_EQ(r.anim->layer_weight(2), 1.0f);
}

// A car at `speed` knocks a pedestrian down: one crime, re-kinded as a fleeing civilian, the
// car's thud, a neighbour set on the car's driver, and `damage` after `wait` seconds (a survivor
// gets up, the dead lie).
void RagdollTest::car_hit(float speed, std::int32_t damage, double wait) {
    // The thug stands 12 away from the walker, inside the 15 within which neighbours react.
    load_street(character("Walker", {0, 0, 0}) + "," + character("Thug", {0, 0, 12}));
    RagdollHelper& r = ragdoll("Walker");
    // Both characters start with 100 health, so this is 100 and the expected result is 100 minus
    // `damage`.
    const std::int32_t before = r.health_system->health;
    hit("Walker", "Car", "/Car/Body", speed);
    EXPECT_EQ(r.state, RagdollState::ragdolled);
    EXPECT_EQ(crimes["knock_down"], 1);
    EXPECT_EQ(r.enemy_script->types_of_ai, AI_Types::Civilian_AI) << "re-kinded by its tag";
    EXPECT_EQ(person("Thug").target.get(), &object("/Driver").transform())
        << "a neighbour within 15 turns on the car's driver";
    // Looks for the clip anywhere among the recent sounds, since others may have been played
    // around the same time.
    const auto& sounds = world.scene().service<ScriptedAudio>()->recent();
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(),
                            [](const PlayedSound& p) { return p.clip == "thud"; }));
    // The two waits bracket the moment of the damage: for `wait` = 3 the health is checked at 2.8
    // s, when it must be untouched, and at 3.2 s, when the damage must be done.
    world.seconds(wait - 0.2);
    EXPECT_EQ(r.health_system->health, before) << "the damage waits";
    world.seconds(0.4);
    EXPECT_EQ(r.health_system->health, before - damage);
    EXPECT_EQ(crimes["knock_down"], 1) << "raised once";
    // 100 - 15 = 85 takes the survivor's branch, 100 - 100 = 0 the other one.
    if (before - damage > 0) {
        EXPECT_EQ(r.state, RagdollState::blendToAnim) << "a survivor gets up";
        // Longer than the 0.55 s blend, so the character is fully animated again.
        world.seconds(1);
        EXPECT_EQ(r.state, RagdollState::animated);
        EXPECT_TRUE(r.enemy_script->enabled());
    } else {
        // No get-up follows a death, so the state stays ragdolled; the death is reported once and
        // leaves one cash pickup.
        EXPECT_EQ(r.state, RagdollState::ragdolled) << "the dead lie where they fell";
        EXPECT_EQ(count_events("death"), 1);
        EXPECT_EQ(cash_pickups(), 1u);
    }
}

TEST_F(RagdollTest, ACarAt10KnocksDownAndHurts15ThreeSecondsLater) {
    car_hit(10, 15, 3);
}

// The damage equals the full health, so this run covers the death branch of car_hit(), while the
// speed of 10 covers survival.
TEST_F(RagdollTest, ACarAt35Deals100FiveSecondsLater) {
    car_hit(35, 100, 5);
}

// The hits that must do nothing come first and the one that works comes last, on the same walker,
// which shows that it could have been knocked down all along.
TEST_F(RagdollTest, SlowBodiesAndBodiesWithoutACharacterDoNotKnockDown) {
    // The empty `behaviour` gives the statue a ragdoll and a civilian's tag but neither health nor
    // EnemySubscribe.
    load_street(character("Walker", {0, 0, 0}) + "," +
                humanoid("Statue", "Enemy_Civilian", {5, 0, 0}, ""));
    hit("Walker", "Car", "/Car/Body", 7); // not above 7
    EXPECT_EQ(ragdoll("Walker").state, RagdollState::animated);
    hit("Statue", "Car", "/Car/Body", 20); // no character component
    EXPECT_EQ(ragdoll("Statue").state, RagdollState::animated);
    // Its body pointer is left unset, as in a contact with the plain ground.
    Collision still; // a collider without a body
    still.collider = object("/Ground").get_component<Collider>();
    ragdoll("Walker").on_collision_enter(still);
    EXPECT_EQ(ragdoll("Walker").state, RagdollState::animated);
    // This has to stay ahead of the lookup by kind below, because operator[] adds an entry and the
    // map would no longer be empty.
    EXPECT_TRUE(crimes.empty());

    hit("Walker", "Runner", "/Runner", 8); // the player's body
    EXPECT_EQ(ragdoll("Walker").state, RagdollState::ragdolled);
    EXPECT_EQ(crimes["knock_down"], 1);
    // Speed 8 costs 15 health, as speed 10 does, and again after three seconds: 100 - 15 = 85.
    world.seconds(3.2);
    EXPECT_EQ(ragdoll("Walker").health_system->health, 85);
}

// The damage of 20 equals the walker's health, so the shot kills at once, unlike a knock-down,
// whose damage comes seconds later.
TEST_F(RagdollTest, AShotKillsABodyAsARagdollAndTheNextLifeStandsUp) {
    load_street(character("Walker", {0, 0, 0}, 20));
    RagdollHelper& r = ragdoll("Walker");
    // Goes through the service other subsystems use rather than calling the helper directly.
    game_service<CharacterDamage>(world.scene()).health_system_ai_ragdoll(object("/Walker"), 20);
    EXPECT_EQ(r.state, RagdollState::ragdolled);
    EXPECT_FALSE(limb_body("/Walker/Armature/Hips").kinematic());
    EXPECT_FALSE(r.enemy_collider->enabled());
    limb_body("/Walker/Armature/Hips").set_angular_velocity({0, 0, 3}); // the shot's push
    world.seconds(2);
    EXPECT_LT(limb_body("/Walker/Armature/Hips").position().y, 0.5f) << "lying dead";
    // Makes 5.2 s since the shot, by which time the dead body has been switched off.
    world.seconds(3.2);
    EXPECT_FALSE(object("/Walker").active_self());

    // Activating the same object starts its next life. The reference `r` still refers to the same
    // component, so the checks show that everything the death switched off is on again.
    object("/Walker").set_active(true);
    EXPECT_EQ(r.state, RagdollState::animated);
    EXPECT_TRUE(r.anim->enabled());
    EXPECT_TRUE(r.enemy_script->enabled());
    EXPECT_TRUE(r.enemy_collider->enabled());
    EXPECT_TRUE(limb_body("/Walker/Armature/Hips").kinematic());
    EXPECT_TRUE(
        near(object("/Walker/Armature/Hips").transform().local_position(), {0, 0.95f, 0}, 1e-3f));
    EXPECT_EQ(object("/Walker").layer(), world.scene().layer_from_name("Enemy"));
}

} // namespace
} // namespace hc::test

namespace hc::test {
namespace {

// The player follows other rules than the pedestrians: a much higher speed is needed, a
// character's body does not count, the loss is immediate, and the get-up has its own timer.
TEST_F(RagdollTest, ThePlayerStruckVeryHardFallsLosesFiveAndGetsUpThreeSecondsLater) {
    load_street(humanoid("Hero", "Player", {0, 0, 0}, R"({"type": "Player_Tps_Controller"},)") +
                "," + character("Walker", {5, 0, 0}));
    RagdollHelper& r = ragdoll("Hero");
    hit("Hero", "Car", "/Car/Body", 60); // not above 60
    EXPECT_EQ(r.state, RagdollState::animated);
    // The speed of 80 is above the limit, so it is the tag of the striking body that prevents the
    // fall.
    hit("Hero", "Walker", "/Walker", 80); // a body tagged as a character
    EXPECT_EQ(r.state, RagdollState::animated);

    hit("Hero", "Car", "/Car/Body", 61);
    EXPECT_EQ(r.state, RagdollState::ragdolled);
    // The loss is checked before time passes, since the player's five points do not wait for the
    // get-up.
    EXPECT_EQ(object("/Hero").get_component<Player_Tps_Controller>()->health.player_health, 95);
    EXPECT_TRUE(crimes.empty()) << "the player commits no crime by being struck";
    // Checks at 2.9 s and 3.1 s bracket the three seconds on the ground; the next 0.6 s outlasts
    // the 0.55 s blend.
    world.seconds(2.9);
    EXPECT_EQ(r.state, RagdollState::ragdolled);
    world.seconds(0.2);
    EXPECT_EQ(r.state, RagdollState::blendToAnim);
    world.seconds(0.6);
    EXPECT_EQ(r.state, RagdollState::animated);
    // humanoid() put the hero on "Enemy", so ending on "Player" shows that the layer is not simply
    // the one in the scene text.
    EXPECT_EQ(object("/Hero").layer(), world.scene().layer_from_name("Player"));
}

} // namespace
} // namespace hc::test

namespace hc::test {
namespace {

// Here the physics engine reports the contact instead of hit(), so the test also covers the path
// from a real collision to the helper.
TEST_F(RagdollTest, ACarDrivenIntoAPedestrianKnocksItDown) {
    load_street(character("Walker", {-34, 0, 60}));
    Rigidbody& car = *object("/Car").get_component<Rigidbody>();
    car.set_velocity({10, 0, 0});
    // The car's side starts at x = -40 + 0.9 = -39.1 and the walker's capsule at -34.3, a gap of
    // 4.8. At speed 10 they touch after about 0.48 s, well within the time given.
    world.seconds(1.5);
    EXPECT_EQ(ragdoll("Walker").state, RagdollState::ragdolled);
    EXPECT_EQ(crimes["knock_down"], 1);
}

} // namespace
} // namespace hc::test
