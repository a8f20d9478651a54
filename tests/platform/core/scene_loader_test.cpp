/*
 * Loads scenes from JSON text and files and checks both outcomes. A refused file must give one
 * exact message with the place of the fault, run no hooks and leave the previous scene standing.
 * An accepted file must have its fields, references and layers resolved by the time load()
 * returns. The asynchronous case reads its scene from a directory and steps frames by hand to show
 * that loading and activation are separate stages.
 */
#include "recorder.hpp"
#include "support/test_world.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace hc::test {
namespace {

// Holds plain pointers, so the text must outlive the tests: literals do, and so does kDeepAsset, a
// constant at namespace scope. The message is compared whole, not as a substring.
struct BadScene {
    const char* json;
    const char* message;
};

// An asset nested 300 arrays deep.
const std::string kDeepAsset =
    R"({"assets": {"controllers": {"c": )" + std::string(300, '[') + std::string(300, ']') + "}}}";

class SceneFileErrors : public ::testing::TestWithParam<BadScene> {
protected:
    // Recorder has to be known before a scene names it, or every case would fail on the type
    // instead of on its own fault.
    void SetUp() override { register_test_types(); }
};

TEST_P(SceneFileErrors, AreRefusedWithFileAndPlaceAndNothingRuns) {
    TestWorld world;
    // The scene already running contains a Recorder, so disabling or destroying it during the
    // refused load would show up in the journal.
    world.load(R"({"objects": [{"name": "Before", "components": [{"type": "Recorder"}]}]})");
    const std::size_t objects = world.scene().object_count();
    // Loading the first scene has written its own entries; without this the check for an empty
    // journal would fail on them.
    journal().clear();
    try {
        world.load(GetParam().json);
        FAIL() << "accepted";
    } catch (const SceneLoadError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
    EXPECT_TRUE(journal().empty()) << "hooks ran for a refused file";
    EXPECT_EQ(world.scene().object_count(), objects);
    EXPECT_NE(world.scene().find("Before"), nullptr);
}

// Integers are chosen to expose narrowing: 4294967296 is 2^32 and would wrap to layer 0,
// 4294967300 to layer 4, both valid indices. 1e400 exceeds a double and is reported by line and
// column, whereas -1e39 fits a double but not a float and is reported by path. In the deep asset
// three objects come first, so 253 arrays reach depth 256; the 254th, after 33 leading characters,
// stands at column 287.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneFileErrors,
    ::testing::Values(
        BadScene{R"({"objects": [)",
                 "test.json: /: well-formed JSON (syntax error at line 1, column 14)"},
        BadScene{
            R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
            "test.json: /objects/0/components/0/type: a known component type (\"Nope\" is not)"},
        BadScene{
            R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"lable": "x"}}]}]})",
            "test.json: /objects/0/components/0/fields/lable: a field of Recorder (it has no field "
            "\"lable\")"},
        BadScene{
            R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"count": "3"}}]}]})",
            "test.json: /objects/0/components/0/fields/count: a whole number, not a string"},
        BadScene{
            R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"count": 3000000000}}]}]})",
            "test.json: /objects/0/components/0/fields/count: a whole number within 32 bits"},
        BadScene{
            R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Recorder", "fields": {"other": "#ghost"}}]}]}]})",
            "test.json: /objects/0/children/0/components/0/fields/other: a reference to an object "
            "of this file (\"#ghost\" names none)"},
        BadScene{
            R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Recorder", "fields": {"peer": "/A"}}]}]})",
            "test.json: /objects/1/components/0/fields/peer: an object with a Recorder component "
            "(\"/A\" has none)"},
        BadScene{R"({"objects": [{"name": "A", "position": [0, 1]}]})",
                 "test.json: /objects/0/position: an array of three numbers"},
        BadScene{R"({"objects": [{"name": "A", "layer": "Nowhere"}]})",
                 "test.json: /objects/0/layer: a defined layer name or an index 0..31"},
        BadScene{R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
                 "test.json: /objects/1/id: an id used once in the file (\"x\" is used twice)"},
        BadScene{R"({"objects": [{"name": "A", "layer": 4294967296}]})",
                 "test.json: /objects/0/layer: a defined layer name or an index 0..31"},
        BadScene{R"({"layers": {"M": 4294967300}, "objects": []})",
                 "test.json: /layers/M: a layer index 0..31"},
        BadScene{R"({"object": []})", "test.json: /object: no such section (expected scene, "
                                      "layers, ignored_collisions, assets, templates or "
                                      "objects)"},
        BadScene{R"({"ignored_collisions": [["Default", "Nowhere"]], "objects": []})",
                 "test.json: /ignored_collisions/0/1: a layer of the layer table, not "
                 "\"Nowhere\""},
        BadScene{R"({"ignored_collisions": [["Default"]], "objects": []})",
                 "test.json: /ignored_collisions/0: a pair of layer names"},
        // Values the JSON library reads but the game cannot use, and names that would break
        // the message's one line.
        BadScene{R"({"objects": [{"name": "A", "position": [0, 1e400, 0]}]})",
                 "test.json: /: numbers within the range of a double (1e400 at line 1, column 44 "
                 "is not)"},
        BadScene{R"({"objects": [{"name": "A", "position": [0, -1e39, 0]}]})",
                 "test.json: /objects/0/position/1: a number within the range of a float, not "
                 "-1e+39"},
        BadScene{R"({"assets": {"clips": {"c": {"length": 3.5e38}}}, "objects": []})",
                 "test.json: /assets/clips/c/length: a number within the range of a float, not "
                 "3.5e+38"},
        BadScene{kDeepAsset.c_str(), "test.json: /: arrays and objects nested at most 256 deep "
                                     "(deeper at line 1, column 287)"},
        BadScene{
            R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"a\nb\u0007": 1}}]}]})",
            "test.json: /objects/0/components/0/fields/a\\nb\\x07: a field of Recorder (it has "
            "no field \"a\\nb\\x07\")"}));

TEST(SceneFile, LoadsFieldsReferencesAssetsAndLayers) {
    register_test_types();
    TestWorld world;
    world.load(R"({
        "layers": {"Custom": 20},
        "assets": {"clips": {"bang": {"length": 0.5}}},
        "objects": [
            {"name": "City", "tag": "Buildings", "layer": "Custom", "position": [1, 2, 3],
             "children": [{"name": "Shop", "id": "shop"}]},
            {"name": "R", "components": [{"type": "Recorder", "enabled": false,
              "fields": {"label": "x", "count": -7, "other": "/City/Shop", "list": ["#shop", "/City"]}}]}
        ]})");
    // The component is found although it is disabled, and its fields are filled in all the same.
    auto* r = world.object("/R").get_component<Recorder>();
    EXPECT_FALSE(r->enabled());
    EXPECT_EQ(r->label, "x");
    EXPECT_EQ(r->count, -7);
    // An object can be referred to by its path, as here, or by "#" and its id, as in the first
    // entry of the list.
    EXPECT_EQ(r->other.get(), &world.object("/City/Shop"));
    ASSERT_EQ(r->list.size(), 2u);
    EXPECT_EQ(r->list[1].get(), &world.object("/City"));
    // "Custom" is defined in the layer table of the same file, so its index must be known before
    // the objects are read.
    EXPECT_EQ(world.object("/City").layer(), 20);
    // Shop gives no position of its own, so its world position is that of its parent, City.
    EXPECT_EQ(world.object("/City/Shop").transform().position(), Vec3(1, 2, 3));
}

TEST(SceneFile, BracketsInsideStringsDoNotCountAsNesting) {
    TestWorld world;
    // The name holds a backslash and a quote before 600 opening brackets. A nesting check that
    // took the escaped quote for the end of the string would count the brackets and pass the limit
    // of 256.
    const std::string name = "[{\\\"" + std::string(300, '[') + std::string(300, '{');
    world.load(SceneData().object(obj(name).child(obj("Inner"))));
    EXPECT_NE(world.scene().find(name), nullptr);
}

TEST(SceneFile, AsynchronousLoadHoldsActivationAtNinetyPercent) {
    register_test_types();
    TestWorld world;
    test::TempDir dir;
    { std::ofstream(dir.path() / "Next.json") << R"({"objects": [{"name": "N"}]})"; }
    RuntimeOptions o;
    o.scenes_dir = dir.path();
    TestWorld w2(o);
    // The scene is asked for by its file name without the extension, looked up in scenes_dir.
    auto op = w2.runtime().load_scene_async("Next");
    // Set before any frame has run, so the load cannot activate ahead of the checks.
    op->allow_scene_activation = false;
    // Twenty frames are ample for the small file to be read; progress then waits at 0.9 with the
    // old scene still current.
    w2.frames(20);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->is_done());
    EXPECT_EQ(w2.scene().find("N"), nullptr);
    op->allow_scene_activation = true;
    // One frame after the flag is released is enough to finish the operation and switch scenes.
    w2.frames(1);
    EXPECT_TRUE(op->is_done());
    EXPECT_NE(w2.scene().find("N"), nullptr);
    EXPECT_EQ(w2.scene().name(), "Next");
}

} // namespace
} // namespace hc::test
