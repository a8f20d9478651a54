/*
 * Keeps a scene's objects alive, switches them on and off, runs their component hooks phase by
 * phase and destroys them. objects_ owns the objects, while the root, tag, start and dispatch
 * lists hold plain pointers that must be kept in step with it. Activation flows from
 * refresh_activation through activate_component to set_live, which enters a component in the
 * dispatch lists and the start queue. Runtime::frame then calls the run_ methods in its fixed
 * order, and the update phases pass over a component until run_start_hooks has started it. Calls
 * to destroy() only queue work, which run_delayed_destruction carries out near the end of the
 * frame.
 */
#include "platform/core/scene.hpp"

#include "platform/core/log.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene_loader.hpp"

#include <algorithm>
#include <unordered_map>

namespace hc {

// ---- dispatch lists -------------------------------------------------------------------------

void DispatchList::add(Component& c) {
    const std::uint32_t t = c.type().id;
    if (by_type_.size() <= t)
        by_type_.resize(t + 1);
    auto& list = by_type_[t];
    if (list.empty() && list.capacity() == 0) {
        // The type's first entry in this list: give its bucket a place in the run order.
        new_types_.push_back(t);
        // During a run the new type stays in new_types_, because inserting into sequence_ would
        // shift the order being walked.
        if (iterating_ == 0)
            merge_new_types();
    }
    c.list_slot_[hook_] = static_cast<std::int32_t>(list.size());
    list.push_back(&c);
    ++count_;
}

void DispatchList::remove(Component& c) {
    std::int32_t slot = c.list_slot_[hook_];
    if (slot < 0)
        return;
    auto& list = by_type_[c.type().id];
    c.list_slot_[hook_] = -1;
    --count_;
    // During a run the entry is blanked, not taken out, so the other entries keep their indexes;
    // compact() drops the blanks later.
    if (iterating_ > 0) {
        list[static_cast<std::size_t>(slot)] = nullptr;
        dirty_ = true;
        return;
    }
    Component* last = list.back();
    list[static_cast<std::size_t>(slot)] = last;
    if (last)
        last->list_slot_[hook_] = slot;
    list.pop_back();
}

// Keeps sequence_ sorted by the type's order, ties broken by the lower id. With types 5 and 3 of
// order 0 and type 2 of order 10, the sequence is 3, 5, 2 whatever order they arrived in.
void DispatchList::merge_new_types() {
    const auto& types = TypeRegistry::global().types();
    for (std::uint32_t t : new_types_) {
        if (std::find(sequence_.begin(), sequence_.end(), t) != sequence_.end())
            continue;
        auto before = [&](std::uint32_t a, std::uint32_t b) {
            const std::int32_t oa = types[a]->order, ob = types[b]->order;
            return oa != ob ? oa < ob : a < b;
        };
        sequence_.insert(std::upper_bound(sequence_.begin(), sequence_.end(), t, before), t);
    }
    new_types_.clear();
}

// Must not run while a list is being walked: erasing the blanks shifts later entries down, which
// is also why each remaining slot number is written again.
void DispatchList::compact() {
    dirty_ = false;
    for (auto& list : by_type_) {
        std::erase(list, nullptr);
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i]->list_slot_[hook_] = static_cast<std::int32_t>(i);
    }
}

// ---- scene ----------------------------------------------------------------------------------

Scene::Scene(Runtime& runtime) : runtime_(runtime), layer_names_(32) {
    // All bits set: every layer starts out colliding with every other and with itself.
    collision_masks_.fill(~0u);
#define HC_LAYER(index, name) layer_names_[index] = name;
#include "platform/core/default_layers.inc"
#undef HC_LAYER
}

Scene::~Scene() {
    clear();
}

const Time& Scene::time() const {
    return runtime_.time();
}
Time& Scene::mutable_time() {
    return runtime_.mutable_time();
}
Settings& Scene::settings() const {
    return runtime_.settings();
}

void Scene::clear() {
    // Tear down without lifecycle calls: the runtime is going away.
    scheduler_.clear();
    // The pointer lists here are emptied before objects_ frees what they point to. Services go
    // last, so they still exist while the objects are being freed.
    roots_.clear();
    tags_.clear();
    start_queue_.clear();
    moved_.clear();
    objects_.clear();
    object_index_.clear();
    services_.clear();
}

GameObject& Scene::new_object(std::string name) {
    auto o = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *o;
    // The index is taken before the push, so size() is the position the object is about to get.
    object_index_.emplace(&ref, objects_.size());
    objects_.push_back(std::move(o));
    return ref;
}

GameObject& Scene::create_object(std::string name, Transform* parent) {
    GameObject& o = new_object(std::move(name));
    o.in_world_ = true;
    if (parent) {
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
        // A child takes over the parent's template and in-world state, so one added under a
        // template or a staged object stays inactive.
        o.template_ = parent->game_object().template_;
        o.in_world_ = parent->game_object().in_world_;
    } else {
        roots_.push_back(&o.transform_);
    }
    o.transform_.mark_dirty();
    refresh_activation(o, parent ? parent->game_object().active_in_hierarchy_ : true);
    return o;
}

// The object is not entered in roots_, so searches cannot reach it until activate_staged attaches
// its root.
GameObject& Scene::create_staged(std::string name) {
    return new_object(std::move(name));
}

void Scene::attach_staged_child(GameObject& child, GameObject& parent) {
    child.transform_.parent_ = &parent.transform_;
    parent.transform_.children_.push_back(&child.transform_);
    child.transform_.dirty_ = true;
}

// Marks the whole subtree; mark_activation never turns a marked object on, so its components get
// no hooks.
void Scene::mark_template(GameObject& root) {
    root.template_ = true;
    for (Transform* c : root.transform_.children_)
        mark_template(c->game_object());
}

void Scene::activate_staged(std::vector<GameObject*> roots, std::string scene_name) {
    name_ = std::move(scene_name);
    // Attach every root first so that created/enabled hooks see the whole new tree.
    std::vector<GameObject*> stack;
    for (GameObject* r : roots) {
        if (r->template_) {
            // Templates stay out of roots_ but remain owned by objects_ until the next
            // unload_non_persistent discards them.
            staged_templates_.push_back(r);
            continue;
        }
        roots_.push_back(&r->transform_);
        stack.push_back(r);
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            o->in_world_ = true;
            for (Transform* c : o->transform_.children_)
                stack.push_back(&c->game_object());
        }
    }
    // Roots go active one after another. While the first root's hooks run, a later root is
    // attached but still inactive, so find() skips it although find_path() can return it.
    for (GameObject* r : roots)
        if (!r->template_)
            refresh_activation(*r, true);
    // Services hear of the new scene only after the created and enabled hooks of its objects have
    // run.
    for (auto& [type, s] : services_)
        s->scene_loaded(*this);
}

void Scene::discard_staged(const std::vector<GameObject*>& roots) {
    for (GameObject* r : roots) {
        // The list grows while it is walked and puts parents before their children; releasing it
        // backwards frees children first. For r with children a and b, and c under a, the list is
        // r, a, b, c and the release order c, b, a, r. No hooks are called.
        std::vector<GameObject*> all{r};
        for (std::size_t i = 0; i < all.size(); ++i)
            for (Transform* c : all[i]->transform_.children_)
                all.push_back(&c->game_object());
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            release_object(**it);
    }
}

void Scene::release_object(GameObject& o) {
    // Swap-and-pop keeps removal constant-time; the index follows the moved object.
    auto idx = object_index_.find(&o);
    if (idx == object_index_.end())
        return;
    std::size_t i = idx->second;
    object_index_.erase(idx);
    if (i + 1 != objects_.size()) {
        // This assignment frees the released object, so the reference passed in is dead from here
        // on. When the object is already last, pop_back frees it instead.
        objects_[i] = std::move(objects_.back());
        object_index_[objects_[i].get()] = i;
    }
    objects_.pop_back();
}

void Scene::unload_non_persistent() {
    // Collected first because destroy_now takes entries out of roots_, which would upset a loop
    // over it.
    std::vector<GameObject*> doomed;
    for (Transform* t : roots_)
        if (!t->game_object().persistent_)
            doomed.push_back(&t->game_object());
    for (GameObject* o : doomed)
        destroy_now(*o);
    std::vector<GameObject*> templates;
    templates.swap(staged_templates_);
    discard_staged(templates);
    timed_destroy_.clear();
}

void Scene::keep_across_loads(GameObject& object) {
    // The mark goes on the root because unload_non_persistent looks at roots only; the whole tree
    // around the object is therefore kept.
    Transform& root = object.transform_.root();
    root.game_object().persistent_ = true;
}

// ---- activation -----------------------------------------------------------------------------

void Scene::hierarchy_activation_changed(GameObject& root) {
    Transform* p = root.transform_.parent_;
    refresh_activation(root, p ? p->game_object().active_in_hierarchy_ : true);
}

// Only keeps roots_ in step with the new parent link; activation is not refreshed here. A staged
// object that loses its parent is not added, as it is not in the world yet.
void Scene::hierarchy_reparented(GameObject& o, bool was_root) {
    if (was_root && o.transform_.parent_) {
        std::erase(roots_, &o.transform_);
    } else if (!was_root && !o.transform_.parent_ && o.in_world_) {
        roots_.push_back(&o.transform_);
    }
}

void Scene::set_root_index(GameObject& o, std::size_t i) {
    std::erase(roots_, &o.transform_);
    // The index counts positions after the object has been taken out, and is cut to the end. With
    // roots A, B, C, moving A to 5 leaves B, C, then inserts at 2, giving B, C, A.
    roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(std::min(i, roots_.size())),
                  &o.transform_);
}

void Scene::refresh_activation(GameObject& o, bool parent_active) {
    // Two passes: the whole subtree is marked active first, then the hooks run in tree order,
    // so a created or enabled hook sees its children active and findable.
    const std::size_t first = activation_scratch_.size();
    mark_activation(o, parent_active);
    // Hooks may call back into refresh_activation. The nested call works on its own entries past
    // the current end and trims them off again, so this range stays intact; indexes are used
    // because the vector may reallocate.
    for (std::size_t i = first; i < activation_scratch_.size(); ++i) {
        GameObject& g = *activation_scratch_[i];
        // The size and the active flag are read again each time: a hook may add components or
        // switch the object off, and then the remaining ones are skipped.
        for (std::size_t c = 0; c < g.components_.size() && g.active_in_hierarchy_; ++c)
            activate_component(*g.components_[c]);
    }
    activation_scratch_.resize(first);
}

// Turning on is only recorded here and its hooks run later, but turning off happens at once,
// parent before children. Children are visited even when this object did not change, since their
// own state may still be out of date.
void Scene::mark_activation(GameObject& o, bool parent_active) {
    const bool now =
        o.active_self_ && parent_active && o.in_world_ && !o.template_ && !o.destroy_pending_;
    if (now != o.active_in_hierarchy_) {
        if (now) {
            o.active_in_hierarchy_ = true;
            tag_index_add(o);
            activation_scratch_.push_back(&o);
        } else {
            deactivate_object(o);
        }
    }
    // Index loop: disabled hooks may add or remove children.
    for (std::size_t i = 0; i < o.transform_.children_.size(); ++i)
        mark_activation(o.transform_.children_[i]->game_object(), o.active_in_hierarchy_);
}

void Scene::activate_component(Component& c) {
    if (c.destroy_pending_)
        return;
    if (!c.created_) {
        // Set before the call so that activation re-entered from on_create does not create twice.
        // A disabled component is created too; it just does not go live below.
        c.created_ = true;
        if (c.type().has(hook_create))
            c.on_create();
    }
    // Checked after on_create, which may have disabled the component or deactivated its object.
    if (c.enabled_ && !c.live_ && c.owner_->active_in_hierarchy_)
        set_live(c, true);
}

void Scene::deactivate_object(GameObject& o) {
    // The flag falls before the disabled hooks run, so activate_component cannot bring a component
    // live again from within them while the object stays off.
    o.active_in_hierarchy_ = false;
    tag_index_remove(o);
    scheduler_.stop_object(o);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.live_)
            set_live(c, false);
    }
}

void Scene::set_live(Component& c, bool live) {
    if (c.live_ == live)
        return;
    // Changed before any hook so that a nested call with the same value returns at once. List
    // membership is likewise settled before on_enable or on_disable runs.
    c.live_ = live;
    const TypeInfo& t = c.type();
    if (live) {
        if (t.has(hook_fixed_update))
            fixed_list_.add(c);
        if (t.has(hook_update))
            update_list_.add(c);
        if (t.has(hook_late_update))
            late_list_.add(c);
        if (!c.started_)
            queue_start(c);
        if (t.has(hook_enable))
            c.on_enable();
    } else {
        fixed_list_.remove(c);
        update_list_.remove(c);
        late_list_.remove(c);
        if (t.has(hook_disable))
            c.on_disable();
    }
}

void Scene::queue_start(Component& c) {
    // A component switched off and on again before its start keeps its one place in the queue.
    if (c.start_queued_)
        return;
    c.start_queued_ = true;
    start_queue_.push_back(&c);
}

void Scene::tag_index_add(GameObject& o) {
    // Untagged objects are never indexed, so a tag search for "Untagged" finds nothing.
    if (o.tag_slot_ >= 0 || o.tag_ == "Untagged")
        return;
    auto& list = tags_[o.tag_];
    o.tag_slot_ = static_cast<std::int32_t>(list.size());
    list.push_back(&o);
}

void Scene::tag_index_remove(GameObject& o) {
    if (o.tag_slot_ < 0)
        return;
    // The lookup uses the current tag and expects to find it, so an indexed object must leave the
    // index before its tag_ changes.
    auto it = tags_.find(o.tag_);
    auto& list = it->second;
    GameObject* last = list.back();
    list[static_cast<std::size_t>(o.tag_slot_)] = last;
    // The last entry fills the gap, so order is not kept: removing A from A, B, C leaves C, B, and
    // find_with_tag then returns C. The -1 is written last so that it also holds when the object
    // is itself the last entry.
    last->tag_slot_ = o.tag_slot_;
    list.pop_back();
    o.tag_slot_ = -1;
}

// ---- searches -------------------------------------------------------------------------------

GameObject* Scene::find(std::string_view name) const {
    // Depth-first in tree order; roots and children are pushed in reverse so that the first is
    // popped first. An inactive object hides its whole subtree.
    std::vector<Transform*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject& o = t->game_object();
        if (!o.active_in_hierarchy_)
            continue;
        if (o.name_ == name)
            return &o;
        for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it)
            stack.push_back(*it);
    }
    return nullptr;
}

bool Scene::has_service(bool (*is)(const Service&)) const {
    for (const auto& entry : services_)
        if (is(*entry.second))
            return true;
    return false;
}

GameObject* Scene::find_with_tag(std::string_view tag) const {
    auto it = tags_.find(tag);
    return it == tags_.end() || it->second.empty() ? nullptr : it->second.front();
}

std::size_t Scene::find_all_with_tag(std::string_view tag, std::vector<GameObject*>& out) const {
    out.clear();
    if (auto it = tags_.find(tag); it != tags_.end())
        out.assign(it->second.begin(), it->second.end());
    return out.size();
}

std::vector<GameObject*> Scene::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    find_all_with_tag(tag, out);
    return out;
}

GameObject* Scene::find_path(std::string_view path) const {
    if (path.starts_with('/'))
        path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // Active state is not checked, so inactive objects are found too. "/A/B/C" looks for a root A
    // and then for "B/C" below it; if that fails, the next root named A is tried.
    for (Transform* r : roots_) {
        if (r->game_object().name_ != first)
            continue;
        if (slash == std::string_view::npos)
            return &r->game_object();
        if (Transform* t = r->find(path.substr(slash + 1)))
            return &t->game_object();
    }
    return nullptr;
}

int Scene::layer_from_name(std::string_view name) const {
    // Unnamed layers are passed over, so an empty name gives -1; of two layers with the same name
    // the lower index wins.
    for (std::size_t i = 0; i < layer_names_.size(); ++i)
        if (!layer_names_[i].empty() && layer_names_[i] == name)
            return static_cast<int>(i);
    return -1;
}

std::string Scene::layer_name(int layer) const {
    return layer >= 0 && layer < 32 ? layer_names_[static_cast<std::size_t>(layer)] : std::string{};
}

void Scene::define_layer(std::string name, int index) {
    if (index >= 0 && index < 32)
        layer_names_[static_cast<std::size_t>(index)] = std::move(name);
}

void Scene::set_layers_collide(int a, int b, bool collide) {
    // Returning when nothing changes keeps the revision number still, so it moves only on a real
    // change of the masks.
    if (a < 0 || b < 0 || a >= 32 || b >= 32 || layers_collide(a, b) == collide)
        return;
    auto& ma = collision_masks_[static_cast<std::size_t>(a)];
    auto& mb = collision_masks_[static_cast<std::size_t>(b)];
    if (collide) {
        // Both masks are changed to keep the relation symmetric: for layers 3 and 5, bit 5 of mask
        // 3 and bit 3 of mask 5.
        ma |= 1u << b;
        mb |= 1u << a;
    } else {
        ma &= ~(1u << b);
        mb &= ~(1u << a);
    }
    ++collision_revision_;
}

bool Scene::layers_collide(int a, int b) const {
    if (a < 0 || b < 0 || a >= 32 || b >= 32)
        return false;
    return ((collision_masks_[static_cast<std::size_t>(a)] >> b) & 1u) != 0;
}

std::uint32_t Scene::layer_collision_mask(int layer) const {
    return layer >= 0 && layer < 32 ? collision_masks_[static_cast<std::size_t>(layer)] : 0;
}

// ---- moved transforms -----------------------------------------------------------------------

void Scene::report_moved(Transform& t) {
    // The transform's reported_ flag must be set by the caller: destroy_now clears an object out
    // of moved_ only when it is, and a stale pointer would stay behind otherwise.
    moved_.push_back(&t);
}

void Scene::take_moved_transforms(std::vector<Transform*>& out) {
    out.clear();
    // The swap hands over the list and leaves the caller's old buffer for the next reports.
    // Clearing reported_ lets each transform be reported again, but destroy_now no longer reaches
    // the entries in out, so they should be used before objects are destroyed.
    out.swap(moved_);
    for (Transform* t : out)
        t->reported_ = false;
}

// ---- frame phases ---------------------------------------------------------------------------

void Scene::run_physics_hooks() {
    fixed_list_.run([](Component& c) {
        // Physics steps come before the first-frame hooks in a frame, so a component that has just
        // gone live waits for its start before it gets one.
        if (c.started_)
            c.fixed_update();
    });
}

void Scene::run_start_hooks() {
    // Components enabled by a first-frame hook start in the same phase.
    for (std::size_t i = 0; i < start_queue_.size(); ++i) {
        Component* c = start_queue_[i];
        if (!c)
            continue;
        c->start_queued_ = false;
        start_queue_[i] = nullptr;
        // A component that is off when its turn comes loses its place; set_live queues it again
        // when it next goes live, because started_ is still false.
        if (!c->live_ || c->started_)
            continue;
        c->started_ = true;
        if (c->type().has(hook_start))
            c->on_start();
    }
    start_queue_.clear();
}

void Scene::run_update_hooks() {
    update_list_.run([](Component& c) {
        if (c.started_)
            c.update();
    });
}

void Scene::run_late_update_hooks() {
    late_list_.run([](Component& c) {
        if (c.started_)
            c.late_update();
    });
}

void Scene::for_each_service(void (*fn)(Service&, Scene&, float), float dt) {
    for (auto& [type, s] : services_)
        fn(*s, *this, dt);
}

// ---- destruction ----------------------------------------------------------------------------

void Scene::destroy(GameObject& object, float delay) {
    if (delay > 0) {
        // The object is not marked yet and stays fully usable. With a delay of 2 at time 10, it
        // goes in the first destruction phase at time 12 or later; the Ref lets the entry lapse if
        // the object goes earlier.
        timed_destroy_.push_back({Ref<GameObject>(object), time().time_precise() + delay});
        return;
    }
    if (object.destroy_pending_)
        return;
    // The object keeps running until the destruction phase, but once deactivated it can no longer
    // be activated.
    object.destroy_pending_ = true;
    destroy_queue_.emplace_back(object);
}

void Scene::destroy(Component& component) {
    if (component.destroy_pending_)
        return;
    component.destroy_pending_ = true;
    destroy_component_queue_.emplace_back(component);
}

void Scene::run_delayed_destruction() {
    if (!timed_destroy_.empty()) {
        const double now = time().time_precise();
        for (auto& d : timed_destroy_)
            if (d.at <= now && d.object) {
                destroy(*d.object);
                d.object.reset();
            }
        // Drops both the requests just passed on and those whose object has already gone.
        std::erase_if(timed_destroy_, [](const TimedDestroy& d) { return !d.object; });
    }
    // Handlers may destroy more; keep going until the queues are empty.
    while (!destroy_component_queue_.empty() || !destroy_queue_.empty()) {
        // Each batch is moved out first, so handlers can add to the member queues without
        // disturbing this loop. A Ref that comes back null belongs to something an earlier entry
        // destroyed.
        auto components = std::move(destroy_component_queue_);
        destroy_component_queue_.clear();
        for (auto& c : components)
            if (Component* p = c.get())
                destroy_component_now(*p);
        auto objects = std::move(destroy_queue_);
        destroy_queue_.clear();
        for (auto& o : objects)
            if (GameObject* p = o.get())
                destroy_now(*p);
    }
}

void Scene::destroy_component_now(Component& c) {
    if (c.live_)
        set_live(c, false);
    // on_destroy follows on_disable, and is called only for a component that was created; one
    // whose object was never active gets neither.
    if (c.created_ && c.type().has(hook_destroy))
        c.on_destroy();
    // The queue entry is blanked in place, since run_start_hooks walks the queue by index. This
    // must come before the erase below, which frees the component.
    if (c.start_queued_)
        std::replace(start_queue_.begin(), start_queue_.end(), &c,
                     static_cast<Component*>(nullptr));
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end())
        list.erase(it);
}

// Switches off the whole subtree, then destroys it from the leaves up. For P with children A and
// B, disabled hooks run in the order P, A, B and destroyed hooks in the order B, A, P. The child
// loop ends because each nested call detaches its object from the parent.
void Scene::destroy_now(GameObject& o) {
    o.destroy_pending_ = true;
    if (o.active_in_hierarchy_)
        refresh_activation(o, false);
    // Children first, then the object itself.
    while (!o.transform_.children_.empty())
        destroy_now(o.transform_.children_.back()->game_object());
    for (auto& c : o.components_) {
        if (c->live_)
            set_live(*c, false);
        if (c->created_ && c->type().has(hook_destroy))
            c->on_destroy();
        if (c->start_queued_)
            std::replace(start_queue_.begin(), start_queue_.end(), c.get(),
                         static_cast<Component*>(nullptr));
    }
    // Pointers left in moved_, the tag index or roots_ would dangle, so all are cleared before
    // release_object frees the object.
    if (o.transform_.reported_)
        std::erase(moved_, &o.transform_);
    tag_index_remove(o);
    if (o.transform_.parent_)
        o.transform_.detach_from_parent();
    else
        std::erase(roots_, &o.transform_);
    release_object(o);
}

std::shared_ptr<const Asset> Scene::find_asset(std::string_view kind, std::string_view name) const {
    // The table from loading_assets(), when there is one, is searched first, so its entry hides
    // one of the same kind and name in assets_.
    if (const auto* table = loading_assets())
        if (auto a = lookup_asset(*table, kind, name))
            return a;
    return lookup_asset(assets_, kind, name);
}

} // namespace hc
