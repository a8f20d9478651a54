#pragma once
// The scene: every live object, the per-hook dispatch lists, the tag index, the scheduler of
// delayed calls and routines, and the services. One scene lives for the whole run; loading a
// scene file replaces its non-persistent objects.

#include "platform/core/game_object.hpp"
#include "platform/core/scheduler.hpp"
#include "platform/core/service.hpp"

#include <array>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace hc {

class Runtime;
class Time;
class Settings;
class Physics;
class Navigation;
class Animation;
class Input;
class Audio;
class PrefStore;

// One list per per-frame hook, bucketed by type and run in the types' declared order (then
// registration order); entries are removed lazily while iterating.
class DispatchList {
public:
    explicit DispatchList(int hook_index) : hook_(hook_index) {}
    void add(Component& c);
    void remove(Component& c);
    template <class F> void run(F&& call);
    std::size_t size() const { return count_; }

private:
    void compact();
    void merge_new_types();
    int hook_;
    // A deque keeps each bucket in place when a bucket of a new type is added mid-run.
    std::deque<std::vector<Component*>> by_type_;
    std::vector<std::uint32_t> sequence_;  // type ids with a bucket, in run order
    std::vector<std::uint32_t> new_types_; // buckets made during a run, sequenced after it
    std::size_t count_ = 0;
    int iterating_ = 0;
    bool dirty_ = false;
};

template <class F> void DispatchList::run(F&& call) {
    // Components sit apart in memory (each beside its object), so the walk is a cache miss per
    // entry; fetching a few entries ahead overlaps the misses. Two lines: the base's vtable
    // pointer and flags straddle a line for most allocation offsets.
    constexpr std::size_t ahead = 16;
    ++iterating_;
    const std::size_t types = sequence_.size();
    for (std::size_t s = 0; s < types; ++s) {
        auto& list = by_type_[sequence_[s]];
        const std::size_t n = list.size(); // entries added during the loop wait for next time
        for (std::size_t i = 0; i < n; ++i) {
            if (i + ahead < n)
                if (const Component* next = list[i + ahead]) {
                    const auto* bytes = reinterpret_cast<const char*>(next);
                    __builtin_prefetch(bytes);
                    __builtin_prefetch(bytes + sizeof(Component) - 1);
                }
            if (Component* c = list[i])
                call(*c);
        }
    }
    if (--iterating_ == 0) {
        if (!new_types_.empty())
            merge_new_types();
        if (dirty_)
            compact();
    }
}

class Scene {
public:
    explicit Scene(Runtime& runtime);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    Runtime& runtime() const { return runtime_; }
    const Time& time() const;
    Time& mutable_time();
    Settings& settings() const;
    const std::string& name() const { return name_; }

    // Services. service<S>() is null when none is installed; required_service<S>() and the
    // accessors (scene.physics() and so on, each defined by its service's module) throw
    // MissingServiceError naming it.
    template <class S> S* service() const;
    template <class S> S& required_service() const;
    // Whether a service passing `is` is installed.
    bool has_service(bool (*is)(const Service&)) const;
    template <class S> S& add_service(std::unique_ptr<S> s);
    Physics& physics() const;
    Navigation& navigation() const;
    Animation& animation() const;
    Input& input() const;
    Audio& audio() const;
    PrefStore& prefs() const;

    // Objects.
    GameObject& create_object(std::string name, Transform* parent = nullptr);
    // Copies an object (a template or a live one) with its children and components; references
    // into the copied hierarchy point into the copy. The copy is active if the original is
    // active in itself, and runs created/enabled at once.
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    // Destruction is deferred to the end of the frame (or after `delay` seconds).
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component);
    // Keeps a root object (and its children) alive when a scene file is loaded.
    void keep_across_loads(GameObject& object);

    // Searches over active objects.
    GameObject* find(std::string_view name) const;
    GameObject* find_with_tag(std::string_view tag) const;
    // The active objects with this tag, copied into `out` (replacing what it held), so a loop
    // over them may deactivate or retag them; returns their count. Keep `out` across frames
    // and the query allocates nothing once it is large enough.
    std::size_t find_all_with_tag(std::string_view tag, std::vector<GameObject*>& out) const;
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    // The first active object with this tag that `pred` accepts, or null; `pred` only reads.
    template <class Pred> GameObject* find_with_tag_if(std::string_view tag, Pred&& pred) const;
    // Object by absolute path "/Root/Child"; also finds inactive objects.
    GameObject* find_path(std::string_view path) const;
    // Root objects of the live tree, in sibling order: a view, changed by creating, copying or
    // reparenting objects, so a loop that does those copies it first.
    const std::vector<Transform*>& root_transforms() const { return roots_; }
    std::size_t object_count() const { return objects_.size(); }

    // Layers by name; the table is fixed for a run.
    int layer_from_name(std::string_view name) const;
    std::string layer_name(int layer) const;
    void define_layer(std::string name, int index);
    // Which layers meet in the simulation (all of them, unless a scene file or code says
    // otherwise); queries ignore it. Like the layer table, it holds for the run.
    void set_layers_collide(int a, int b, bool collide);
    bool layers_collide(int a, int b) const;
    // The layers that `layer` meets, as a mask; and a count that changes with the table.
    std::uint32_t layer_collision_mask(int layer) const;
    std::uint32_t layer_collisions_revision() const { return collision_revision_; }

    // The assets of the scene file loaded last (objects kept across loads hold their own).
    std::shared_ptr<const Asset> find_asset(std::string_view kind, std::string_view name) const;
    void set_assets(AssetTable assets) { assets_ = std::move(assets); }

    Scheduler& scheduler() { return scheduler_; }
    const Scheduler& scheduler() const { return scheduler_; }

    // Hands out the watched transforms that moved (or were watched) since the last call.
    void take_moved_transforms(std::vector<Transform*>& out);

    // Frame phases, called by the runtime in its fixed order.
    void run_physics_hooks();
    void run_start_hooks();
    void run_update_hooks();
    void run_late_update_hooks();
    void run_delayed_destruction();
    void for_each_service(void (*fn)(Service&, Scene&, float), float dt);

    // Scene files: the loader builds objects staged (outside the tree, inactive), then
    // activates them in one go.
    GameObject& create_staged(std::string name);
    void attach_staged_child(GameObject& child, GameObject& parent);
    void activate_staged(std::vector<GameObject*> roots, std::string scene_name);
    void discard_staged(const std::vector<GameObject*>& roots);
    void unload_non_persistent();
    void mark_template(GameObject& root);
    void clear();

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    GameObject& new_object(std::string name);
    void hierarchy_activation_changed(GameObject& root);
    void set_live(Component& c, bool live);
    void deactivate_object(GameObject& o);
    void tag_index_add(GameObject& o);
    void tag_index_remove(GameObject& o);
    void destroy_now(GameObject& o);
    void release_object(GameObject& o); // frees the object and its record
    void destroy_component_now(Component& c);
    void report_moved(Transform& t);
    void hierarchy_reparented(GameObject& o, bool was_root);
    void set_root_index(GameObject& o, std::size_t i);
    void refresh_activation(GameObject& o, bool parent_active);
    void mark_activation(GameObject& o, bool parent_active);
    void queue_start(Component& c);
    void activate_component(Component& c);
    void clone_into(const GameObject& src, GameObject& dst,
                    std::vector<std::pair<const Object*, Object*>>& map);

    Runtime& runtime_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unordered_map<const GameObject*, std::size_t> object_index_;
    std::vector<Transform*> roots_;
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::vector<GameObject*>, StringHash, std::equal_to<>> tags_;
    std::vector<GameObject*> staged_templates_;
    struct TimedDestroy {
        Ref<GameObject> object;
        double at;
    };
    std::vector<TimedDestroy> timed_destroy_;
    std::vector<std::string> layer_names_;
    std::array<std::uint32_t, 32> collision_masks_;
    std::uint32_t collision_revision_ = 0;
    DispatchList fixed_list_{0};
    DispatchList update_list_{1};
    DispatchList late_list_{2};
    std::vector<Component*> start_queue_;
    std::vector<Ref<GameObject>> destroy_queue_;
    std::vector<Ref<Component>> destroy_component_queue_;
    std::vector<Transform*> moved_;
    std::vector<GameObject*> activation_scratch_; // objects whose hooks are due, as a stack
    Scheduler scheduler_;
    AssetTable assets_;
    std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> services_;
};

template <class Pred> GameObject* Scene::find_with_tag_if(std::string_view tag, Pred&& pred) const {
    auto it = tags_.find(tag);
    if (it == tags_.end())
        return nullptr;
    for (GameObject* o : it->second)
        if (pred(static_cast<const GameObject&>(*o)))
            return o;
    return nullptr;
}

template <class S> S* Scene::service() const {
    for (const auto& [type, s] : services_)
        if (type == std::type_index(typeid(S)))
            return static_cast<S*>(s.get());
    for (const auto& entry : services_)
        if (auto* s = dynamic_cast<S*>(entry.second.get()))
            return s;
    return nullptr;
}

template <class S> S& Scene::required_service() const {
    if (S* s = service<S>())
        return *s;
    throw MissingServiceError(S::kServiceName);
}

template <class S> S& Scene::add_service(std::unique_ptr<S> s) {
    S& ref = *s;
    services_.emplace_back(std::type_index(typeid(S)), std::move(s));
    return ref;
}

} // namespace hc
