/*
 * Turns the active objects of a scene into picture data by a depth-first walk from the root
 * transforms. Each object is tested against the style table in a fixed order: player, character,
 * car and path end the descent there, while anything else may add a marker and areas before its
 * children are visited. An area style found on an object is handed down to its descendants, so the
 * parts of a building need no tag of their own. Once all roots are walked, the areas are sorted
 * into table order. Counting characters skips the walk and asks the scene's tag index.
 */
#include "platform/picture/scene_reader.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/picture/footprint.hpp"

#include <algorithm>
#include <cmath>

namespace hc {

namespace {

GroundPoint ground(Vec3 v) {
    return {v.x, v.z};
}

// Compares registered type names exactly. If an object has several components of that type, the
// first one is returned, so a row's field test looks at that one alone.
const Component* component_named(const GameObject& o, std::string_view type) {
    for (const auto& c : o.components())
        if (c->type().name == type)
            return c.get();
    return nullptr;
}

// The first row of `group` that matches; the catch-all row (empty match) only when
// `catch_all` is set.
const PictureStyle* first_match(PictureGroup group, const GameObject& o, bool catch_all = true) {
    for (const PictureStyle& s : picture_styles()) {
        if (s.group != group)
            continue;
        const PictureMatch& m = s.match;
        // Field and value are left out of this test because they mean nothing without a component.
        const bool any =
            m.tag.empty() && m.layer.empty() && m.name_prefix.empty() && m.component.empty();
        // An empty match would accept every object. Without this switch the "obstacle" row would
        // claim each untagged child and replace the style inherited from its parent.
        if (any ? catch_all : picture_match(m, o))
            return &s;
    }
    return nullptr;
}

// A collider under a Rigidbody can move, so it is not part of the fixed ground plan; triggers are
// not solid.
bool solid_static(const Collider& c) {
    return c.enabled() && !c.trigger() && !c.game_object().get_component_in_parent<Rigidbody>();
}

// A car's outline: its solid box colliders from above; a car-sized box when it has none.
std::vector<GroundPoint> car_outline(const GameObject& car) {
    std::vector<GroundPoint> points;
    for (const Collider* c : car.get_components_in_children<Collider>())
        if (c->enabled() && !c->trigger() && c->shape().kind == ShapeKind::box)
            add_footprint_points(*c, points);
    if (points.empty()) {
        const Transform& t = car.transform();
        for (Vec3 corner : {Vec3{-0.95f, 0, -2.2f}, Vec3{0.95f, 0, -2.2f}, Vec3{0.95f, 0, 2.2f},
                            Vec3{-0.95f, 0, 2.2f}})
            points.push_back(ground(t.position() + t.rotation() * corner));
    }
    return convex_outline(std::move(points));
}

// A path's nodes: the root's active descendants, depth first, the root itself left out.
void add_nodes(const Transform& t, std::vector<GroundPoint>& out) {
    for (const Transform* child : t.children()) {
        // Skips the whole branch, so nodes below an inactive one are left out too.
        if (!child->game_object().active_in_hierarchy())
            continue;
        out.push_back(ground(child->position()));
        add_nodes(*child, out);
    }
}

// Collects into a picture owned by the caller, which must outlive the reader. Call visit for each
// root first and finish once at the end, since finish sorts what the visits added.
class Reader {
public:
    explicit Reader(Picture& out)
        : out_(out), player_(find_picture_style(PictureGroup::player, "player")) {}

    // `area` is the style of the nearest ancestor that matched an area row, or null if there was
    // none. It is passed by value, so a change made for one object reaches its descendants but not
    // its siblings.
    void visit(const GameObject& o, const PictureStyle* area) {
        if (!o.active_in_hierarchy())
            return;
        // What an object is decides whether its children are read: a character's, car's or
        // path's parts are its own.
        if (player_ && picture_match(player_->match, o)) {
            out_.player = ground(o.transform().position());
            return;
        }
        if (const PictureStyle* s = first_match(PictureGroup::character, o, false)) {
            // The ring is a separate test on top of the character row: a police officer whose
            // mission_enemy is true keeps the police colour and is ringed as well.
            out_.characters.push_back({s, ground(o.transform().position()),
                                       first_match(PictureGroup::outline, o, false) != nullptr});
            return;
        }
        if (const PictureStyle* s = first_match(PictureGroup::car, o, false)) {
            out_.cars.push_back({s, car_outline(o)});
            return;
        }
        if (const PictureStyle* s = first_match(PictureGroup::path, o, false)) {
            PicturePath path{s, {}};
            add_nodes(o.transform(), path.nodes);
            if (path.nodes.size() >= 2)
                out_.paths.push_back(std::move(path));
            // Also reached when fewer than two nodes were found: no line can be drawn, yet the
            // object is still a path and its colliders do not become areas.
            return;
        }
        // No return here, unlike the cases above: a pickup's solid colliders and its children are
        // still read.
        if (const PictureStyle* s = first_match(PictureGroup::marker, o, false))
            out_.marks.push_back({s, ground(o.transform().position())});
        if (const PictureStyle* s = first_match(PictureGroup::area, o, false))
            area = s;
        for (const auto& c : o.components()) {
            const auto* collider = dynamic_cast<const Collider*>(c.get());
            if (!collider || !solid_static(*collider))
                continue;
            // Each collider becomes a shape of its own. With no inherited or own style, the second
            // look-up admits the catch-all row and the shape is drawn as "other solid".
            std::vector<GroundPoint> points;
            add_footprint_points(*collider, points);
            out_.areas.push_back(
                {area ? area : first_match(PictureGroup::area, o), convex_outline(points)});
        }
        for (const Transform* child : o.transform().children())
            visit(child->game_object(), area);
    }

    void finish() {
        // Areas in the table's order (the ground under the buildings), scene order within a row.
        std::stable_sort(
            out_.areas.begin(), out_.areas.end(),
            [](const PictureShape& a, const PictureShape& b) { return a.style < b.style; });
    }

private:
    Picture& out_;
    const PictureStyle* player_;
};

} // namespace

bool picture_match(const PictureMatch& m, const GameObject& o) {
    if (!m.tag.empty() && o.tag() != m.tag)
        return false;
    if (!m.layer.empty() && o.scene().layer_name(o.layer()) != m.layer)
        return false;
    // A plain prefix test that respects case: "Road" also accepts an object named "Roadside".
    if (!m.name_prefix.empty() && !o.name().starts_with(m.name_prefix))
        return false;
    if (m.component.empty())
        return true;
    const Component* c = component_named(o, m.component);
    if (!c)
        return false;
    if (m.field.empty())
        return true;
    // An unknown or unprintable field gives no text and so fails the match, whatever value the row
    // asks for.
    const std::optional<std::string> v = field_text(*c, m.field);
    return v && *v == m.value;
}

std::optional<std::string> field_text(const Component& c, std::string_view name) {
    const FieldInfo* f = c.type().find_field(name);
    if (!f)
        return std::nullopt;
    // Reading only: the accessor hands out a mutable pointer for the loader's sake.
    const void* v = f->access(static_cast<Component*>(const_cast<Component*>(&c)));
    // The registered kind decides how the untyped pointer is read, so it must agree with the
    // member's real type.
    switch (f->type->kind) {
    case FieldKind::boolean:
        return *static_cast<const bool*>(v) ? "true" : "false";
    case FieldKind::int32:
        return std::to_string(*static_cast<const std::int32_t*>(v));
    case FieldKind::string:
        return *static_cast<const std::string*>(v);
    case FieldKind::enumeration: {
        const std::int32_t i = *static_cast<const std::int32_t*>(v);
        const auto& names = f->type->enum_names;
        // Names are indexed by the enumeration's value. With three names, 1 gives the second name,
        // while 7 or -1 falls through and comes back as the number itself.
        if (i >= 0 && static_cast<std::size_t>(i) < names.size())
            return names[static_cast<std::size_t>(i)];
        return std::to_string(i);
    }
    default:
        return std::nullopt;
    }
}

// Shapes are appended to `out`, not replaced, so pass a fresh picture as the recorder does.
void read_scene(const Scene& scene, Picture& out) {
    Reader reader(out);
    for (const Transform* root : scene.root_transforms())
        reader.visit(root->game_object(), nullptr);
    reader.finish();
}

int count_characters(const Scene& scene) {
    int n = 0;
    const auto styles = picture_styles();
    for (std::size_t i = 0; i < styles.size(); ++i) {
        const PictureStyle& s = styles[i];
        // The thug row has no tag and is passed over; a thug is counted if it carries one of the
        // tags of the other character rows.
        if (s.group != PictureGroup::character || s.match.tag.empty())
            continue;
        // Counts a tag only at its first character row, so a later row that refines the same tag
        // does not count its objects twice.
        const bool seen = std::any_of(
            styles.begin(), styles.begin() + static_cast<long>(i), [&](const PictureStyle& e) {
                return e.group == PictureGroup::character && e.match.tag == s.match.tag;
            });
        if (!seen) // the tag index holds active objects only
            n += static_cast<int>(scene.find_all_with_tag(s.match.tag).size());
    }
    return n;
}

} // namespace hc
