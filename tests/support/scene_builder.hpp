#pragma once
// Scene data for tests, built in C++ the way tools/scenes/common.py builds the shipped scenes:
// objects (name, id, tag, layer, active, position, rotation, scale, components, children),
// components (type, enabled, fields) and references ("#id" or "/path/to/object"). The result
// is the scene file's JSON text, so tests load exactly what a file would hold.
//
//     SceneData scene;
//     scene.object(obj("Cop").tag("Police").add(comp("Recorder").field("label", "c")));
//     world.load(scene);

#include "platform/core/math.hpp"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hc::test {

// One JSON value, held as its text.
class Json {
public:
    Json(bool v);
    Json(int v);
    Json(std::int64_t v);
    Json(double v);
    Json(float v) : Json(static_cast<double>(v)) {}
    Json(const char* s) : Json(std::string_view(s)) {}
    Json(std::string_view s);
    Json(const std::string& s) : Json(std::string_view(s)) {}
    Json(Vec3 v);
    Json(std::nullptr_t) : text_("null") {}
    // JSON text as it is ("[1, 2]", a number beyond what the constructors make, ...).
    static Json raw(std::string text);

    const std::string& text() const { return text_; }

private:
    Json() = default;
    std::string text_;
};

// A list of values, and a record of named values (a structure field).
Json list(std::initializer_list<Json> items);
Json list(const std::vector<Json>& items);
Json record(std::initializer_list<std::pair<std::string_view, Json>> members);
// A reference to the object with this id.
inline Json ref(std::string_view id) {
    return Json("#" + std::string(id));
}

class Comp {
public:
    explicit Comp(std::string type) : type_(std::move(type)) {}
    Comp& field(std::string_view name, Json value);
    Comp& enabled(bool on);
    std::string json() const;

private:
    std::string type_;
    std::vector<std::pair<std::string, Json>> fields_;
    int enabled_ = -1;
};

inline Comp comp(std::string type) {
    return Comp(std::move(type));
}

class Obj {
public:
    explicit Obj(std::string name) : name_(std::move(name)) {}
    Obj& id(std::string_view v) { return set("id", v); }
    Obj& tag(std::string_view v) { return set("tag", v); }
    Obj& layer(std::string_view name) { return set("layer", name); }
    Obj& layer(int index) { return set("layer", index); }
    Obj& active(bool on) { return set("active", on); }
    Obj& position(Vec3 p) { return set("position", p); }
    Obj& rotation(Vec3 euler_degrees) { return set("rotation", euler_degrees); }
    Obj& scale(Vec3 s) { return set("scale", s); }
    // Any other key, as the loader would see it (for tests of refused files).
    Obj& set(std::string_view key, Json value);
    Obj& add(Comp c);
    Obj& child(Obj o);
    std::string json() const;

private:
    std::string name_;
    std::vector<std::pair<std::string, Json>> props_;
    std::vector<Comp> components_;
    std::vector<Obj> children_;
};

inline Obj obj(std::string name) {
    return Obj(std::move(name));
}

class SceneData {
public:
    SceneData& object(Obj o);
    SceneData& templ(Obj o);
    SceneData& layer(std::string_view name, int index);
    // An asset of a section ("clips", "textures", "controllers", ...) given as JSON.
    SceneData& asset(std::string_view section, std::string_view name, Json data);
    std::string json() const;

private:
    std::vector<Obj> objects_;
    std::vector<Obj> templates_;
    std::vector<std::pair<std::string, int>> layers_;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, Json>>>> assets_;
};

} // namespace hc::test
