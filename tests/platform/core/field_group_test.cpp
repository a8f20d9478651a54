// Fields written once, and fields of a nested run-time struct registered flat: loading,
// copying and the type's field list all see them under their own names.

#include "platform/core/field_group.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

namespace hc::test {
namespace {

class GroupedGun : public Component {
public:
    struct Selected {
        std::string gun_name_selected;
        std::int32_t bullets_in_clip = 0;
        Ref<GameObject> Gun_Selected;
    };
    Selected selected;
    float range = 0;
    std::int32_t frames_seen = 0; // run-time, not a field

    static void describe(TypeBuilder<GroupedGun>& b) {
        HC_FIELD(b, range);
        auto g = field_group(b, &GroupedGun::selected);
        HC_FIELD(g, gun_name_selected);
        HC_FIELD(g, bullets_in_clip);
        HC_FIELD(g, Gun_Selected);
    }
};

TEST(FieldGroup, NestedMembersLoadAndCopyUnderTheirOwnNames) {
    static const bool once = [] {
        TypeRegistry::global().add<GroupedGun>("GroupedGun");
        return true;
    }();
    (void)once;
    const TypeInfo* info = TypeRegistry::global().find<GroupedGun>();
    ASSERT_NE(info, nullptr);
    std::vector<std::string> names;
    for (const FieldInfo& f : info->fields)
        names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"range", "gun_name_selected", "bullets_in_clip",
                                               "Gun_Selected"}));

    TestWorld world;
    world.load(R"({"objects": [{"name": "Holder", "children": [{"name": "Pistol"}],
        "components": [{"type": "GroupedGun", "fields": {"range": 80.5,
            "gun_name_selected": "Pistol", "bullets_in_clip": 12,
            "Gun_Selected": "/Holder/Pistol"}}]}]})");
    const GroupedGun& g = *world.object("/Holder").get_component<GroupedGun>();
    EXPECT_FLOAT_EQ(g.range, 80.5f);
    EXPECT_EQ(g.selected.gun_name_selected, "Pistol");
    EXPECT_EQ(g.selected.bullets_in_clip, 12);
    EXPECT_EQ(g.selected.Gun_Selected.get(), &world.object("/Holder/Pistol"));

    // A copy's reference into the copied hierarchy points into the copy.
    GameObject& copy = world.scene().instantiate(world.object("/Holder"));
    const GroupedGun& c = *copy.get_component<GroupedGun>();
    EXPECT_EQ(c.selected.gun_name_selected, "Pistol");
    EXPECT_EQ(c.selected.Gun_Selected.get(), &copy.transform().child(0).game_object());
}

} // namespace
} // namespace hc::test
