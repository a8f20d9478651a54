// Pictures of a scene: a small fixture city drawn from above, checked by the pixels that must
// show each thing (a building's colour inside its box, the trail along the player's path, the
// background outside the ground), the rows that classify objects, the legend and the file.

#include "platform/core/game_object.hpp"
#include "platform/physics/physics.hpp"
#include "platform/picture/picture.hpp"
#include "platform/picture/picture_legend.hpp"
#include "platform/picture/picture_recorder.hpp"
#include "platform/picture/scene_reader.hpp"
#include "support/test_world.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hc {

// Stand-ins for the character and path components, known to the picture only by their names
// and registered fields.
enum class Kind : std::int32_t { Civilian_AI, Police_AI, Army_AI, Gangster_AI, Thugs_AI };
std::span<const std::string_view> enum_names(Kind) {
    static constexpr std::array<std::string_view, 5> names{"Civilian_AI", "Police_AI", "Army_AI",
                                                           "Gangster_AI", "Thugs_AI"};
    return names;
}

namespace test {
namespace {

class FakeCharacter : public Component {
public:
    Kind types_of_ai = Kind::Civilian_AI;
    bool mission_enemy = false;
    static void describe(TypeBuilder<FakeCharacter>& b) {
        b.field("types_of_ai", &FakeCharacter::types_of_ai)
            .field("mission_enemy", &FakeCharacter::mission_enemy);
    }
};

class FakePath : public Component {};

void register_types() {
    register_physics_types();
    TypeRegistry::global().add<FakeCharacter>("EnemySubscribe");
    TypeRegistry::global().add<FakePath>("Path_maker");
}

// A 100 m ground with one building, one building turned by 45 degrees, a car path, a
// policeman, a thug who is a mission enemy, a traffic car and the player.
constexpr const char* kCity = R"({"objects": [
  {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
  {"name": "Bank", "tag": "Buildings", "position": [25, 10, 25],
   "components": [{"type": "BoxCollider", "fields": {"size": [20, 20, 10]}}]},
  {"name": "Tower", "tag": "Buildings", "position": [-25, 10, -25], "rotation": [0, 45, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [14, 20, 14]}}]},
  {"name": "Loop", "components": [{"type": "Path_maker"}], "children": [
     {"name": "n0", "position": [-40, 0, 40]}, {"name": "n1", "position": [-10, 0, 40]},
     {"name": "n2", "position": [-10, 0, 10]}, {"name": "off", "active": false,
      "position": [40, 0, -40]}]},
  {"name": "Officer", "tag": "Enemy_Police", "position": [10, 0, -30],
   "components": [{"type": "Rigidbody"}, {"type": "CapsuleCollider"}]},
  {"name": "Heavy", "tag": "Enemy_Gangster", "position": [-30, 0, 0],
   "components": [{"type": "EnemySubscribe",
                   "fields": {"types_of_ai": "Thugs_AI", "mission_enemy": true}}]},
  {"name": "Cab", "tag": "AI_Cars", "position": [30, 0, -10],
   "components": [{"type": "Rigidbody"}],
   "children": [{"name": "Body", "position": [0, 0.8, 0],
                 "components": [{"type": "BoxCollider", "fields": {"size": [2, 1.5, 4.5]}}]}]},
  {"name": "Hero", "tag": "Player", "position": [0, 0, -40]}
]})";

int channel_gap(std::uint32_t pixel, Rgb c) {
    const int r = static_cast<int>(pixel >> 16 & 0xff), g = static_cast<int>(pixel >> 8 & 0xff),
              b = static_cast<int>(pixel & 0xff);
    return std::max({std::abs(r - c.r), std::abs(g - c.g), std::abs(b - c.b)});
}

Rgb colour_of(PictureGroup group, std::string_view kind) {
    const PictureStyle* s = find_picture_style(group, kind);
    EXPECT_NE(s, nullptr) << kind;
    return s ? s->colour : Rgb{};
}

class PictureTest : public ::testing::Test {
protected:
    PictureTest() {
        register_types();
        world.load(kCity);
        hero = &world.object("/Hero");
    }

    // The player walks north up x = 0 from z = -40 to z = 20, a metre a frame.
    void walk() {
        for (int i = 0; i <= 60; ++i) {
            hero->transform().set_position({0, 0, -40.0f + static_cast<float>(i)});
            recorder.observe(world.scene(), i * 0.5);
        }
    }

    std::uint32_t pixel_at(const PictureImage& img, const PictureView& v, float x, float z) {
        const int px = static_cast<int>(std::floor(v.px({x, z})));
        const int py = static_cast<int>(std::floor(v.py({x, z})));
        EXPECT_TRUE(px >= 0 && px < img.width && py >= 0 && py < img.height) << x << ", " << z;
        return img.at(std::clamp(px, 0, img.width - 1), std::clamp(py, 0, img.height - 1));
    }

    TestWorld world;
    GameObject* hero = nullptr;
    PictureRecorder recorder;
};

TEST_F(PictureTest, EachThingShowsInItsColourWhereItIs) {
    walk();
    const std::vector<PictureEvent> events{{10, "death", {20, 0, 10}},
                                           {99, "explosion", {-30, 0, 15}}};
    const Picture p = recorder.take(world.scene(), 30, events);
    const PictureImage img = paint_picture(p, 800);
    const PictureView v = fit_view(p, 800);
    ASSERT_EQ(std::max(img.width, img.height), 800);
    ASSERT_EQ(img.width, v.width);

    struct Case {
        const char* what;
        float x, z;
        Rgb colour;
    };
    const Rgb building = colour_of(PictureGroup::area, "building");
    const Rgb ground = colour_of(PictureGroup::area, "ground");
    const Rgb trail = colour_of(PictureGroup::player, "trail");
    const Case cases[] = {
        {"inside the bank", 25, 25, building},
        {"near the bank's corner, inside", 16, 21, building},
        {"just outside the bank", 25, 32, ground},
        {"the turned tower's middle", -25, -25, building},
        // The tower's axis-aligned bounds reach (-34.9, -34.9); its corner there is cut off.
        {"inside the tower's bounds but outside the tower", -33, -33, ground},
        {"open ground", 35, -35, ground},
        {"the trail, south", 0, -30, trail},
        {"the trail, north", 0, 5, trail},
        {"beside the trail", 4, -25, ground},
        {"the policeman", 10, -30, colour_of(PictureGroup::character, "police")},
        {"the thug", -30, 0, colour_of(PictureGroup::character, "thug")},
        {"the cab", 30, -10, colour_of(PictureGroup::car, "traffic car")},
        {"the death", 20, 10, colour_of(PictureGroup::event, "death")},
        {"where the later explosion will be", -30, 15, ground},
        {"the margin outside the ground", 0, -54, kPictureBackground},
    };
    for (const Case& c : cases)
        EXPECT_LE(channel_gap(pixel_at(img, v, c.x, c.z), c.colour), 24) << c.what;

    // A thin path line: some pixel along the segment from n1 to n2 takes the path's colour.
    const Rgb path = colour_of(PictureGroup::path, "car path");
    int best = 255;
    for (int dx = -1; dx <= 1; ++dx)
        best = std::min(best, channel_gap(pixel_at(img, v, -10 + dx / v.scale, 25), path));
    EXPECT_LE(best, 40);
}

TEST_F(PictureTest, ObjectsAreClassifiedByTheFirstRowThatMatches) {
    walk();
    const Picture p = recorder.take(world.scene(), 30, {});
    ASSERT_EQ(p.characters.size(), 2u);
    const auto kind_at = [&](float x) -> const PictureDot* {
        for (const PictureDot& d : p.characters)
            if (std::abs(d.at.x - x) < 0.01f)
                return &d;
        return nullptr;
    };
    ASSERT_TRUE(kind_at(10) && kind_at(-30));
    EXPECT_EQ(kind_at(10)->style->kind, "police");
    EXPECT_FALSE(kind_at(10)->outlined);
    // Tagged a gangster, but its kind field makes it a thug, and a ringed mission enemy.
    EXPECT_EQ(kind_at(-30)->style->kind, "thug");
    EXPECT_TRUE(kind_at(-30)->outlined);

    ASSERT_EQ(p.cars.size(), 1u);
    EXPECT_EQ(p.cars[0].style->kind, "traffic car");
    // The body collider's 2 m by 4.5 m footprint, not the car's children's colliders as ground.
    EXPECT_EQ(p.cars[0].outline.size(), 4u);
    ASSERT_EQ(p.paths.size(), 1u);
    EXPECT_EQ(p.paths[0].nodes.size(), 3u) << "inactive nodes are not part of the path";
    // The ground first, then both buildings; the officer's and the cab's colliders are theirs.
    ASSERT_EQ(p.areas.size(), 3u);
    EXPECT_EQ(p.areas[0].style->kind, "ground");
    EXPECT_EQ(p.areas[1].style->kind, "building");
    ASSERT_TRUE(p.player);
    EXPECT_FLOAT_EQ(p.player->z, 20);

    // Once inactive, a character is not drawn.
    world.object("/Officer").set_active(false);
    EXPECT_EQ(recorder.take(world.scene(), 30, {}).characters.size(), 1u);
    EXPECT_EQ(count_characters(world.scene()), 1);
}

TEST_F(PictureTest, TheTrailKeepsAPointWhereThePlayerMovedAndAMarkEveryTenSeconds) {
    walk(); // 30 s, 60 m
    const auto& t = recorder.trail();
    ASSERT_FALSE(t.empty());
    EXPECT_FLOAT_EQ(t.front().z, -40);
    EXPECT_FLOAT_EQ(t.back().z, 20);
    const std::size_t walked = t.size();
    for (int i = 0; i < 100; ++i) // standing still adds nothing
        recorder.observe(world.scene(), 30 + i * 0.01);
    EXPECT_EQ(recorder.trail().size(), walked);
    ASSERT_EQ(recorder.marks().size(), 3u);
    EXPECT_DOUBLE_EQ(recorder.marks()[0].time, 10);
    EXPECT_FLOAT_EQ(recorder.marks()[0].at.z, -20);
    EXPECT_DOUBLE_EQ(recorder.marks()[2].time, 30);
}

TEST_F(PictureTest, TheLegendNamesWhatThePictureShowsAndOnlyEventsTheTableNamesAreDrawn) {
    walk();
    const std::vector<PictureEvent> events{
        {1, "death", {}}, {2, "fireworks", {}}, {3, "fireworks", {}}};
    const Picture p = recorder.take(world.scene(), 30, events);
    ASSERT_EQ(p.marks.size(), 1u) << "the death only: a type without a row is not drawn";
    std::vector<std::string> labels;
    for (const LegendEntry& e : legend_entries(p))
        labels.push_back(e.label);
    using ::testing::ElementsAre;
    EXPECT_THAT(labels, ElementsAre("ground", "building", "car path", "thug", "police officer",
                                    "mission enemy (ringed)", "traffic car", "player's path",
                                    "every 10 s", "player", "death"));
}

TEST_F(PictureTest, APngFileIsWrittenWholeOrNotAtAll) {
    TempDir dir;
    const Picture p = recorder.take(world.scene(), 0, {});
    const auto file = dir.path() / "city.png";
    write_picture_png(p, file, 300);
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    ASSERT_TRUE(in);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(head.data()) + 1, 3), "PNG");
    const auto be32 = [&](std::size_t at) {
        return static_cast<int>(head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 |
                                head[at + 3]);
    };
    const PictureView v = fit_view(p, 300);
    EXPECT_EQ(be32(16), v.width);
    EXPECT_EQ(be32(20), v.height);

    const auto missing = dir.path() / "no such folder" / "city.png";
    try {
        write_picture_png(p, missing, 300);
        ADD_FAILURE() << "a picture into a missing folder was reported as written";
    } catch (const PictureError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr(missing.string()));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "only city.png, no partial file";
}

TEST(PictureView, TheLongSideHasTheAskedSizeWithTheColumnBesideTheMap) {
    Picture p;
    p.trail = {{0, 0}, {0, 200}};
    const PictureView v = fit_view(p, 1000);
    EXPECT_EQ(v.height, 1000);
    EXPECT_LE(v.width, 1000);
    EXPECT_GT(v.width, v.map_width);
    EXPECT_NEAR(v.py({0, 100}), 500, 1);
    EXPECT_NEAR(v.px({0, 100}), v.map_width / 2.0, 1);
    // A wide city fills the width, column included.
    p.trail = {{0, 0}, {300, 0}};
    EXPECT_EQ(fit_view(p, 1000).width, 1000);
    // An empty picture still has a size; sizes are kept within bounds.
    const PictureView tiny = fit_view({}, 10), huge = fit_view({}, 100000);
    EXPECT_EQ(std::max(tiny.width, tiny.height), kMinPictureSize);
    EXPECT_EQ(std::max(huge.width, huge.height), kMaxPictureSize);
}

} // namespace
} // namespace test
} // namespace hc
