/*
 * Builds a scene from JSON as staged objects, in resumable steps, and hands them over only when
 * the whole file has passed its checks. SceneLoadJob::step moves Impl through reading, parsing,
 * layer and asset tables, object building, and finally references and validation. References and
 * components are collected while objects are built and dealt with at the end, because a reference
 * may name an object that comes later in the file. A failed check throws SceneLoadError with a
 * JSON pointer to the offending value, and the staged objects are discarded. load_scene_text shows
 * the full order of calls, with the old objects unloaded just before the new ones are activated.
 */
#include "platform/core/scene_loader.hpp"

#include "platform/core/scene.hpp"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <unordered_map>

namespace hc {

using json = nlohmann::json;

namespace {

// Loading runs on the main thread only; the pointer is set for the check phase alone.
const AssetTable* current_assets = nullptr;

// The map is a function-local static, built at first use, so a loader may be registered from
// another file's static initializer whatever the initialization order.
std::map<std::string, AssetLoader>& asset_loaders() {
    static std::map<std::string, AssetLoader> loaders;
    return loaders;
}

// Gives the noun phrase that ends messages such as "a finite number, not a string". Whole and
// fractional numbers read the same.
std::string describe(const json& j) {
    switch (j.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "a boolean";
    case json::value_t::string:
        return "a string";
    case json::value_t::array:
        return "an array";
    case json::value_t::object:
        return "an object";
    case json::value_t::number_float:
        return "a number";
    default:
        return "a number";
    }
}

// Upper limit on the objects built by one step() call: a file of 10000 objects takes three build
// steps, of 4000, 4000 and 2000.
constexpr std::size_t kObjectsPerStep = 4000;
// The shipped game scene is a few megabytes; a file far beyond that is no scene of ours.
constexpr std::uintmax_t kMaxSceneBytes = std::uintmax_t{256} << 20;

} // namespace

// Escapes one key for use in a JSON pointer, where "/" separates tokens and "~" starts an escape.
// Going character by character keeps the "~" of a fresh escape from being escaped again: "a/b~c"
// becomes "a~1b~0c".
std::string escape_pointer_token(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Registering a section a second time replaces its loader. "clips" and "textures" are handled
// before this table is consulted, so a loader under either name is not called.
void register_asset_loader(std::string section, AssetLoader loader) {
    asset_loaders()[std::move(section)] = std::move(loader);
}

// The state of one load. The queue holds pointers into doc, and refs holds pointers into component
// fields, so neither the document nor those fields may move or be freed while entries are waiting.
struct SceneLoadJob::Impl {
    // A reference field whose target is looked up once all objects exist. ref is the address of
    // the field itself, perhaps inside a list element; pointer is kept for the error message.
    struct PendingRef {
        RefBase* ref;
        const FieldType* type;
        std::string text;
        std::string pointer;
    };
    // An object description waiting to be built. A null parent means a root; children inherit
    // is_template from their parent.
    struct BuildItem {
        const json* j;
        GameObject* parent;
        std::string pointer;
        bool is_template;
    };

    // Held by reference, so the scene must outlive the job.
    Scene& scene;
    std::filesystem::path file;
    std::string label;
    std::optional<std::string> text_input; // set when loading from text
    // 0 reads, 1 parses, 2 fills the tables and the queue, 3 builds, 4 resolves and validates; 5
    // means finished and 99 failed.
    int stage = 0;
    std::string text;
    json doc;
    AssetTable assets;
    std::vector<GameObject*> roots;
    std::vector<GameObject*> template_roots;
    // One id space for templates and objects together, so an id may not appear in both sections.
    std::unordered_map<std::string, GameObject*> ids;
    std::vector<PendingRef> refs;
    // Each built component with its JSON pointer, kept for validate().
    std::vector<std::pair<Component*, std::string>> components;
    std::vector<BuildItem> queue;
    std::size_t total_objects = 0;
    std::size_t built = 0;
    // Set by take_roots(); from then on the destructor leaves the staged objects to whoever took
    // them.
    bool handed_over = false;

    Impl(Scene& s, std::filesystem::path f) : scene(s), file(std::move(f)), label(file.string()) {}

    [[noreturn]] void fail(const std::string& pointer, const std::string& what) const {
        throw SceneLoadError(label, pointer, what);
    }

    void read() {
        if (text_input) {
            text = std::move(*text_input);
            return;
        }
        // Only a regular file is opened (a named pipe would block the load for ever), and no
        // larger than any scene this game writes.
        std::error_code ec;
        // The error_code overloads report failure without throwing. A missing file passes this
        // test and is reported by the open further down.
        const auto status = std::filesystem::status(file, ec);
        if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
            fail("", std::string("a readable scene file, not ") +
                         (std::filesystem::is_directory(status)               ? "a folder"
                          : status.type() == std::filesystem::file_type::fifo ? "a named pipe"
                                                                              : "a device"));
        // On failure file_size returns the largest possible value, so ec is tested first;
        // otherwise an unreadable size would be reported as a file that is too large.
        if (const auto size = std::filesystem::file_size(file, ec); !ec && size > kMaxSceneBytes)
            fail("", "a scene file of at most " + std::to_string(kMaxSceneBytes >> 20) + " MiB");
        std::ifstream in(file, std::ios::binary);
        if (!in)
            fail("", "a readable scene file (it is missing or cannot be opened)");
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }

    void parse() {
        if (std::string problem = json_nesting_problem(text); !problem.empty())
            fail("", problem);
        try {
            doc = json::parse(text);
        } catch (const json::exception& e) {
            fail("", json_parse_problem(text, e));
        }
        // The text is kept up to this point because the parse error message is worked out from it.
        text.clear();
        if (!doc.is_object())
            fail("", "an object with \"objects\"");
        // Unknown sections are refused, so a misspelt "object" is an error and not a scene that
        // loads empty.
        for (auto& [key, value] : doc.items())
            if (key != "scene" && key != "layers" && key != "ignored_collisions" &&
                key != "assets" && key != "templates" && key != "objects" && key != "$schema")
                fail("/" + escape_pointer_token(key),
                     "no such section (expected scene, layers, ignored_collisions, assets, "
                     "templates or objects)");
        // Counted with a stack of lists, not by recursion (the build walks a queue too).
        std::vector<const json*> lists;
        // contains() comes first because operator[] on a non-const json would insert a null member
        // for a missing key.
        for (const char* key : {"templates", "objects"})
            if (doc.contains(key))
                lists.push_back(&doc[key]);
        while (!lists.empty()) {
            const json& list = *lists.back();
            lists.pop_back();
            // A value of the wrong type is merely skipped while counting; queue_list and
            // build_object report it later with its pointer.
            if (!list.is_array())
                continue;
            for (const json& o : list) {
                // Used for progress() alone. One root with three children and a second root
                // without any count as five.
                ++total_objects;
                if (o.is_object() && o.contains("children"))
                    lists.push_back(&o["children"]);
            }
        }
    }

    // Layers are defined before the ignored collisions, which look them up by name, and the assets
    // are complete before any component field can ask for one.
    void load_layers_and_assets() {
        if (doc.contains("layers")) {
            const json& layers = doc["layers"];
            if (!layers.is_object())
                fail("/layers", "an object of layer name to index 0..31");
            for (auto& [name, idx] : layers.items()) {
                // An unsigned value of 2^63 or more turns negative when read as int64, so the
                // first comparison catches it as well.
                if (!idx.is_number_integer() || idx.get<std::int64_t>() < 0 ||
                    idx.get<std::int64_t>() > 31)
                    fail("/layers/" + escape_pointer_token(name), "a layer index 0..31");
                scene.define_layer(name, idx.get<int>());
            }
        }
        load_ignored_collisions();
        if (!doc.contains("assets"))
            return;
        const json& a = doc["assets"];
        if (!a.is_object())
            fail("/assets", "an object of asset sections");
        for (auto& [section, entries] : a.items()) {
            const std::string sp = "/assets/" + escape_pointer_token(section);
            if (!entries.is_object())
                fail(sp, "an object of asset name to asset data");
            auto& out = assets[section];
            for (auto& [name, data] : entries.items()) {
                const std::string ap = sp + "/" + escape_pointer_token(name);
                // Clips and textures are built here; a clip without a "length" gets 0 seconds.
                // Other sections go to their registered loader.
                if (section == "clips") {
                    float length = 0;
                    if (data.is_object() && data.contains("length")) {
                        const json& l = data["length"];
                        // The type is tested before get<double>(), which throws json's own error,
                        // without our pointer, on a string. read_float then adds the finite and
                        // float range checks.
                        if (!l.is_number() || l.get<double>() < 0)
                            fail(ap + "/length", "a non-negative number of seconds");
                        length = read_float(l, ap + "/length");
                    } else if (!data.is_object()) {
                        fail(ap, "an object");
                    }
                    out[name] = std::make_shared<AudioClip>(name, length);
                } else if (section == "textures") {
                    if (!data.is_object())
                        fail(ap, "an object");
                    out[name] = std::make_shared<Texture>(name);
                } else {
                    // The loader is looked up for each entry, so a section without entries needs
                    // none.
                    auto it = asset_loaders().find(section);
                    if (it == asset_loaders().end())
                        fail(sp, "a known asset section (clips, textures or a registered kind)");
                    // The loader receives the entry as JSON text, plus the file label and pointer
                    // so that its own errors can name the place.
                    out[name] = it->second(name, data.dump(), label, ap);
                }
            }
        }
    }

    // Pairs of layer names whose colliders never meet in the simulation; "*" stands for every
    // layer. Queries still find them (path nodes are only ever looked up).
    void load_ignored_collisions() const {
        if (!doc.contains("ignored_collisions"))
            return;
        const json& pairs = doc["ignored_collisions"];
        if (!pairs.is_array())
            fail("/ignored_collisions", "an array of [layer, layer] pairs");
        std::vector<std::pair<int, int>> found;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const std::string p = "/ignored_collisions/" + std::to_string(i);
            const json& pair = pairs[i];
            if (!pair.is_array() || pair.size() != 2)
                fail(p, "a pair of layer names");
            int layer[2] = {};
            for (std::size_t k = 0; k < 2; ++k) {
                const json& n = pair[k];
                if (!n.is_string())
                    fail(p + "/" + std::to_string(k), "a layer name");
                const std::string& name = n.get_ref<const std::string&>();
                // -1 marks "*". An unknown layer also comes back negative, which is why the next
                // test looks at the name too.
                layer[k] = name == "*" ? -1 : scene.layer_from_name(name);
                if (name != "*" && layer[k] < 0)
                    fail(p + "/" + std::to_string(k),
                         "a layer of the layer table, not \"" + name + "\"");
            }
            // The pair is widened below: ["*", layer 5] is stored as (-1, 5) and clears x = 0..31
            // against y = 5, which is 32 calls.
            found.emplace_back(layer[0], layer[1]);
        }
        // Applied once every pair is known good: a bad file changes nothing.
        for (auto [a, b] : found)
            for (int x = a < 0 ? 0 : a; x <= (a < 0 ? 31 : a); ++x)
                for (int y = b < 0 ? 0 : b; y <= (b < 0 ? 31 : b); ++y)
                    scene.set_layers_collide(x, y, false);
    }

    // Queues the top-level entries of a section as roots. A missing section is allowed and adds
    // nothing.
    void queue_list(const char* key) {
        if (!doc.contains(key))
            return;
        const json& list = doc[key];
        const std::string p = std::string("/") + key;
        if (!list.is_array())
            fail(p, "an array of objects");
        const bool tmpl = std::string_view(key) == "templates";
        for (std::size_t i = 0; i < list.size(); ++i)
            queue.push_back({&list[i], nullptr, p + "/" + std::to_string(i), tmpl});
    }

    // The single gate for floats from the file: vectors, colours, float fields and clip lengths
    // all pass through it, so none of them can become NaN or infinite.
    float read_float(const json& j, const std::string& p) const {
        if (!j.is_number() || !std::isfinite(j.get<double>()))
            fail(p, "a finite number, not " + describe(j));
        // Checked as the float it becomes: 1e39 is a finite double but no finite float.
        const double d = j.get<double>();
        if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
            fail(p, "a number within the range of a float, not " + j.dump());
        return static_cast<float>(d);
    }

    Vec3 read_vec3(const json& j, const std::string& p) const {
        if (!j.is_array() || j.size() != 3)
            fail(p, "an array of three numbers");
        return {read_float(j[0], p + "/0"), read_float(j[1], p + "/1"), read_float(j[2], p + "/2")};
    }

    // Writes a JSON value into the storage at `value`, recursing through lists and records. The
    // casts are unchecked, so `value` must point to exactly the type that type.kind describes.
    // References given as text are only recorded here and are set by resolve_refs().
    void read_value(const FieldType& type, void* value, const json& j, const std::string& p) {
        switch (type.kind) {
        case FieldKind::boolean:
            if (!j.is_boolean())
                fail(p, "true or false, not " + describe(j));
            *static_cast<bool*>(value) = j.get<bool>();
            return;
        case FieldKind::int32: {
            if (!j.is_number_integer())
                fail(p, "a whole number, not " + describe(j));
            auto v = j.get<std::int64_t>();
            // v is already wrapped for huge unsigned numbers: 18446744073709551615 reads as -1 and
            // would pass the signed range test below, so the unsigned value is compared first.
            if (j.is_number_unsigned() && j.get<std::uint64_t>() > INT32_MAX)
                fail(p, "a whole number within 32 bits");
            if (v < INT32_MIN || v > INT32_MAX)
                fail(p, "a whole number within 32 bits");
            *static_cast<std::int32_t*>(value) = static_cast<std::int32_t>(v);
            return;
        }
        case FieldKind::float32:
            *static_cast<float*>(value) = read_float(j, p);
            return;
        case FieldKind::string:
            if (!j.is_string())
                fail(p, "a string, not " + describe(j));
            *static_cast<std::string*>(value) = j.get<std::string>();
            return;
        case FieldKind::vec3:
            *static_cast<Vec3*>(value) = read_vec3(j, p);
            return;
        // The file gives a rotation as three Euler angles, not as four quaternion components.
        case FieldKind::quat:
            *static_cast<Quat*>(value) = Quat::euler(read_vec3(j, p));
            return;
        // Three numbers give an opaque colour, with alpha 1; a fourth replaces that alpha.
        case FieldKind::color: {
            if (!j.is_array() || (j.size() != 3 && j.size() != 4))
                fail(p, "an array [r, g, b] or [r, g, b, a]");
            Color c{read_float(j[0], p + "/0"), read_float(j[1], p + "/1"),
                    read_float(j[2], p + "/2"), 1};
            if (j.size() == 4)
                c.a = read_float(j[3], p + "/3");
            *static_cast<Color*>(value) = c;
            return;
        }
        // Stores the position of the name in enum_names as an int32, so the third name stores 2.
        // The names must therefore follow the enumerators' values, counted from 0, and the enum
        // must be 32 bits wide.
        case FieldKind::enumeration: {
            if (!j.is_string())
                fail(p, "one of the names of " + type.display);
            const auto name = j.get<std::string>();
            for (std::size_t i = 0; i < type.enum_names.size(); ++i)
                if (type.enum_names[i] == name) {
                    *static_cast<std::int32_t*>(value) = static_cast<std::int32_t>(i);
                    return;
                }
            std::string all;
            for (const auto& n : type.enum_names)
                all += (all.empty() ? "" : ", ") + n;
            fail(p, "one of " + all + ", not \"" + name + "\"");
        }
        case FieldKind::object_ref:
        case FieldKind::transform_ref:
        case FieldKind::component_ref:
            if (j.is_null()) {
                static_cast<RefBase*>(value)->reset();
                return;
            }
            if (!j.is_string())
                fail(p, "a reference \"#id\" or \"/path/to/object\", or null");
            // The field's address and its type are kept until resolve_refs(), so neither may move
            // or go away before then.
            refs.push_back({static_cast<RefBase*>(value), &type, j.get<std::string>(), p});
            return;
        // Assets resolve at once, unlike object references, because stage 2 has already loaded the
        // whole table.
        case FieldKind::asset_ref: {
            if (j.is_null()) {
                type.set_asset(value, nullptr);
                return;
            }
            if (!j.is_string())
                fail(p, "the name of an asset in /assets/" + type.asset_kind);
            const auto name = j.get<std::string>();
            auto sec = assets.find(type.asset_kind);
            if (sec == assets.end() || !sec->second.contains(name))
                fail(p, "an asset defined in /assets/" + type.asset_kind + " (\"" + name +
                            "\" is not)");
            if (!type.set_asset(value, sec->second[name]))
                fail(p, "an asset of kind " + type.asset_kind);
            return;
        }
        case FieldKind::list: {
            if (!j.is_array())
                fail(p, "an array (" + type.display + ")");
            // The list gets its final size before any element is read. Elements may leave their
            // addresses in refs, and growing the list afterwards could move them and leave those
            // pointers dangling.
            type.list_resize(value, j.size());
            for (std::size_t i = 0; i < j.size(); ++i)
                read_value(*type.element, type.list_at(value, i), j[i],
                           p + "/" + std::to_string(i));
            return;
        }
        // Only the members named in the file are written; the others keep the values they had. An
        // unknown key is an error, so a typo can't pass unnoticed.
        case FieldKind::structure:
            if (!j.is_object())
                fail(p, "an object with the record's fields");
            for (auto& [key, v] : j.items()) {
                const FieldInfo* member = nullptr;
                for (const auto& m : type.members)
                    if (m.name == key)
                        member = &m;
                if (!member)
                    fail(p + "/" + escape_pointer_token(key),
                         "a field of the record (no field \"" + key + "\")");
                read_value(*member->type, member->access(value), v,
                           p + "/" + escape_pointer_token(key));
            }
            return;
        }
    }

    // Adds the component first and then overwrites the fields the file names, so fields left out
    // keep the values the component was created with.
    void build_component(GameObject& o, const json& j, const std::string& p) {
        // The order of the tests matters: j["type"] is reached only when j is an object that has
        // the key.
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            fail(p, "a component object with a \"type\"");
        const auto type_name = j["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::global().find(type_name);
        if (!type)
            fail(p + "/type", "a known component type (\"" + type_name + "\" is not)");
        Component& c = o.add_component(*type);
        for (auto& [key, v] : j.items()) {
            if (key == "type")
                continue;
            if (key == "enabled") {
                if (!v.is_boolean())
                    fail(p + "/enabled", "true or false");
                c.set_enabled(v.get<bool>());
            } else if (key == "fields") {
                if (!v.is_object())
                    fail(p + "/fields", "an object of field values");
                for (auto& [fname, fv] : v.items()) {
                    const FieldInfo* f = type->find_field(fname);
                    const std::string fp = p + "/fields/" + escape_pointer_token(fname);
                    if (!f)
                        fail(fp,
                             "a field of " + type_name + " (it has no field \"" + fname + "\")");
                    void* value = f->access(&c);
                    read_value(*f->type, value, fv, fp);
                    // The check runs as soon as the field is read, when a reference given as text
                    // is not yet set. Rules that depend on references belong in the type's
                    // validate(), which runs after resolve_refs().
                    if (f->check)
                        if (std::string problem = f->check(value); !problem.empty())
                            fail(fp, problem);
                }
            } else {
                fail(p + "/" + escape_pointer_token(key), "type, enabled or fields");
            }
        }
        components.emplace_back(&c, p);
    }

    // Builds one object with its components and queues its children. The children are built later,
    // so the depth of the hierarchy adds no recursion here.
    void build_object(const BuildItem& item) {
        const json& j = *item.j;
        const std::string& p = item.pointer;
        if (!j.is_object())
            fail(p, "an object description");
        if (!j.contains("name") || !j["name"].is_string())
            fail(p + "/name", "the object's name as a string");
        GameObject& o = scene.create_staged(j["name"].get<std::string>());
        // A new object is attached to its parent or entered in a root list before anything else
        // can fail, because discard() finds staged objects only through those lists.
        if (item.parent) {
            scene.attach_staged_child(o, *item.parent);
        } else if (item.is_template) {
            template_roots.push_back(&o);
        } else {
            roots.push_back(&o);
        }
        if (item.is_template)
            scene.mark_template(o);
        for (auto& [key, v] : j.items()) {
            const std::string kp = p + "/" + escape_pointer_token(key);
            // Name is already used, and components and children are handled after this loop, once
            // the object's own properties are set.
            if (key == "name" || key == "components" || key == "children") {
                continue;
            } else if (key == "id") {
                if (!v.is_string() || v.get<std::string>().empty())
                    fail(kp, "a non-empty string");
                auto id = v.get<std::string>();
                // emplace leaves the first entry in place when the id is taken and returns false,
                // which is how duplicates are found.
                if (!ids.emplace(id, &o).second)
                    fail(kp, "an id used once in the file (\"" + id + "\" is used twice)");
                o.set_id(id);
            } else if (key == "tag") {
                if (!v.is_string())
                    fail(kp, "a tag string");
                o.set_tag(v.get<std::string>());
            } else if (key == "layer") {
                // Stays -1 for a wrong type or an index out of range, so one error below covers
                // those cases and unknown names.
                int layer = -1;
                if (v.is_string())
                    layer = scene.layer_from_name(v.get<std::string>());
                else if (v.is_number_integer() && v.get<std::int64_t>() >= 0 &&
                         v.get<std::int64_t>() <= 31)
                    layer = static_cast<int>(v.get<std::int64_t>());
                if (layer < 0 || layer > 31)
                    fail(kp, "a defined layer name or an index 0..31");
                o.set_layer(layer);
            } else if (key == "active") {
                if (!v.is_boolean())
                    fail(kp, "true or false");
                o.set_active(v.get<bool>());
            } else if (key == "position") {
                o.transform().set_local_position(read_vec3(v, kp));
            } else if (key == "rotation") {
                o.transform().set_local_rotation(Quat::euler(read_vec3(v, kp)));
            } else if (key == "scale") {
                o.transform().set_local_scale(read_vec3(v, kp));
            } else {
                fail(kp, "one of name, id, tag, layer, active, position, rotation, scale, "
                         "components, children");
            }
        }
        if (j.contains("components")) {
            const json& list = j["components"];
            if (!list.is_array())
                fail(p + "/components", "an array of components");
            for (std::size_t i = 0; i < list.size(); ++i)
                build_component(o, list[i], p + "/components/" + std::to_string(i));
        }
        if (j.contains("children")) {
            const json& list = j["children"];
            if (!list.is_array())
                fail(p + "/children", "an array of objects");
            for (std::size_t i = 0; i < list.size(); ++i)
                queue.push_back(
                    {&list[i], &o, p + "/children/" + std::to_string(i), item.is_template});
        }
        // Counted only when the object is complete.
        ++built;
    }

    // Searches the scene's own roots, not the templates, so a template can be referenced by "#id"
    // but not by path. "/A/B/C" looks for a root named A and then for "B/C" beneath it.
    GameObject* find_by_path(std::string_view path) const {
        if (path.starts_with('/'))
            path.remove_prefix(1);
        auto slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        for (GameObject* r : roots) {
            if (r->name() != first)
                continue;
            if (slash == std::string_view::npos)
                return r;
            // If this root has no such descendant the loop goes on, so a later root of the same
            // name still gets its chance.
            if (Transform* t = r->transform().find(path.substr(slash + 1)))
                return &t->game_object();
        }
        return nullptr;
    }

    // Turns the recorded texts into references. It must run after the last object is built, since
    // either end may come first in the file.
    void resolve_refs() {
        for (const PendingRef& r : refs) {
            GameObject* target = nullptr;
            if (r.text.starts_with('#')) {
                auto it = ids.find(r.text.substr(1));
                target = it == ids.end() ? nullptr : it->second;
            } else if (r.text.starts_with('/')) {
                target = find_by_path(r.text);
            } else {
                fail(r.pointer, "a reference \"#id\" or \"/path/to/object\"");
            }
            if (!target)
                fail(r.pointer,
                     "a reference to an object of this file (\"" + r.text + "\" names none)");
            switch (r.type->kind) {
            case FieldKind::object_ref:
                *r.ref = RefBase(target);
                break;
            case FieldKind::transform_ref:
                *r.ref = RefBase(&target->transform());
                break;
            // component_ref is the only other kind that read_value records. The target object must
            // carry a component of the type named by the field; info is null when that type is not
            // registered.
            default: {
                const TypeInfo* info = TypeRegistry::global().find(r.type->target);
                Component* c = info ? target->get_component(*info) : nullptr;
                if (!c)
                    fail(r.pointer, "an object with a " +
                                        (info ? info->name : std::string("matching")) +
                                        " component (\"" + r.text + "\" has none)");
                *r.ref = RefBase(c);
            }
            }
        }
        refs.clear();
    }

    // Checks each component, templates' included, first for the services it needs and then with
    // its type's own validate().
    void validate() {
        // Makes the new assets visible through loading_assets() while validators run, as the scene
        // does not have them yet. The destructor clears the pointer even when fail() throws out of
        // the loop.
        struct Publish {
            explicit Publish(const AssetTable& t) { current_assets = &t; }
            ~Publish() { current_assets = nullptr; }
            Publish(const Publish&) = delete;
            Publish& operator=(const Publish&) = delete;
        } publish(assets);
        for (auto& [c, p] : components) {
            for (const ServiceNeed& need : c->type().needs)
                if (!scene.has_service(need.is))
                    fail(p, "a scene with the " + std::string(need.name) + " service installed (" +
                                c->type().name + " needs it)");
            if (std::string problem = c->type().validate(*c); !problem.empty())
                fail(p, problem);
        }
        components.clear();
    }

    // Gives all staged roots back to the scene. Clearing the lists makes a second call harmless:
    // after a failed step the destructor calls this again, with nothing left to discard.
    void discard() {
        std::vector<GameObject*> all = roots;
        all.insert(all.end(), template_roots.begin(), template_roots.end());
        scene.discard_staged(all);
        roots.clear();
        template_roots.clear();
    }
};

// Nothing is read or checked here; the first step() does that.
SceneLoadJob::SceneLoadJob(Scene& scene, std::filesystem::path file, std::string scene_name)
    : impl_(std::make_unique<Impl>(scene, std::move(file))), scene_name_(std::move(scene_name)) {}

// A job dropped halfway, or finished but never taken, removes its staged objects from the scene.
SceneLoadJob::~SceneLoadJob() {
    if (!impl_->handed_over)
        impl_->discard();
}

// Call this before the first step(), because read() takes the text in stage 0. With text set, the
// file path serves only as the label in errors.
void SceneLoadJob::set_text(std::string text) {
    impl_->text_input = std::move(text);
}

// Does one slice of the load and returns true while more remains. After an exception the job is
// dead: the stage is 99, and further calls return false without doing anything.
bool SceneLoadJob::step() {
    Impl& m = *impl_;
    try {
        switch (m.stage) {
        case 0:
            m.read();
            break;
        case 1:
            m.parse();
            break;
        case 2:
            m.load_layers_and_assets();
            m.queue_list("templates");
            m.queue_list("objects");
            break;
        case 3: {
            std::size_t n = 0;
            // Breadth-first from the queue's front keeps children after their parents.
            std::size_t head = 0;
            while (head < m.queue.size() && n < kObjectsPerStep) {
                // A copy, not a reference: build_object appends children to this same queue, and
                // the growth could move the item being read.
                Impl::BuildItem item = m.queue[head++];
                m.build_object(item);
                ++n;
            }
            // The finished items are removed in one go per step, so the rest is shifted once and
            // not once per object.
            m.queue.erase(m.queue.begin(), m.queue.begin() + static_cast<std::ptrdiff_t>(head));
            // Returning here leaves the stage at 3, so the next call continues with the remaining
            // items.
            if (!m.queue.empty())
                return true;
            break;
        }
        case 4:
            // References are set first, so validators see them in place.
            m.resolve_refs();
            m.validate();
            break;
        default:
            return false;
        }
    } catch (...) {
        // Discards before rethrowing, so the caller gets the error with no half-built objects left
        // in the scene.
        m.discard();
        m.stage = 99;
        throw;
    }
    ++m.stage;
    return m.stage < 5;
}

void SceneLoadJob::run_to_end() {
    while (step()) {
    }
}

// The weights per stage are fixed estimates; only the build stage moves within its range. With 500
// of 1000 objects built it gives 0.35 + 0.6 * 0.5 = 0.65. A file without objects counts as fully
// built, which avoids dividing by zero.
float SceneLoadJob::progress() const {
    const Impl& m = *impl_;
    switch (m.stage) {
    case 0:
        return 0;
    case 1:
        return 0.05f;
    case 2:
        return 0.3f;
    case 3:
        return 0.35f + 0.6f * (m.total_objects ? static_cast<float>(m.built) /
                                                     static_cast<float>(m.total_objects)
                                               : 1.0f);
    case 4:
        return 0.95f;
    default:
        return 1.0f;
    }
}

// Stays false after a failure (stage 99), although step() returns false and progress() returns 1
// in that case too.
bool SceneLoadJob::finished() const {
    return impl_->stage == 5;
}

// Moves the table out of the job, so take it once, after the last step; building and validation
// read it.
AssetTable SceneLoadJob::take_assets() {
    return std::move(impl_->assets);
}

// Null except while validate() is running.
const AssetTable* loading_assets() {
    return current_assets;
}

// Null when either the section or the name is missing. The returned pointer shares ownership, so
// the asset stays alive even if the table is replaced.
std::shared_ptr<const Asset> lookup_asset(const AssetTable& table, std::string_view kind,
                                          std::string_view name) {
    auto section = table.find(kind);
    if (section == table.end())
        return nullptr;
    auto it = section->second.find(name);
    return it == section->second.end() ? nullptr : it->second;
}

// Templates come first, then the scene's roots. The caller now owns the duty to activate or
// discard them, as the destructor no longer will.
std::vector<GameObject*> SceneLoadJob::take_roots() {
    impl_->handed_over = true;
    std::vector<GameObject*> all = impl_->template_roots;
    all.insert(all.end(), impl_->roots.begin(), impl_->roots.end());
    return all;
}

// Loads and swaps in a scene in one call. If the text is bad, run_to_end() throws before anything
// is unloaded, so the objects already in the scene stay.
void load_scene_text(Scene& scene, std::string_view text, const std::string& file_label,
                     const std::string& scene_name) {
    SceneLoadJob job(scene, file_label, scene_name);
    job.set_text(std::string(text));
    job.run_to_end();
    auto roots = job.take_roots();
    scene.unload_non_persistent();
    // Set after the old objects are unloaded and before activation, so code that runs as the new
    // objects activate finds the new assets.
    scene.set_assets(job.take_assets());
    scene.activate_staged(std::move(roots), scene_name);
}

} // namespace hc
