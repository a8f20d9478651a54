// The Navigation service: which scene geometry makes the mesh, nearest points and paths,
// obstacles following their objects, the mesh cache in the data folder, scenes without (or
// with unusable) geometry, and refused scene data.

#include "platform/core/scene_loader.hpp"
#include "platform/navigation/nav_scene.hpp"

#include <fstream>
#include <iterator>

namespace hc {
namespace {

using test::comp;
using test::Comp;
using test::kFrame;
using test::obj;
using test::SceneData;

// Lists the direct entries of the folder whose names begin with "navmesh-". The order is whatever
// the file system gives, so a caller may index the result only after checking that it holds one
// file. A folder that does not exist throws and fails the test.
std::vector<std::filesystem::path> cache_files(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().starts_with("navmesh-"))
            out.push_back(e.path());
    return out;
}

// Ground and a walker, plus what the case adds.
std::string yard(const std::string& extra_objects) {
    // The extra text is pasted right behind the walker's closing brace, so it must begin with a
    // comma when it adds objects, and may be empty. The ground box is centred at y -0.5 and 1 m
    // thick, which puts its top at y 0. It reaches from -12 to 12 in x and z.
    return R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [24, 1, 24]}}]},
        {"name": "Walker", "position": [-8, 0, 0],
         "components": [{"type": "NavMeshAgent"}]})" +
           extra_objects + "]}";
}

class NavService : public test::NavScene {};

TEST_F(NavService, MeshComesFromStaticSolidCollidersOnly) {
    open();
    // Ground, block and wall; not the crate or its lid (a body moves them), not the trigger.
    EXPECT_EQ(nav().geometry_colliders(), 3u);
    EXPECT_EQ(nav().build_error(), "");
    struct Case {
        const char* name;
        Vec3 at;
        float max_distance;
        bool hit;
        // Compared only when a point is found, so the value in the rows that miss plays no part.
        float y; // of the hit
    };
    // The 0.3 m ranges are short on purpose: a point inside the turned wall must find nothing
    // rather than slip to the open ground next to it. The block row starts 0.5 m above the top at
    // 2 m, well within its range of 1.
    const Case cases[] = {
        {"open ground", {-8, 0.5f, -8}, 1, true, 0},
        {"on top of the block", {0, 2.5f, 0}, 1, true, 2},
        {"under the crate (a body, not geometry)", {6, 0, 6}, 0.3f, true, 0},
        {"inside the trigger", {-6, 0, 6}, 0.3f, true, 0},
        {"beside the turned wall", {1.5f, 0, 9}, 0.3f, true, 0},
        {"inside the turned wall", {0, 0, 10}, 0.3f, false, 0},
        {"far off", {60, 0, 60}, 5, false, 0},
        {"far off, unlimited", {60, 0, 60}, kNavUnlimited, true, 0},
        {"not finite", {NAN, 0, 0}, 5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A mask of -1 has all bits set, so no area is filtered out.
        const std::optional<Vec3> p = nav().sample_position(c.at, c.max_distance, -1);
        // An assertion, not an expectation: the first row with the wrong outcome ends the test,
        // and its trace names the row.
        ASSERT_EQ(p.has_value(), c.hit);
        if (p) {
            EXPECT_NEAR(p->y, c.y, 1e-3f); // box tops at 0 and 2 m are met exactly
            // Holds the hits of the short-range rows to their own search range, with a millimetre
            // for rounding.
            if (c.max_distance < 2) {
                EXPECT_LE(distance(*p, c.at), c.max_distance + 1e-3f);
            }
        }
    }
    // Areas other than 0 hold nothing here.
    EXPECT_FALSE(nav().sample_position({-8, 0, -8}, 1, 0b10).has_value());

    std::vector<Vec3> corners;
    EXPECT_EQ(nav().calculate_path({-8, 0, 0}, {8, 0, 0}, -1, corners), NavPathStatus::complete);
    ASSERT_GE(corners.size(), 3u); // bends round the block
    // The straight line from x -8 to 8 is 16 m, so anything above 16.5 m must have gone round
    // something.
    EXPECT_GT(NavMesh::path_length(corners), 16.5f);
    // The vector still holds the corners of the path before. The check after this call shows that
    // a failed search empties it instead of leaving the old route behind.
    EXPECT_EQ(nav().calculate_path({-8, 0, 0}, {60, 0, 60}, -1, corners), NavPathStatus::none);
    EXPECT_TRUE(corners.empty());
}

TEST_F(NavService, AreasMarkWhatIsWalkable) {
    // Roof has no collider of its own; its area has to reach the box on its child Part. That box
    // is centred at y 1 and 2 m high, so it stands on the ground with its top at y 2.
    open_text(yard(R"(,
        {"name": "Roof", "position": [0, 1, 0],
         "components": [{"type": "NavMeshArea", "fields": {"area": -1}}],
         "children": [{"name": "Part", "components": [{"type": "BoxCollider", "fields": {"size": [4, 2, 4]}}]}]},
        {"name": "Grass", "position": [0, 0.05, -8],
         "components": [{"type": "NavMeshArea", "fields": {"area": 3}},
                        {"type": "BoxCollider", "fields": {"size": [6, 0.1, 6]}}]},
        {"name": "Ghost", "position": [6, 1, 6],
         "components": [{"type": "NavMeshArea", "fields": {"ignore": true}},
                        {"type": "BoxCollider", "fields": {"size": [3, 2, 3]}}]})"));
    // Ground, Part and Grass. An area of -1 still counts as geometry because it takes up room,
    // while ignore leaves Ghost's box out altogether.
    EXPECT_EQ(nav().geometry_colliders(), 3u);
    // The top lies 0.5 m below this point and the range is 0.6 m, so it would be found if it were
    // walkable.
    EXPECT_FALSE(nav().sample_position({0, 2.5f, 0}, 0.6f, -1).has_value()); // roof: solid
    EXPECT_TRUE(nav().sample_position({6, 0, 6}, 0.3f, -1).has_value());     // ignored box
    // Bit n of the mask stands for area n, so 1 << 3 asks for Grass alone. Its top is at 0.05 +
    // 0.05 = 0.1 m.
    EXPECT_TRUE(nav().sample_position({0, 0.1f, -8}, 0.3f, 1 << 3).has_value());
    // Grass replaces the plain ground beneath it. The nearest ground of area 0 is about 3 m away,
    // far beyond the range.
    EXPECT_FALSE(nav().sample_position({0, 0.1f, -8}, 0.3f, 1 << 0).has_value());
    EXPECT_FALSE(nav().sample_position({8, 0, 8}, 0.3f, 1 << 3).has_value());
}

TEST_F(NavService, CarvedObstacleFollowsItsObjectAndGoesWithIt) {
    // The car is 16 m long in z, from -8 to 8, and the yard ends at -12 and 12. That leaves a way
    // round at either end.
    open_text(yard(R"(,
        {"name": "Car", "position": [0, 1, 0],
         "components": [{"type": "NavMeshObstacle",
                         "fields": {"shape": "box", "size": [1, 2, 16]}}]})"));
    GameObject& car = object("/Car");
    std::vector<Vec3> corners;
    // Searches again at each call, so it sees the mesh as the last update left it. Frames must
    // therefore run between a change to the obstacle and the next measurement. With nothing in the
    // way the result is the straight 12 m from x -6 to 6.
    const auto length = [&] {
        nav().calculate_path({-6, 0, 0}, {6, 0, 0}, -1, corners);
        return NavMesh::path_length(corners);
    };
    world().frames(2); // carved in during the update
    // Each leg to an end of the car at z 8 is about 10 m, the root of 36 + 64, so the way round is
    // near 20 m.
    EXPECT_GT(length(), 17.0f) << "around the 16 m long car";

    car.transform().set_position({0, 1, 20}); // off the yard
    world().frames(2);
    EXPECT_NEAR(length(), 12, 0.1f);

    car.transform().set_position({0, 1, 0});
    car.transform().set_euler_angles({0, 90, 0}); // now along x: no longer in the way
    world().frames(2);
    // Both ends of the path now lie under the car, which covers z -0.5 to 0.5, yet the length must
    // stay at 12 m.
    EXPECT_NEAR(length(), 12, 0.1f);
    EXPECT_FALSE(nav().sample_position({4, 0, 0}, 0.3f, -1).has_value()); // under it

    car.transform().set_euler_angles({0, 0, 0});
    world().frames(2);
    EXPECT_GT(length(), 17.0f);
    auto& obstacle = component<NavMeshObstacle>("/Car");
    obstacle.set_enabled(false);
    world().frames(2);
    EXPECT_NEAR(length(), 12, 0.1f);
    // The obstacle is no longer registered at all, which the path length alone would not show.
    EXPECT_EQ(nav().obstacle_count(), 0u);
    obstacle.set_enabled(true);
    world().frames(2);
    EXPECT_GT(length(), 17.0f);
    // Deactivating the whole object must free the ground just as disabling the component did.
    car.set_active(false);
    world().frames(2);
    EXPECT_NEAR(length(), 12, 0.1f);
}

TEST_F(NavService, AgentsGoAroundObstacles) {
    struct Case {
        const char* name;
        bool carve;
    };
    for (const Case& c : {Case{"carved", true}, Case{"standing in the crowd", false}}) {
        SCOPED_TRACE(c.name);
        // The pieces close the fields, the component, its list and the object; yard closes the
        // object list and the scene.
        open_text(yard(R"(,
            {"name": "Post", "position": [0, 1, 0],
             "components": [{"type": "NavMeshObstacle",
                             "fields": {"radius": 1.5, "carve": )" +
                       std::string(c.carve ? "true" : "false") + "}}]}"));
        // Fetched anew in each round, because the load above has replaced the scene and its
        // walker.
        NavMeshAgent& agent = walker();
        ASSERT_TRUE(agent.set_destination({8, 0, 0}));
        // Starts at infinity so that the first frame sets it. The distance is taken in the ground
        // plane from the post's axis at the origin, ignoring height.
        float closest = INFINITY;
        // The position is sampled after every frame, since a look at the end alone would miss a
        // walk straight through the post.
        for (int i = 0; i < 60 * 12; ++i) {
            world().frames(1);
            const Vec3 p = agent.transform().position();
            closest = std::min(closest, std::hypot(p.x, p.z));
        }
        EXPECT_LT(distance(agent.transform().position(), {8, 0, 0}), 0.2f);
        EXPECT_GT(closest, 1.5f); // never walked through the post
    }
}

TEST_F(NavService, SecondLoadReadsTheCacheAndADamagedCacheIsRebuilt) {
    open();
    ASSERT_TRUE(nav().has_mesh());
    // The first run has nothing to read, so it builds the mesh and leaves one file for the runs
    // below.
    EXPECT_FALSE(nav().mesh()->stats().from_cache);
    const std::vector<std::filesystem::path> files = cache_files(data_.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(nav().mesh()->stats().cache_file, files[0]);
    // Kept as the yardstick: the mesh read from the cache and the one rebuilt after damage must
    // both have this many polygons.
    const int polygons = nav().mesh()->stats().polygons;

    open(); // a new run on the same data folder
    ASSERT_TRUE(nav().has_mesh());
    EXPECT_TRUE(nav().mesh()->stats().from_cache);
    EXPECT_EQ(nav().mesh()->stats().polygons, polygons);
    // Matching numbers are not enough; an agent also has to be able to walk on the mesh that was
    // read back.
    ASSERT_TRUE(walker().set_destination(goal()));
    world().seconds(8);
    EXPECT_LE(distance(walker().transform().position(), goal()), 1.15f);

    { // flip bytes in the middle of the tiles
        // Opening for both reading and writing keeps the contents, where writing alone would
        // truncate the file. The enclosing block closes the stream, so the bytes are on disk
        // before the next run reads them.
        std::fstream f(files[0], std::ios::in | std::ios::out | std::ios::binary);
        // Overwriting in the middle leaves the file length unchanged, so the damage has to be
        // noticed from the contents.
        f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(files[0]) / 2));
        f.write("\xde\xad\xbe\xef", 4);
    }
    open();
    ASSERT_TRUE(nav().has_mesh());
    EXPECT_FALSE(nav().mesh()->stats().from_cache);
    EXPECT_TRUE(nav().mesh()->stats().cache_note.starts_with("invalid"));
    EXPECT_TRUE(world().log().contains("rebuilding it"));
    EXPECT_EQ(nav().mesh()->stats().polygons, polygons);
    open();
    EXPECT_TRUE(nav().mesh()->stats().from_cache); // the rebuilt file is good again

    // Other geometry: another key, another file.
    open_text(yard(""));
    EXPECT_FALSE(nav().mesh()->stats().from_cache);
    // One file per geometry: the rebuild reused the name of the damaged file, and the first
    // scene's file stays beside the new one.
    EXPECT_EQ(cache_files(data_.path()).size(), 2u);
}

TEST_F(NavService, SceneWithoutGeometryHasNoMeshAndAgentsDoNothing) {
    open_text(R"({"objects": [
        {"name": "Walker", "components": [{"type": "NavMeshAgent"}]},
        {"name": "Post", "components": [{"type": "NavMeshObstacle"}]}]})");
    EXPECT_FALSE(nav().has_mesh());
    // Having no geometry is a normal state, not a failed build, so no error is recorded.
    EXPECT_EQ(nav().build_error(), "");
    NavMeshAgent& agent = walker();
    EXPECT_FALSE(agent.is_on_nav_mesh());
    EXPECT_FALSE(agent.set_destination({5, 0, 5}));
    EXPECT_FALSE(agent.warp({1, 0, 1}));
    EXPECT_EQ(agent.remaining_distance(), 0);
    EXPECT_EQ(agent.desired_velocity(), Vec3{});
    EXPECT_FALSE(nav().sample_position({0, 0, 0}, kNavUnlimited).has_value());
    // Filled beforehand, so that the empty check proves the call clears it even without a mesh.
    std::vector<Vec3> corners{{1, 2, 3}};
    EXPECT_EQ(nav().calculate_path({0, 0, 0}, {1, 0, 1}, -1, corners), NavPathStatus::none);
    EXPECT_TRUE(corners.empty());
    world().seconds(1);
    EXPECT_EQ(agent.transform().position(), Vec3{});
    // Without a mesh there is nothing to store, so the data folder gets no cache file.
    EXPECT_TRUE(cache_files(data_.path()).empty());
}

TEST_F(NavService, GeometryThatMakesNoMeshIsLoggedAndLeavesNoMesh) {
    // Only round shapes: solid, nothing to walk on.
    open_text(R"({"objects": [
        {"name": "Ball", "components": [{"type": "SphereCollider", "fields": {"radius": 3}}]},
        {"name": "Pipe", "position": [8, 0, 0],
         "components": [{"type": "CapsuleCollider", "fields": {"direction": 0}}]},
        {"name": "Walker", "components": [{"type": "NavMeshAgent"}]}]})");
    // Unlike a scene without geometry, colliders were gathered here and the build then failed,
    // which is why an error and a log line are expected.
    EXPECT_EQ(nav().geometry_colliders(), 2u);
    EXPECT_FALSE(nav().has_mesh());
    EXPECT_NE(nav().build_error(), "");
    EXPECT_TRUE(world().log().contains("navigation: scene Test gets no navigation mesh"));
    EXPECT_FALSE(walker().set_destination({1, 0, 1}));
    // Updates must also run through with an agent present and no mesh.
    world().frames(5);
}

TEST_F(NavService, BadNavigationDataIsRefusedAtLoad) {
    struct Case {
        Comp component;
        const char* expected;
    };
    // The messages are compared in full, path included. A value wrong by itself points at its
    // field, as max_agents does; a rule checked on the component as a whole stops at the
    // component, as for cell_size.
    const Case cases[] = {
        {comp("NavMeshSettings").field("agent_height", 0.4),
         "test.json: /objects/0/components/0: navigation settings that can make a mesh (agent "
         "height 0.4 m is less than three cell heights)"},
        {comp("NavMeshSettings").field("cell_size", 0),
         "test.json: /objects/0/components/0: navigation settings that can make a mesh (cell "
         "size and cell height must be above zero)"},
        {comp("NavMeshSettings").field("max_agents", 0),
         "test.json: /objects/0/components/0/fields/max_agents: a whole number from 1 to 65535, "
         "not 0"},
        {comp("NavMeshAgent").field("radius", 0),
         "test.json: /objects/0/components/0: an agent radius and height above 0"},
        {comp("NavMeshAgent").field("speed", -1),
         "test.json: /objects/0/components/0: an agent speed, angular speed, acceleration and "
         "stopping distance >= 0"},
        {comp("NavMeshObstacle").field("size", Vec3{1, -1, 1}),
         "test.json: /objects/0/components/0: obstacle sizes, radius, height and move "
         "threshold >= 0"},
        {comp("NavMeshObstacle").field("shape", "cone"),
         "test.json: /objects/0/components/0/fields/shape: one of cylinder, box, not \"cone\""},
        {comp("NavMeshArea").field("area", 16),
         "test.json: /objects/0/components/0: a navigation area of 0 to 15, or -1 for not "
         "walkable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component.json());
        // Each row starts afresh, so a refused load cannot affect the next one.
        start(data_.path());
        try {
            world().load(SceneData().object(obj("A").add(c.component)));
            // Reached only if the load did not throw. The failure is not fatal, so the remaining
            // rows still run.
            ADD_FAILURE() << "loaded";
        } catch (const SceneLoadError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

TEST_F(NavService, KeptAgentWalksTheNextScenesMesh) {
    open();
    GameObject& hero = scene().create_object("Hero");
    hero.transform().set_position({-8, 0, -8});
    auto& agent = hero.add_component<NavMeshAgent>();
    scene().keep_across_loads(hero);
    ASSERT_TRUE(agent.is_on_nav_mesh());
    EXPECT_EQ(nav().agent_count(), 2u);

    // Loads into the running world, whereas open() begins a new run in which the kept hero would
    // be lost.
    world().load(yard("")); // the walker goes, the hero stays
    // The same number with different members: the hero and the new yard's own walker.
    EXPECT_EQ(nav().agent_count(), 2u);
    ASSERT_TRUE(agent.is_on_nav_mesh());
    // The reference taken before the load is still good because its object was kept. Reaching this
    // spot shows that the agent uses the new mesh, as the old one had the block there.
    ASSERT_TRUE(agent.set_destination({0, 0, 0})); // where the old scene's block stood
    // The way from (-8, -8) is about 11.3 m, so the agent must average nearly 3 m/s to arrive in
    // time.
    world().seconds(4);
    EXPECT_LT(distance(hero.transform().position(), {0, 0, 0}), 0.15f);

    world().load(R"({"objects": []})"); // no geometry at all
    EXPECT_FALSE(agent.is_on_nav_mesh());
    world().frames(3);
}

} // namespace
} // namespace hc
