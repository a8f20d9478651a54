/*
 * Loads small JSON scenes into a test world, steps them frame by frame and checks which component
 * hooks ran and in what order. Recorder components append "label.event" strings to one shared
 * journal, so a test usually loads, clears the journal, acts, advances frames and then compares
 * the whole list; a missing or extra hook fails as surely as a misplaced one. Tests on tags,
 * cloning and transforms query the scene directly instead. Expected physics and delay entries
 * depend on the running total of frames, so adding or removing a frame shifts them.
 */
#include "recorder.hpp"
#include "support/test_world.hpp"

#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hc::test {
namespace {

using ::testing::ElementsAre;

class Lifecycle : public ::testing::Test {
protected:
    // The fixture, and so the world, is built anew for each test, but the journal lives outside it
    // and would carry entries over. Types are registered here because a load looks components up
    // by name.
    void SetUp() override {
        register_test_types();
        journal().clear();
    }
    TestWorld world;
};

TEST_F(Lifecycle, LoadRunsCreatedEnabledThenFirstFrameBeforeEveryFrame) {
    world.load(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "fields": {"label": "a"}}]},
        {"name": "B", "active": false, "components": [{"type": "Recorder", "fields": {"label": "b"}}]}
    ]})");
    // Only A reports: B's component exists in the scene data, but none of its hooks run while B is
    // inactive.
    EXPECT_THAT(journal(), ElementsAre("a.create", "a.enable"));
    journal().clear();
    world.frames(1);
    // No physics step fits in the first 1/60 s (the step is 0.02 s).
    EXPECT_THAT(journal(), ElementsAre("a.start", "a.update", "a.late"));
    journal().clear();
    world.frames(1);
    // After two frames 2/60 = 0.033 s has built up, enough for one 0.02 s step, so a.fixed appears
    // ahead of the update. a.start doesn't return, as it runs once per component.
    EXPECT_THAT(journal(), ElementsAre("a.fixed", "a.update", "a.late"));

    // An object inactive at load is created only when first activated.
    journal().clear();
    world.object("/B").set_active(true);
    EXPECT_THAT(journal(), ElementsAre("b.create", "b.enable"));
}

// Notes, when created, whether its children are already active and found by tag.
class ChildSeer : public Component {
public:
    void on_create() override {
        Transform& t = transform();
        // The count is tested first so that child(0) is not asked for on a childless object.
        const bool child_active =
            t.child_count() > 0 && t.child(0).game_object().active_in_hierarchy();
        journal().push_back(std::string("seer sees child ") +
                            (child_active ? "active" : "inactive") + ", tag " +
                            (scene().find_with_tag("Kid") ? "found" : "missing"));
    }
};

TEST_F(Lifecycle, CreatedHooksSeeTheWholeActivatedSubtree) {
    // The registry is global, so the static initializer limits registration to once per process,
    // even when the test is repeated. It must precede the load that names the type.
    static const bool once = [] {
        TypeRegistry::global().add<ChildSeer>("ChildSeer");
        return true;
    }();
    (void)once;
    const char* scene =
        R"({"objects": [{"name": "P", "active": %s, "components": [{"type": "ChildSeer"}],
        "children": [{"name": "C", "tag": "Kid", "components": [{"type": "Recorder", "fields": {"label": "c"}}]}]}]})";
    for (const char* active : {"true", "false"}) {
        SCOPED_TRACE(active);
        char text[512];
        std::snprintf(text, sizeof text, scene, active);
        world.load(text); // replaces the previous round's objects
        // Wrapping in string_view compares characters; comparing the two const char pointers would
        // compare addresses.
        if (std::string_view(active) == "false") {
            journal().clear();
            world.object("/P").set_active(true);
        } else {
            // Keeps just the last three entries, those of the load itself. The journal must hold
            // at least three here, or the iterator would fall before its beginning.
            journal().erase(journal().begin(), journal().end() - 3);
        }
        // The parent's hooks run first, but the child is already active and indexed.
        EXPECT_THAT(journal(),
                    ElementsAre("seer sees child active, tag found", "c.create", "c.enable"));
    }
}

TEST_F(Lifecycle, DisablingStopsHooksButNotRoutinesOrDelayedCalls) {
    world.load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}]}]})");
    auto* r = world.object("/A").get_component<Recorder>();
    world.frames(1);
    r->start_routine("ticker");
    r->invoke("ping", 0.04f);
    r->set_enabled(false);
    journal().clear();
    world.frames(4);
    // The ping falls due 0.04 s after the call: two frames give 0.033 s, three give 0.05 s, so it
    // fires in the third, ahead of that frame's tick. No fixed, update or late entries appear
    // because the component is disabled.
    EXPECT_THAT(journal(), ElementsAre("r.tick", "r.tick", "r.ping", "r.tick", "r.tick"));
}

TEST_F(Lifecycle, DeactivatingStopsRoutinesKeepsDelayedCallsAndCallsDisabled) {
    world.load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}]}]})");
    auto* r = world.object("/A").get_component<Recorder>();
    world.frames(1);
    r->start_routine("ticker");
    r->invoke("ping", 0.03f);
    journal().clear();
    world.object("/A").set_active(false);
    world.frames(3);
    // The 0.03 s ping comes in the second frame (0.033 s) although the object is inactive, while
    // the routine adds no tick.
    EXPECT_THAT(journal(), ElementsAre("r.disable", "r.ping"));
    EXPECT_FALSE(r->is_routine_running("ticker"));
    journal().clear();
    world.object("/A").set_active(true);
    world.frames(1);
    // Reactivation repeats enable but not create or start, and the stopped routine doesn't resume:
    // there is no r.tick.
    EXPECT_THAT(journal(), ElementsAre("r.enable", "r.fixed", "r.update", "r.late"));
}

TEST_F(Lifecycle, CopyOfTemplateIsCreatedAtOnceAndStartsBeforeItsNextUpdate) {
    world.load(
        R"({"templates": [{"name": "T", "id": "t", "components": [{"type": "Recorder", "fields": {"label": "t"}}]}],
                   "objects": [{"name": "Holder", "components": [{"type": "Recorder", "fields": {"label": "h", "other": "#t"}}]}]})");
    EXPECT_THAT(journal(), ElementsAre("h.create", "h.enable")); // templates never run
    EXPECT_EQ(world.scene().find("T"), nullptr);
    auto* holder = world.object("/Holder").get_component<Recorder>();
    world.frames(1);
    journal().clear();
    // The template is reachable through the holder's "#t" reference even though a search by name
    // doesn't find it.
    GameObject& copy = world.scene().instantiate(*holder->other);
    EXPECT_EQ(copy.name(), "T(Clone)");
    EXPECT_THAT(journal(), ElementsAre("t.create", "t.enable"));
    journal().clear();
    world.frames(1);
    // The physics step runs before pending starts, so the copy has no t.fixed in this frame. Its
    // start then comes before every update, including that of the older holder.
    EXPECT_THAT(journal(),
                ElementsAre("h.fixed", "t.start", "h.update", "t.update", "h.late", "t.late"));
}

TEST_F(Lifecycle, DestructionIsDeferredAndHandlesReadEmptyAfterwards) {
    world.load(
        R"({"objects": [{"name": "A", "children": [{"name": "C", "components": [{"type": "Recorder", "fields": {"label": "c"}}]}]}]})");
    Ref<GameObject> a = &world.object("/A");
    Ref<Recorder> c = world.object("/A/C").get_component<Recorder>();
    world.frames(1);
    journal().clear();
    // Only the parent is destroyed explicitly; the child goes with it. The journal below shows the
    // child still getting a full frame before its disable and destroy.
    world.scene().destroy(*a);
    EXPECT_TRUE(a); // still there until the end of the frame
    EXPECT_FALSE(a.expired());
    world.frames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(c);
    EXPECT_TRUE(a.expired());
    EXPECT_FALSE(Ref<GameObject>().expired()) << "never set is not expired";
    EXPECT_THAT(journal(), ElementsAre("c.fixed", "c.update", "c.late", "c.disable", "c.destroy"));
}

TEST_F(Lifecycle, TagSearchSeesOnlyActiveObjectsAndFollowsTagChanges) {
    world.load(R"({"objects": [
        {"name": "E1", "tag": "Enemy_Civilian"}, {"name": "E2", "tag": "Enemy_Civilian", "active": false},
        {"name": "P", "tag": "Player"}]})");
    EXPECT_EQ(world.scene().find_all_with_tag("Enemy_Civilian").size(), 1u);
    world.object("/E2").set_active(true);
    EXPECT_EQ(world.scene().find_all_with_tag("Enemy_Civilian").size(), 2u);
    world.object("/E1").set_tag("Enemy_Police");
    // E1 left this tag when it was renamed, so only E2 remains.
    EXPECT_EQ(world.scene().find_all_with_tag("Enemy_Civilian").size(), 1u);
    EXPECT_EQ(world.scene().find_with_tag("Enemy_Police")->name(), "E1");
    EXPECT_EQ(world.scene().find_with_tag("Player")->name(), "P");
    EXPECT_EQ(world.scene().find_with_tag("nobody"), nullptr);
    // A live object that was untagged joins the index when it gets a tag.
    world.scene().create_object("Late").set_tag("Enemy_Civilian");
    EXPECT_EQ(world.scene().find_all_with_tag("Enemy_Civilian").size(), 2u);
}

TEST_F(Lifecycle, CloneRemapsReferencesInsideTheCopyOnly) {
    world.load(R"({"objects": [
        {"name": "Outside", "id": "out"},
        {"name": "Root", "id": "root", "components": [{"type": "Recorder", "fields": {
            "other": "#kid", "peer": "#kid", "list": ["#kid", "#out", null]}}],
         "children": [{"name": "Kid", "id": "kid", "components": [{"type": "Recorder", "fields": {"other": "#out"}}]}]}]})");
    GameObject& copy = world.scene().instantiate(world.object("/Root"));
    auto* r = copy.get_component<Recorder>();
    GameObject* kid = &copy.transform().child(0).game_object();
    EXPECT_EQ(r->other.get(), kid);
    // "peer" names the same id as "other" but is a component reference, so it resolves to the
    // Recorder on that object, and the clone must remap both kinds.
    EXPECT_EQ(r->peer.get(), kid->get_component<Recorder>());
    // Asserts rather than expects, since the indexing below would run past a shorter list. The
    // null entry must keep its slot.
    ASSERT_EQ(r->list.size(), 3u);
    EXPECT_EQ(r->list[0].get(), kid);
    EXPECT_EQ(r->list[1].get(), &world.object("/Outside"));
    EXPECT_FALSE(r->list[2]);
    EXPECT_EQ(kid->get_component<Recorder>()->other.get(), &world.object("/Outside"));
}

TEST_F(Lifecycle, ObjectsKeptAcrossLoadsSurviveAndOthersAreDestroyed) {
    world.load(
        R"({"objects": [{"name": "Keep", "components": [{"type": "Recorder", "fields": {"label": "k"}}]},
                               {"name": "Drop", "components": [{"type": "Recorder", "fields": {"label": "d"}}]}]})");
    world.scene().keep_across_loads(world.object("/Keep"));
    journal().clear();
    world.load(R"({"objects": [{"name": "New"}]})", "Second");
    // The kept object logs nothing at all: it is neither disabled and enabled again nor recreated
    // by the second load.
    EXPECT_THAT(journal(), ElementsAre("d.disable", "d.destroy"));
    EXPECT_NE(world.scene().find("Keep"), nullptr);
    EXPECT_NE(world.scene().find("New"), nullptr);
    EXPECT_EQ(world.scene().find("Drop"), nullptr);
    EXPECT_EQ(world.scene().name(), "Second");
}

TEST_F(Lifecycle, TransformHierarchyComposesAndReparentsKeepingWorldPose) {
    world.load(
        R"({"objects": [{"name": "P", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
                                "children": [{"name": "C", "position": [0, 0, 1]}]}, {"name": "Q"}]})");
    Transform& c = world.object("/P/C").transform();
    // Scale applies first, then rotation, then translation: (0,0,1) becomes (0,0,2), then (2,0,0),
    // then (12,0,0).
    EXPECT_EQ(c.position(), Vec3(12, 0, 0)); // local +z rotated to +x, scaled by 2
    EXPECT_EQ(c.forward(), Vec3(1, 0, 0));
    c.set_parent(&world.object("/Q").transform());
    EXPECT_EQ(c.position(), Vec3(12, 0, 0));
    EXPECT_EQ(c.sibling_index(), 0u);
    // Moving the former parent shows that the link is really cut; a child still attached would
    // follow it.
    world.object("/P").transform().set_position({0, 5, 0});
    EXPECT_EQ(c.position(), Vec3(12, 0, 0));
    c.set_parent(nullptr);
    // Detaching to no parent appends the transform at the end of the root list.
    EXPECT_EQ(world.scene().root_transforms().back(), &c);
}

} // namespace
} // namespace hc::test
