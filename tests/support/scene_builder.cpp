/*
 * Turns chained builder calls into the JSON text of a scene. The calls just store the objects,
 * components and values they are given; SceneData::json() then walks down through Obj and Comp and
 * joins their text. Values are already rendered when they are stored, so the walk adds only keys,
 * commas and brackets. Keys are not checked against any list.
 */
#include "support/scene_builder.hpp"

#include <cstdio>

namespace hc::test {

namespace {

std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (const char c : s) {
        // Where char is signed, a UTF-8 byte from 0x80 up is negative and would pass for a control
        // character without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Keeps the vector's order and writes a repeated key twice instead of merging it. An empty vector
// gives {}.
std::string members(const std::vector<std::pair<std::string, Json>>& m) {
    std::string out = "{";
    for (std::size_t i = 0; i < m.size(); ++i)
        out += (i ? ", " : "") + quoted(m[i].first) + ": " + m[i].second.text();
    return out + "}";
}

template <class T> std::string array_of(const std::vector<T>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? ", " : "") + items[i].json();
    return out + "]";
}

} // namespace

Json::Json(bool v) : text_(v ? "true" : "false") {}
Json::Json(int v) : text_(std::to_string(v)) {}
Json::Json(std::int64_t v) : text_(std::to_string(v)) {}
Json::Json(double v) {
    char buf[32];
    // Nine significant digits bring a float back exactly, so 0.1f is written as 0.100000001; a
    // double can lose digits here.
    std::snprintf(buf, sizeof buf, "%.9g", v);
    text_ = buf;
}
Json::Json(std::string_view s) : text_(quoted(s)) {}
Json::Json(Vec3 v) : text_(list({v.x, v.y, v.z}).text()) {}

Json Json::raw(std::string text) {
    Json j;
    j.text_ = std::move(text);
    return j;
}

Json list(std::initializer_list<Json> items) {
    // Naming the vector type picks the other overload; passing the items straight on would call
    // this one again.
    return list(std::vector<Json>(items));
}

Json list(const std::vector<Json>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? ", " : "") + items[i].text();
    return Json::raw(out + "]");
}

Json record(std::initializer_list<std::pair<std::string_view, Json>> m) {
    std::vector<std::pair<std::string, Json>> v;
    for (const auto& [k, value] : m)
        v.emplace_back(std::string(k), value);
    return Json::raw(members(v));
}

Comp& Comp::field(std::string_view name, Json value) {
    fields_.emplace_back(std::string(name), std::move(value));
    return *this;
}

Comp& Comp::enabled(bool on) {
    enabled_ = on ? 1 : 0;
    return *this;
}

std::string Comp::json() const {
    std::vector<std::pair<std::string, Json>> m{{"type", Json(type_)}};
    // -1 means enabled() was not called, so the key is left out; 0 writes false and 1 writes true.
    if (enabled_ >= 0)
        m.emplace_back("enabled", Json(enabled_ == 1));
    if (!fields_.empty())
        m.emplace_back("fields", Json::raw(members(fields_)));
    return members(m);
}

Obj& Obj::set(std::string_view key, Json value) {
    props_.emplace_back(std::string(key), std::move(value));
    return *this;
}

Obj& Obj::add(Comp c) {
    components_.push_back(std::move(c));
    return *this;
}

Obj& Obj::child(Obj o) {
    children_.push_back(std::move(o));
    return *this;
}

std::string Obj::json() const {
    std::vector<std::pair<std::string, Json>> m{{"name", Json(name_)}};
    // Properties follow the name in call order. Setting a key again appends a second entry and
    // leaves the first in place.
    m.insert(m.end(), props_.begin(), props_.end());
    if (!components_.empty())
        m.emplace_back("components", Json::raw(array_of(components_)));
    // array_of calls json() on each child, so this recurses to the depth of the tree.
    if (!children_.empty())
        m.emplace_back("children", Json::raw(array_of(children_)));
    return members(m);
}

SceneData& SceneData::object(Obj o) {
    objects_.push_back(std::move(o));
    return *this;
}

SceneData& SceneData::templ(Obj o) {
    templates_.push_back(std::move(o));
    return *this;
}

SceneData& SceneData::layer(std::string_view name, int index) {
    layers_.emplace_back(std::string(name), index);
    return *this;
}

SceneData& SceneData::asset(std::string_view section, std::string_view name, Json data) {
    // Keeps one entry per section: adding clips A, textures B, clips C gives clips with A and C,
    // then textures with B.
    for (auto& [s, entries] : assets_)
        if (s == section) {
            entries.emplace_back(std::string(name), std::move(data));
            return *this;
        }
    assets_.push_back({std::string(section), {{std::string(name), std::move(data)}}});
    return *this;
}

std::string SceneData::json() const {
    std::vector<std::pair<std::string, Json>> m;
    if (!layers_.empty()) {
        std::vector<std::pair<std::string, Json>> l;
        for (const auto& [name, index] : layers_)
            l.emplace_back(name, Json(index));
        m.emplace_back("layers", Json::raw(members(l)));
    }
    if (!assets_.empty()) {
        std::vector<std::pair<std::string, Json>> a;
        for (const auto& [section, entries] : assets_)
            a.emplace_back(section, Json::raw(members(entries)));
        m.emplace_back("assets", Json::raw(members(a)));
    }
    if (!templates_.empty())
        m.emplace_back("templates", Json::raw(array_of(templates_)));
    // Written even without objects, as [], unlike the optional keys above.
    m.emplace_back("objects", Json::raw(array_of(objects_)));
    return members(m);
}

} // namespace hc::test
