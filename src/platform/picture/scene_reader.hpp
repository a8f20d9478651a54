#pragma once
// Reads what a picture shows from the running scene, through the style table: footprints of
// static colliders, waypoint paths, active characters and cars, things lying about, and the
// player. One walk over the active objects, for a picture now and then, never per frame.

#include "platform/picture/picture.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace hc {

class Component;
class GameObject;
class Scene;

// Fills the scene's part of `out` (areas, paths, cars, characters, pickups, player).
void read_scene(const Scene& scene, Picture& out);

// Active characters, counted through the tags of the character rows.
int count_characters(const Scene& scene);

// Whether an object is what a row's match describes.
bool picture_match(const PictureMatch& match, const GameObject& object);
// A registered field of a component as text ("true", "4", an enumeration's value name), or
// nothing for an unknown field or one that has no short text form.
std::optional<std::string> field_text(const Component& component, std::string_view field);

} // namespace hc
