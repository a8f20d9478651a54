/*
 * Holds an object's own state and finds components on it, below it and above it. The object owns
 * its components and embeds its transform, whose parent and child links form the tree the searches
 * walk. Typed lookups use dynamic_cast, so asking for a base class also finds derived components,
 * and they pass over those pending destruction. Downward searches leave out inactive objects in
 * the world unless asked to include them; the other lookups ignore activity.
 */
#pragma once
// A scene object: name, tag, layer, active flag, transform and components.

#include "platform/core/component.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/type_registry.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

class Scene;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    // Not copyable, because the transform and components point back at this object;
    // Scene::instantiate makes copies instead.
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    Scene& scene() const { return *scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag);
    bool compare_tag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void set_layer(int layer);

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool on);

    // The identifier from scene data, unique within the file (may be empty).
    const std::string& id() const { return id_; }
    void set_id(std::string id) { id_ = std::move(id); }
    bool is_template() const { return template_; }

    Component& add_component(const TypeInfo& type);
    template <class T> T& add_component();
    // A view: adding a component changes it, so a loop that adds copies what it needs first.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* get_component(const TypeInfo& type) const;
    template <class T> T* get_component() const;
    template <class T> std::vector<T*> get_components() const;
    template <class T> T* get_component_in_children(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const;
    template <class T> T* get_component_in_parent() const;

    // Calls the named message on every component that has it; false when none has it.
    bool send_message(std::string_view message, const MessageArg& arg = {});

    // Path from the root, "/City/Block 1/Shop".
    std::string path() const;

private:
    friend class Scene;
    friend class Component;
    // Only links the component to this object and runs no hooks, so cloning can fill in a whole
    // hierarchy before anything becomes active.
    void attach(std::unique_ptr<Component> c);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string id_;
    int layer_ = 0;
    // The object's own switch; it can be on while an inactive ancestor keeps the object inactive.
    bool active_self_ = true;
    // The effective state, which also depends on the ancestors. It starts false, so components
    // added before the object is activated do not run their hooks yet.
    bool active_in_hierarchy_ = false;
    bool template_ = false; // a template (or part of one): never active, never found
    bool in_world_ = false; // attached to the scene's tree (not staged, not a template)
    bool destroy_pending_ = false;
    bool persistent_ = false; // survives scene loads
    std::int32_t tag_slot_ = -1;
    // Declared before components_, so components are destroyed first, while the transform still
    // exists.
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// With several matches, the one added first wins.
template <class T> T* GameObject::get_component() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()))
            if (!c->destroy_pending_)
                return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::get_components() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()))
            if (!c->destroy_pending_)
                out.push_back(t);
    return out;
}

template <class T> T* GameObject::get_component_in_children(bool include_inactive) const {
    // Staged objects and templates are not active either, so the in_world_ test lets them be
    // searched in full. For an object in the world, being inactive ends the search for its whole
    // branch.
    if (!include_inactive && !active_in_hierarchy_ && in_world_)
        return nullptr;
    if (T* t = get_component<T>())
        return t;
    // Depth first: with children B and D, and C under B, the order is this object, B, C, D. A
    // match deep under B therefore beats one on D.
    for (Transform* child : transform_.children())
        if (T* t = child->game_object().get_component_in_children<T>(include_inactive))
            return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components_in_children(bool include_inactive) const {
    std::vector<T*> out;
    // Same rule as the single search, applied again at each child, so one inactive child drops out
    // with its branch while its siblings are still collected.
    if (!include_inactive && !active_in_hierarchy_ && in_world_)
        return out;
    // Own components come before those of the children, so the first element is what
    // get_component_in_children would return.
    for (T* t : get_components<T>())
        out.push_back(t);
    for (Transform* child : transform_.children())
        for (T* t : child->game_object().get_components_in_children<T>(include_inactive))
            out.push_back(t);
    return out;
}

template <class T> T* GameObject::get_component_in_parent() const {
    // Starts at this object, so a component here is found before one on any ancestor.
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->game_object().get_component<T>())
            return c;
    return nullptr;
}

template <class T> T& GameObject::add_component() {
    const TypeInfo* info = TypeRegistry::global().find<T>();
    // The result is a reference, so there is no null to return for an unregistered type and it
    // throws before anything is added.
    if (!info)
        throw TypeRegistryError("add_component of a type never registered (" +
                                readable_type_name(typeid(T)) +
                                "): register it with TypeRegistry::add");
    // The cast is unchecked; it relies on the entry registered for T creating a T.
    return static_cast<T&>(add_component(*info));
}

// Defined here because it needs the complete GameObject. The component must already be attached,
// so it cannot be used in a constructor.
template <class T> T* Component::get_component() const {
    return owner_->get_component<T>();
}

} // namespace hc
