/*
 * Changes an object's state and keeps the scene in step with it: the tag index, the services that
 * follow layers, and activation down the hierarchy. Setters return early when nothing changes, so
 * the scene hears only of real changes. Components are linked to their object first and activated
 * afterwards.
 */
#include "platform/core/game_object.hpp"

#include "platform/core/scene.hpp"

namespace hc {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {
    transform_.dirty_ = true;
}

GameObject::~GameObject() = default;

void GameObject::set_tag(std::string tag) {
    if (tag == tag_)
        return;
    // Must run while tag_ still holds the old value; the object then rejoins under the new one.
    scene_->tag_index_remove(*this);
    tag_ = std::move(tag);
    // Only active objects are indexed; an "Untagged" object that gets a tag joins the index.
    if (active_in_hierarchy_)
        scene_->tag_index_add(*this);
}

void GameObject::set_layer(int layer) {
    // Clamped before the comparison: 40 becomes 31, so on an object already in layer 31 it changes
    // nothing.
    const int l = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
    if (l == layer_)
        return;
    layer_ = l;
    if (active_in_hierarchy_)
        for (auto& [type, s] : scene_->services_)
            s->object_layer_changed(*this);
}

void GameObject::set_active(bool on) {
    if (active_self_ == on)
        return;
    active_self_ = on;
    scene_->hierarchy_activation_changed(*this);
}

Component& GameObject::add_component(const TypeInfo& type) {
    std::unique_ptr<Component> c = type.create();
    c->type_ = &type;
    Component& ref = *c;
    attach(std::move(c));
    // Activation comes last so that hooks find the owner and type set. On an inactive object it is
    // left for later.
    if (active_in_hierarchy_)
        scene_->activate_component(ref);
    return ref;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    components_.push_back(std::move(c));
}

Component* GameObject::get_component(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (!c->destroy_pending_ && type.is_instance(*c))
            return c.get();
    return nullptr;
}

bool GameObject::send_message(std::string_view message, const MessageArg& arg) {
    bool any = false;
    // Index loop: a handler may add components.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Refers to the component itself, not its slot, so it survives the vector growing.
        // Components added by a handler also get the message.
        Component& c = *components_[i];
        if (c.destroy_pending_)
            continue;
        if (const MessageInfo* m = c.type().find_message(message)) {
            m->call(c, arg);
            any = true;
        }
    }
    return any;
}

std::string GameObject::path() const {
    std::string p = "/" + name_;
    // Built from the leaf up: "/Shop", then "/Block 1/Shop", then "/City/Block 1/Shop".
    for (const Transform* t = transform_.parent(); t; t = t->parent())
        p = "/" + t->game_object().name() + p;
    return p;
}

} // namespace hc
