#pragma once
// Marks the static colliders of its object and of the objects below it (down to the next
// NavMeshArea) for the navigation mesh: the area index their tops get, or left out of the mesh.
// Colliders without one get area 0 on box tops; spheres and capsules are never walkable.

#include "platform/core/component.hpp"

#include <cstdint>
#include <string>

namespace hc {

class NavMeshArea : public Component {
public:
    // 0..15: box tops are walkable with this area; -1: solid but not walkable (roofs).
    std::int32_t area = 0;
    bool ignore = false; // leave these colliders out of the mesh altogether

    static void describe(TypeBuilder<NavMeshArea>& b) {
        b.field("area", &NavMeshArea::area).field("ignore", &NavMeshArea::ignore);
        b.validate(&NavMeshArea::validate);
    }
    static std::string validate(const Component& c);
};

} // namespace hc
