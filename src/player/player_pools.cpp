/*
 * Fills a caller's list with copies of a template and later lends them out from it. The active
 * flag is the only record of use: a caller claims a copy by activating it and gives it back by
 * deactivating it. A copy that is returned but left inactive is handed out again by the next call.
 */
#include "player/player_pools.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"

namespace hc {

namespace {
GameObject& make_copy(Scene& scene, const GameObject& prefab, GameObject* parent) {
    return scene.instantiate(prefab, parent ? &parent->transform() : nullptr);
}
} // namespace

void fill_pool(Scene& scene, const GameObject* prefab, std::int32_t count, GameObject* parent,
               std::vector<Ref<GameObject>>& pool) {
    if (!prefab || count <= 0)
        return;
    pool.reserve(pool.size() + static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        pool.emplace_back(make_copy(scene, *prefab, parent));
}

GameObject* take_from_pool(Scene& scene, const GameObject* prefab, GameObject* parent,
                           std::vector<Ref<GameObject>>& pool) {
    for (const Ref<GameObject>& entry : pool)
        if (GameObject* o = entry.get(); o && !o->active_self())
            return o;
    // All in use (copies destroyed by others count as gone): one more, taken at once.
    if (!prefab)
        return nullptr;
    GameObject& extra = make_copy(scene, *prefab, parent);
    // Copies reused from the pool arrive inactive, so a new one is switched off too and callers
    // activate both alike.
    extra.set_active(false);
    pool.emplace_back(extra);
    return &extra;
}

} // namespace hc
