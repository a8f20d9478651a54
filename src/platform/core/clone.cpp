// Copying objects and templates: the hierarchy, the components' registered fields, and
// references inside the copy remapped to the copy. A copy is made fresh by its type and given
// the original's fields one by one, so nothing a component keeps at run time (handles into a
// service, counters, cached lookups) is carried over.

#include "platform/core/scene.hpp"

#include <unordered_map>

namespace hc {

namespace {

using SlotMap = std::unordered_map<std::uint32_t, const Object*>;

void remap_value(const FieldType& type, void* value, const SlotMap& map) {
    switch (type.kind) {
    case FieldKind::object_ref:
    case FieldKind::transform_ref:
    case FieldKind::component_ref: {
        auto* ref = static_cast<RefBase*>(value);
        if (!ref->get_object())
            return;
        auto it = map.find(ref->index);
        if (it != map.end())
            *ref = RefBase(it->second);
        return;
    }
    case FieldKind::list: {
        const std::size_t n = type.list_size(value);
        for (std::size_t i = 0; i < n; ++i)
            remap_value(*type.element, type.list_at(value, i), map);
        return;
    }
    case FieldKind::structure:
        for (const FieldInfo& m : type.members)
            remap_value(*m.type, m.access(value), map);
        return;
    default:
        return;
    }
}

} // namespace

void Scene::clone_into(const GameObject& src, GameObject& dst,
                       std::vector<std::pair<const Object*, Object*>>& map) {
    dst.tag_ = src.tag_;
    dst.layer_ = src.layer_;
    dst.active_self_ = src.active_self_;
    dst.id_.clear();
    dst.transform_.local_position_ = src.transform_.local_position_;
    dst.transform_.local_rotation_ = src.transform_.local_rotation_;
    dst.transform_.local_scale_ = src.transform_.local_scale_;
    dst.transform_.dirty_ = true;
    map.emplace_back(&src, &dst);
    map.emplace_back(&src.transform_, &dst.transform_);
    for (const auto& c : src.components_) {
        if (c->destroy_pending_)
            continue;
        const TypeInfo& type = c->type();
        std::unique_ptr<Component> copy = type.create();
        copy->type_ = &type;
        copy->enabled_ = c->enabled_;
        auto* from = const_cast<Component*>(c.get()); // read through the accessors only
        for (const FieldInfo& f : type.fields)
            f.type->copy(f.access(copy.get()), f.access(from));
        map.emplace_back(c.get(), copy.get());
        dst.attach(std::move(copy));
    }
    for (const Transform* child : src.transform_.children_) {
        GameObject& d = new_object(child->game_object().name_);
        d.transform_.parent_ = &dst.transform_;
        dst.transform_.children_.push_back(&d.transform_);
        clone_into(child->game_object(), d, map);
    }
}

GameObject& Scene::instantiate(const GameObject& original, Transform* parent) {
    std::vector<std::pair<const Object*, Object*>> pairs;
    GameObject& copy = new_object(original.name_ + "(Clone)");
    clone_into(original, copy, pairs);

    SlotMap map;
    map.reserve(pairs.size());
    for (auto [from, to] : pairs)
        map.emplace(from->slot(), to);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        auto* c = dynamic_cast<Component*>(pairs[i].second);
        if (!c)
            continue;
        for (const FieldInfo& f : c->type().fields)
            remap_value(*f.type, f.access(c), map);
    }

    std::vector<GameObject*> stack{&copy};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->in_world_ = true;
        for (Transform* t : o->transform_.children_)
            stack.push_back(&t->game_object());
    }
    if (parent) {
        copy.transform_.parent_ = parent;
        parent->children_.push_back(&copy.transform_);
        if (!parent->game_object().in_world_) {
            // A copy placed under a template or a staged object stays out of the world.
            for (auto [from, to] : pairs)
                if (auto* go = dynamic_cast<GameObject*>(to))
                    go->in_world_ = false, go->template_ = parent->game_object().template_;
        }
    } else {
        roots_.push_back(&copy.transform_);
    }
    copy.transform_.mark_dirty();
    refresh_activation(copy, parent ? parent->game_object().active_in_hierarchy_ : true);
    return copy;
}

GameObject& Scene::instantiate(const GameObject& original, Vec3 position, Quat rotation,
                               Transform* parent) {
    // Place the copy before it becomes active so created/enabled hooks see the final pose.
    const bool was_active = original.active_self_;
    auto& src = const_cast<GameObject&>(original);
    src.active_self_ = false;
    GameObject& copy = instantiate(original, parent);
    src.active_self_ = was_active;
    copy.transform_.set_position_and_rotation(position, rotation);
    copy.set_active(was_active);
    return copy;
}

} // namespace hc
