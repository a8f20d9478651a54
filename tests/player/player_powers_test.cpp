// The super powers: the laser burns what the crosshair points at until stamina runs out, flash
// running slows the world and knocks cars hard and props gently aside, flight turns gravity off
// and the trails on, and back.

#include "control_world.hpp"
#include "platform/physics/collider.hpp"

#include <gmock/gmock.h>

namespace hc::test {
namespace {

using ::testing::Contains;

using P = Player_Tps_Controller;

class Powers : public ControlTest {
protected:
    ~Powers() override { P::isflying = P::flash_mode = P::run_player = false; }
    int count(const std::string& call) {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

// A walker standing on the crosshair's line, 10 m ahead of the camera.
const std::string kWalkerAhead = R"(, {"name": "Walker", "tag": "Enemy_Civilian",
    "position": [0, 1.6, 7], "components": [{"type": "BoxCollider", "fields": {"size": [1, 2, 1]}}]})";

TEST_F(Powers, TheLaserBurnsTenAFrameUntilStaminaRunsOut) {
    fakes.character_health["Walker"] = 15;
    start(R"(, "layer_to_shoot_m_Mask": -257)", kWalkerAhead); // all but the player's layer 8
    P& p = player();
    // A laser frame drains 0.26 and a normal frame regains 0.09: two frames fire, then the
    // drained value is no longer above 0 and the next empty call puts the beams away.
    p.stamina.player_stamina = 0.5f;
    p.laser_btn_down();
    world().frames(5);
    EXPECT_EQ(count("damage Walker 10"), 2) << ::testing::PrintToString(calls);
    EXPECT_EQ(count("react Walker to Player 30"), 2);
    EXPECT_EQ(count("police"), 1) << "the frame that left it at -5";
    EXPECT_LE(p.stamina.player_stamina, 0);
    EXPECT_FALSE(active("/Player/Lazer")) << "an empty pool puts the beams away";
    p.laser_btn_up();
    world().frames(1);
    EXPECT_FALSE(enabled("/Player/LaserHum"));
}

TEST_F(Powers, FlashRunningKnocksACarHardAndAPropGently) {
    struct Case {
        const char* tag;
        float impulse; // speed gained per kilogram
    };
    for (const Case& c : {Case{"AI_Cars", 50}, Case{"props", 0.5f}}) {
        SCOPED_TRACE(c.tag);
        const bool prop = std::string(c.tag) == "props";
        // The prop hangs under a holder on a kinematic body; the car is a root body of its own.
        const std::string body = std::string(R"({"name": "Thing", "tag": ")") + c.tag +
                                 R"(", "position": [0, 0.5, 1], "components": [{"type":
            "Rigidbody", "fields": {"mass": 1, "use_gravity": false, "is_kinematic": )" +
                                 (prop ? "true" : "false") + R"(}}, {"type": "BoxCollider"}]})";
        const std::string thing =
            prop ? R"(, {"name": "Holder", "children": [)" + body + "]}" : ", " + body;
        start("", thing);
        P& p = player();
        p.spine = object("/Player").transform();
        GameObject& target = object(prop ? "/Holder/Thing" : "/Thing");
        input().press("Flash");
        world().frames(1);
        EXPECT_FLOAT_EQ(scene().time().time_scale(), 0.25f);
        if (prop) {
            EXPECT_EQ(target.transform().parent(), nullptr) << "the prop came loose";
        }
        input().release("Flash"); // one sweep only
        world().frames(1);
        EXPECT_FLOAT_EQ(scene().time().time_scale(), 1) << "running ended: the world speeds up";
        world().frames(2);
        const Vec3 v = object("/Thing").get_component<Rigidbody>()->velocity();
        // Away from the player (at the origin) and a little up, on a body of 1 kg.
        const Vec3 expected = (Vec3{0, 0.5f, 1}.normalized() + Vec3::up() * 0.2f) * c.impulse;
        EXPECT_NEAR(v.z, expected.z, c.impulse * 0.1f);
        EXPECT_GT(v.y, 0);
    }
}

TEST_F(Powers, FlightTurnsGravityOffAndLandingTurnsItBack) {
    start();
    P& p = player();
    Rigidbody& body = *object("/Player").get_component<Rigidbody>();
    body.set_gravity(true);
    p.fly_click();
    EXPECT_TRUE(P::isflying);
    EXPECT_FALSE(body.gravity());
    EXPECT_TRUE(animator().get_bool("Fly"));
    EXPECT_TRUE(active("/Player/TrailLH"));
    p.fly_off();
    EXPECT_FALSE(P::isflying);
    EXPECT_TRUE(body.gravity());
    EXPECT_FALSE(animator().get_bool("Fly"));
    EXPECT_FALSE(active("/Player/TrailRF"));
}

} // namespace
} // namespace hc::test
