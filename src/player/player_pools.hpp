#pragma once
// The player's effect pools (blood impacts, muzzle flashes): copies of a template made at start.
// An inactive copy is free; when every copy is in use the pool grows by one and never shrinks.

#include "platform/core/handle.hpp"

#include <cstdint>
#include <vector>

namespace hc {

class GameObject;
class Scene;

// The most copies a pool is filled with at start (scene data asking for more is refused).
inline constexpr std::int32_t kMaxPoolSize = 1000;

// Appends `count` copies of `prefab`, each parented to `parent` (the root when null).
void fill_pool(Scene& scene, const GameObject* prefab, std::int32_t count, GameObject* parent,
               std::vector<Ref<GameObject>>& pool);

// The first inactive copy in pool order. When there is none, one more copy is made, parented,
// deactivated and appended, and that one is returned. Null only without a template to copy.
GameObject* take_from_pool(Scene& scene, const GameObject* prefab, GameObject* parent,
                           std::vector<Ref<GameObject>>& pool);

} // namespace hc
