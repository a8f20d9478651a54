// The type registry's refusals, checks declared beside fields, and the declared update order.

#include "recorder.hpp"
#include "support/test_world.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hc::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Has no registration in this test program, and the test below relies on that; Twin is only ever
// offered under a name already taken.
class Unnamed : public Component {};
class Twin : public Component {};

TEST(Registry, RefusesATakenNameAndASecondNameAndAnUnregisteredType) {
    register_test_types();
    // Registering the same type under the same name again is harmless.
    EXPECT_EQ(&TypeRegistry::global().add<Recorder>("Recorder"),
              TypeRegistry::global().find<Recorder>());
    // A refused registration must leave no trace, so each refusal is followed by a lookup, by type
    // for Twin and by name for "Recorder2", that has to find nothing.
    EXPECT_THROW(TypeRegistry::global().add<Twin>("Recorder"), TypeRegistryError);
    EXPECT_EQ(TypeRegistry::global().find<Twin>(), nullptr);
    EXPECT_THROW(TypeRegistry::global().add<Recorder>("Recorder2"), TypeRegistryError);
    EXPECT_EQ(TypeRegistry::global().find("Recorder2"), nullptr);

    TestWorld world;
    GameObject& o = world.scene().create_object("o");
    // With no registered name to quote, the message falls back on the C++ type name, namespace
    // included. The object must also be left without a half-added component.
    try {
        o.add_component<Unnamed>();
        ADD_FAILURE() << "added";
    } catch (const TypeRegistryError& e) {
        EXPECT_THAT(e.what(),
                    HasSubstr("never registered (hc::test::(anonymous namespace)::Unnamed)"));
    }
    EXPECT_TRUE(o.components().empty());
}

// A pool size bounded in the describe, and a whole-component check beside it.
class Pool : public Component {
public:
    std::int32_t size = 0;
    float spacing = 1;
    std::string prefix = "p";
    static constexpr std::int32_t kMaxSize = 1000;
    static void describe(TypeBuilder<Pool>& b) {
        // range() and check() apply to the field declared just before them, so moving a line
        // changes what it bounds. validate() instead receives the whole component and can weigh
        // fields against each other.
        b.field("size", &Pool::size)
            .range(0, kMaxSize)
            .field("spacing", &Pool::spacing)
            .range(0.01, 100)
            .field("prefix", &Pool::prefix)
            .check<std::string>([](const std::string& p) {
                // An empty string means the value is accepted; other text says what was expected
                // and ends up in the load error after the field's path.
                return p.empty() ? std::string("a non-empty prefix") : std::string();
            })
            .validate([](const Pool& p) {
                // The length is spacing times size: 1000 * 0.5 gives exactly 500 and passes, while
                // 600 at the default spacing of 1 gives 600 and is refused. That error names the
                // component, not one field.
                return p.size > 0 && p.spacing * static_cast<float>(p.size) > 500
                           ? std::string("a pool at most 500 m long")
                           : std::string();
            });
    }
};

TEST(Registry, FieldChecksAndValidatorsFromTheDescribeRefuseBadSceneData) {
    TypeRegistry::global().add<Pool>("Pool");
    struct Case {
        std::vector<std::pair<const char*, const char*>> fields; // name, JSON value
        const char* error;                                       // empty: loads
    };
    // Both limits are inclusive: size 1000 loads and 1001 does not. The first expected message is
    // written out in full, the others as the part that matters, because the comparison looks for a
    // substring.
    const Case cases[] = {
        {{{"size", "1000"}, {"spacing", "0.5"}}, ""},
        {{{"size", "1001"}},
         "test.json: /objects/0/components/0/fields/size: a whole number from 0 to 1000, not 1001"},
        {{{"size", "-1"}}, "fields/size: a whole number from 0 to 1000, not -1"},
        {{{"spacing", "0"}}, "fields/spacing: a number from 0.01 to 100, not 0"},
        {{{"prefix", "\"\""}}, "fields/prefix: a non-empty prefix"},
        {{{"size", "600"}}, "/objects/0/components/0: a pool at most 500 m long"},
    };
    for (const Case& c : cases) {
        Comp pool = comp("Pool");
        // Values are inserted as JSON text, so a string case has to bring its own quotes.
        for (const auto& [name, value] : c.fields)
            pool.field(name, Json::raw(value));
        const SceneData scene = SceneData().object(obj("P").add(pool));
        SCOPED_TRACE(scene.json());
        TestWorld world;
        if (*c.error == '\0') {
            EXPECT_NO_THROW(world.load(scene));
            continue;
        }
        try {
            world.load(scene);
            ADD_FAILURE() << "loaded";
        } catch (const SceneLoadError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.error));
        }
    }
}

TEST(Registry, RangeRefusesAFieldItCannotBound) {
    struct Named : Component {
        std::string name;
    };
    // Drives the builder directly on a local TypeInfo, without going through the registry's add().
    TypeInfo info;
    info.name = "Named";
    TypeBuilder<Named> b(info);
    b.field("name", &Named::name);
    EXPECT_THROW(b.range(0, 1), TypeRegistryError);
    // No field has been declared on this builder, so range() has nothing to apply to and must
    // throw as well.
    TypeInfo empty;
    TypeBuilder<Named> e(empty);
    EXPECT_THROW(e.range(0, 1), TypeRegistryError);
}

// Types whose every-frame hooks note their name; registered in the opposite order to the one
// their declared orders give.
template <int N> class Stepper : public Component {
public:
    // N only marks whose entry it is; the order comes from the describe of the derived class.
    void update() override { journal().push_back("update " + std::to_string(N)); }
    void late_update() override { journal().push_back("late " + std::to_string(N)); }
};
class Follower : public Stepper<1> {
public:
    static void describe(TypeBuilder<Follower>& b) { b.order(10); }
};
class Leader : public Stepper<2> {
public:
    static void describe(TypeBuilder<Leader>& b) { b.order(-5); }
};
// Declares no order and is expected to run between -5 and 10.
class Middle : public Stepper<3> {};

// Registration and scene file both list Follower, Middle, Leader, which would give 1, 3, 2; the
// declared orders must give 2, 3, 1.
TEST(Registry, PerFrameHooksRunInDeclaredOrderNotRegistrationOrder) {
    TypeRegistry::global().add<Follower>("Follower");
    TypeRegistry::global().add<Middle>("Middle");
    TypeRegistry::global().add<Leader>("Leader");
    TestWorld world;
    world.load(R"({"objects": [
        {"name": "F", "components": [{"type": "Follower"}]},
        {"name": "M", "components": [{"type": "Middle"}]},
        {"name": "L", "components": [{"type": "Leader"}]}
    ]})");
    // The first frame gets the start of the scene out of the way. Clearing afterwards leaves just
    // one frame's entries, and also drops what earlier tests wrote to the shared journal.
    world.frames(1);
    journal().clear();
    world.frames(1);
    // The order holds within each phase: all three updates come before the first late update.
    EXPECT_THAT(journal(),
                ElementsAre("update 2", "update 3", "update 1", "late 2", "late 3", "late 1"));
}

// Deactivates every tagged object it is given; a view of the live index would skip some.
TEST(SceneQueries, ALoopThatDeactivatesTaggedObjectsSeesEveryOne) {
    TestWorld world;
    SceneData scene;
    for (int i = 0; i < 6; ++i)
        scene.object(obj("cop" + std::to_string(i)).tag("Police"));
    world.load(scene);
    std::vector<GameObject*> police;
    // This overload fills the caller's vector and returns the count, so the loop walks a copy that
    // deactivation cannot shrink.
    EXPECT_EQ(world.scene().find_all_with_tag("Police", police), 6u);
    int seen = 0;
    for (GameObject* cop : police) {
        cop->set_active(false);
        ++seen;
    }
    EXPECT_EQ(seen, 6);
    EXPECT_TRUE(world.scene().find_all_with_tag("Police").empty());
    // Inactive objects no longer match, and the six old pointers must be gone: the call replaces
    // the vector's contents instead of appending.
    EXPECT_EQ(world.scene().find_all_with_tag("Police", police), 0u);
    EXPECT_TRUE(police.empty());
}

} // namespace
} // namespace hc::test
