// Scene data -> AnimatorController. Every refusal names the file, the JSON pointer of the
// offending value and what was expected there.

#include "platform/animation/animator_controller.hpp"
#include "platform/core/scene_loader.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>

namespace hc {

using json = nlohmann::json;

namespace {

// Undoes JSON pointer escaping in one left-to-right pass, so a decoded character is not decoded
// again: "a~1b" becomes "a/b", and "~01" becomes "~1" rather than "/". A '~' not followed by 0 or
// 1 is kept as it is.
std::string unescape_token(std::string_view token) {
    std::string out;
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (token[i] == '~' && i + 1 < token.size() &&
            (token[i + 1] == '0' || token[i + 1] == '1')) {
            out += token[i + 1] == '0' ? '~' : '/';
            ++i;
        } else {
            out += token[i];
        }
    }
    return out;
}

// Appended piecewise: the one-expression form trips a false -Wrestrict in GCC 12 at -O2.
std::string in_quotes(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out.append(s);
    out += '"';
    return out;
}

std::string_view type_name(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::boolean:
        return "bool";
    case AnimatorParameterType::integer:
        return "int";
    case AnimatorParameterType::floating:
        return "float";
    case AnimatorParameterType::trigger:
        return "trigger";
    }
    return "?";
}

} // namespace

// Builds one controller from one text. run() creates the object in c_ and fills it in dependency
// order: parameters, then layers, then bones, because states and conditions refer to parameters by
// index. The first problem throws out of whichever helper finds it, so a half-filled controller is
// dropped during unwinding and never reaches the caller.
class AnimatorControllerParser {
public:
    AnimatorControllerParser(std::string_view file, std::string_view prefix)
        : file_(file), prefix_(prefix) {}

    std::shared_ptr<AnimatorController> run(std::string_view text);

private:
    // Never returns, so the checks below need no else branch and may use the value right after the
    // test. An empty pointer is shown as "/" to keep the middle part of the message from being
    // blank.
    [[noreturn]] void fail(const std::string& ptr, const std::string& what) const {
        throw AnimatorControllerError(file_, ptr.empty() ? "/" : ptr, what);
    }

    // Keys can come straight from scene data, so they are escaped: a '/' inside one would
    // otherwise read as a further level of the pointer. List indexes, in the overload below, are
    // plain digits and need none.
    static std::string at(const std::string& ptr, std::string_view key) {
        return ptr + "/" + escape_pointer_token(key);
    }
    static std::string at(const std::string& ptr, std::size_t index) {
        return ptr + "/" + std::to_string(index);
    }

    void expect_object(const json& j, const std::string& ptr,
                       std::initializer_list<std::string_view> allowed) const;
    const json& array_member(const json& obj, const std::string& ptr, std::string_view key,
                             bool required) const;
    std::string string_value(const json& j, const std::string& ptr) const;
    double number(const json& j, const std::string& ptr, double lo, double hi,
                  const char* range) const;
    float number_member(const json& obj, const std::string& ptr, std::string_view key,
                        float fallback, double lo, double hi, const char* range) const;
    std::int32_t int_value(const json& j, const std::string& ptr) const;
    bool bool_member(const json& obj, const std::string& ptr, std::string_view key,
                     bool fallback) const;
    std::uint16_t float_parameter(const json& j, const std::string& ptr) const;

    void parse_parameters(const json& root);
    void parse_layer(const json& j, const std::string& ptr, bool inline_layer, AnimatorLayer& out);
    void parse_state(const json& j, const std::string& ptr, AnimatorState& out);
    void parse_motion(const json& j, const std::string& ptr, AnimatorMotion& out);
    void parse_event(const json& j, const std::string& ptr, AnimationEvent& out);
    void parse_transition(const json& j, const std::string& ptr, const AnimatorLayer& layer,
                          const AnimatorState* source, AnimatorTransition& out);
    void parse_condition(const json& j, const std::string& ptr, AnimatorCondition& out);
    void parse_bones(const json& j, const std::string& ptr);
    std::int32_t state_named(const json& j, const std::string& ptr,
                             const AnimatorLayer& layer) const;

    std::string file_;
    std::string prefix_;
    // Null until run() creates it. Helpers that look up parameters or set the has_events_ and
    // has_behaviours_ flags go through it, so they may be called only from within run().
    std::shared_ptr<AnimatorController> c_;
};

// Refuses the first member outside `allowed`, so a misspelt optional member stops the load instead
// of silently leaving its default in place. A new scene-data member must be added to the list at
// the matching call, or every file that uses it is refused.
void AnimatorControllerParser::expect_object(
    const json& j, const std::string& ptr, std::initializer_list<std::string_view> allowed) const {
    if (!j.is_object())
        fail(ptr, "expected an object");
    for (const auto& [key, value] : j.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) != allowed.end())
            continue;
        std::string list;
        for (std::string_view a : allowed)
            list += (list.empty() ? "" : ", ") + std::string(a);
        fail(at(ptr, key), "unknown member (expected one of: " + list + ")");
    }
}

const json& AnimatorControllerParser::array_member(const json& obj, const std::string& ptr,
                                                   std::string_view key, bool required) const {
    static const json empty = json::array();
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required)
            fail(at(ptr, key), "expected a list (it is required)");
        return empty;
    }
    if (!it->is_array())
        fail(at(ptr, key), "expected a list");
    return *it;
}

std::string AnimatorControllerParser::string_value(const json& j, const std::string& ptr) const {
    // The type test has to come first, since get_ref throws a library exception on a value that is
    // not a string, and that would bypass fail() and lose the pointer.
    if (!j.is_string() || j.get_ref<const std::string&>().empty())
        fail(ptr, "expected a non-empty string");
    return j.get<std::string>();
}

// Both bounds are inclusive. `range` is only the wording for the message and is not compared with
// `lo` and `hi`, so the two have to be changed together. The limit of 3.0e38 used by callers lies
// below the largest float, about 3.4e38, which keeps the later narrowing from double finite.
double AnimatorControllerParser::number(const json& j, const std::string& ptr, double lo, double hi,
                                        const char* range) const {
    if (!j.is_number())
        fail(ptr, std::string("expected a number ") + range);
    double v = j.get<double>();
    if (!std::isfinite(v) || v < lo || v > hi)
        fail(ptr, std::string("expected a finite number ") + range);
    return v;
}

float AnimatorControllerParser::number_member(const json& obj, const std::string& ptr,
                                              std::string_view key, float fallback, double lo,
                                              double hi, const char* range) const {
    auto it = obj.find(key);
    // The fallback is returned without a range check, so callers must pass one that is valid for
    // the member.
    if (it == obj.end())
        return fallback;
    return static_cast<float>(number(*it, at(ptr, key), lo, hi, range));
}

// Takes integers only: 2.0 is refused because the JSON library stores it as floating point.
// Non-negative integers are stored as unsigned 64-bit and are compared in that type before the
// cast, so a huge value cannot wrap to a negative one and pass. For example 3000000000 fails the
// unsigned test, while -5 takes the signed path below.
std::int32_t AnimatorControllerParser::int_value(const json& j, const std::string& ptr) const {
    if (!j.is_number_integer())
        fail(ptr, "expected a whole number");
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            fail(ptr, "expected a 32-bit whole number");
        return static_cast<std::int32_t>(u);
    }
    auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        fail(ptr, "expected a 32-bit whole number");
    return static_cast<std::int32_t>(v);
}

bool AnimatorControllerParser::bool_member(const json& obj, const std::string& ptr,
                                           std::string_view key, bool fallback) const {
    auto it = obj.find(key);
    if (it == obj.end())
        return fallback;
    if (!it->is_boolean())
        fail(at(ptr, key), "expected true or false");
    return it->get<bool>();
}

// Resolves a name to an index for the places where a float multiplies something. It needs the
// finished parameter table, including its sorted id list. The narrowing to 16 bits loses nothing
// because parse_parameters admits at most 0xFFFF entries, so the largest index is 65534.
std::uint16_t AnimatorControllerParser::float_parameter(const json& j,
                                                        const std::string& ptr) const {
    std::string name = string_value(j, ptr);
    std::int32_t index = c_->find_parameter(name);
    if (index < 0)
        fail(ptr, "parameter " + in_quotes(name) + " is not defined");
    const AnimatorParameter& p = c_->parameters_[static_cast<std::size_t>(index)];
    if (p.type != AnimatorParameterType::floating)
        fail(ptr, "parameter " + in_quotes(name) + " is a " + std::string(type_name(p.type)) +
                      "; expected a float parameter");
    return static_cast<std::uint16_t>(index);
}

std::shared_ptr<AnimatorController> AnimatorControllerParser::run(std::string_view text) {
    json root;
    // Library exceptions are turned into AnimatorControllerError here, so callers have one error
    // type to handle for bad text. A number too large for a double, such as 1e400, arrives as
    // out_of_range and not as parse_error, hence the second handler.
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        fail(prefix_, "expected valid JSON (error at byte " + std::to_string(e.byte) + ")");
    } catch (const json::out_of_range&) {
        fail(prefix_, "expected valid JSON numbers (one is too large)");
    }
    std::string name;
    // The asset's name is the last pointer token in decoded form: a prefix of
    // "/assets/controllers/a~1b" gives "a/b". A prefix without a slash leaves the name empty.
    if (auto slash = prefix_.rfind('/'); slash != std::string::npos)
        name = unescape_token(std::string_view(prefix_).substr(slash + 1));
    // make_shared needs a public constructor; the Private tag keeps it out of general reach,
    // because only the class and its friends can name that type.
    c_ = std::make_shared<AnimatorController>(AnimatorController::Private{}, name);
    c_->file_ = file_;
    c_->pointer_ = prefix_;

    expect_object(
        root, prefix_,
        {"parameters", "layers", "default_state", "states", "any_state_transitions", "bones"});
    parse_parameters(root);

    const bool has_layers = root.contains("layers");
    // The comparison is true when both members are present and when neither is, so one test
    // refuses both cases. With exactly one present the two sides differ.
    if (has_layers == root.contains("states"))
        fail(prefix_, "expected either \"states\" (one layer) or \"layers\", not both or neither");
    if (has_layers) {
        for (std::string_view k : {"default_state", "any_state_transitions"})
            if (root.contains(k))
                fail(at(prefix_, k), "expected this inside a layer when \"layers\" is given");
        const json& layers = array_member(root, prefix_, "layers", true);
        if (layers.empty())
            fail(at(prefix_, "layers"), "expected at least one layer");
        if (layers.size() > 64)
            fail(at(prefix_, "layers"), "expected at most 64 layers");
        // Sized before parsing so each layer is filled in place through a reference that no later
        // growth can invalidate.
        c_->layers_.resize(layers.size());
        for (std::size_t i = 0; i < layers.size(); ++i)
            parse_layer(layers[i], at(at(prefix_, "layers"), i), false, c_->layers_[i]);
        // Layers have no id table, so only their names need to differ. Comparing each with the
        // earlier ones puts the error on the second use of a name, and the cap of 64 layers keeps
        // the pairwise scan short.
        for (std::size_t i = 0; i < layers.size(); ++i)
            for (std::size_t k = 0; k < i; ++k)
                if (c_->layers_[k].name == c_->layers_[i].name)
                    fail(at(at(at(prefix_, "layers"), i), "name"),
                         "layer " + in_quotes(c_->layers_[i].name) + " is defined twice");
    } else {
        c_->layers_.resize(1);
        // The root object doubles as the layer here and has already passed expect_object with its
        // wider member list, which is why parse_layer skips that check for an inline layer.
        parse_layer(root, prefix_, true, c_->layers_[0]);
    }
    if (auto it = root.find("bones"); it != root.end())
        parse_bones(*it, at(prefix_, "bones"));
    return c_;
}

void AnimatorControllerParser::parse_parameters(const json& root) {
    const std::string list_ptr = at(prefix_, "parameters");
    const json& list = array_member(root, prefix_, "parameters", false);
    // Conditions and scale lists store parameter indexes in 16 bits, so this limit is what makes
    // their casts lossless. Raising it means widening those fields as well.
    if (list.size() > 0xFFFF)
        fail(list_ptr, "expected fewer parameters");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string ptr = at(list_ptr, i);
        const json& j = list[i];
        expect_object(j, ptr, {"name", "type", "default"});
        AnimatorParameter p;
        if (!j.contains("name"))
            fail(at(ptr, "name"), "expected a non-empty string (it is required)");
        p.name = string_value(j["name"], at(ptr, "name"));
        p.hash = animator_hash(p.name);
        if (!j.contains("type"))
            fail(at(ptr, "type"), "expected one of bool, int, float, trigger (it is required)");
        const json& type = j["type"];
        // A type that is not a string becomes an empty string, matches none of the words and ends
        // in the same refusal as an unknown word.
        std::string t = type.is_string() ? type.get<std::string>() : std::string();
        if (t == "bool")
            p.type = AnimatorParameterType::boolean;
        else if (t == "int")
            p.type = AnimatorParameterType::integer;
        else if (t == "float")
            p.type = AnimatorParameterType::floating;
        else if (t == "trigger")
            p.type = AnimatorParameterType::trigger;
        else
            fail(at(ptr, "type"), "expected one of bool, int, float, trigger");
        // The type is known by now and decides how the default is read, and only the field for
        // that type is written. Without a default the parameter starts at false or 0.
        if (auto d = j.find("default"); d != j.end()) {
            const std::string dptr = at(ptr, "default");
            switch (p.type) {
            case AnimatorParameterType::boolean:
                if (!d->is_boolean())
                    fail(dptr, "expected true or false");
                p.default_bool = d->get<bool>();
                break;
            case AnimatorParameterType::integer:
                p.default_int = int_value(*d, dptr);
                break;
            case AnimatorParameterType::floating:
                p.default_float =
                    static_cast<float>(number(*d, dptr, -3.0e38, 3.0e38, "(a float value)"));
                break;
            case AnimatorParameterType::trigger:
                // This case needs no break, as fail() does not return.
                fail(dptr, "expected no default: a trigger starts reset");
            }
        }
        // Names are compared before ids because equal names also have equal ids; the other order
        // would report a plain duplicate as an id clash. Two different names with one id must be
        // refused too, since a lookup by id could not tell them apart.
        for (const AnimatorParameter& other : c_->parameters_) {
            if (other.name == p.name)
                fail(at(ptr, "name"), "parameter " + in_quotes(p.name) + " is defined twice");
            if (other.hash == p.hash)
                fail(at(ptr, "name"), "parameter " + in_quotes(p.name) + " has the same id as " +
                                          in_quotes(other.name) + "; rename one of them");
        }
        c_->parameters_.push_back(std::move(p));
    }
    // The id table is built after the loop, so find_parameter finds nothing until this function is
    // done. Ids are unique by now, so sorting the pairs orders them by id alone.
    for (std::size_t i = 0; i < c_->parameters_.size(); ++i)
        c_->parameter_by_hash_.emplace_back(c_->parameters_[i].hash, static_cast<std::int32_t>(i));
    std::sort(c_->parameter_by_hash_.begin(), c_->parameter_by_hash_.end());
}

// Works only once the layer's id table is filled and sorted, which parse_layer does before it
// reads transitions or the default state.
std::int32_t AnimatorControllerParser::state_named(const json& j, const std::string& ptr,
                                                   const AnimatorLayer& layer) const {
    std::string name = string_value(j, ptr);
    std::int32_t index = layer.find_state(name);
    if (index < 0)
        fail(ptr, "state " + in_quotes(name) + " is not defined");
    return index;
}

// Fills a layer in three passes over its states: names and ids, then each state's own data, then
// transitions. A transition needs the full name table to find its target and the source state's
// loop flag to check its exit time, so it cannot be read along with its state.
void AnimatorControllerParser::parse_layer(const json& j, const std::string& ptr, bool inline_layer,
                                           AnimatorLayer& out) {
    if (inline_layer) {
        out.name = "Base Layer";
    } else {
        expect_object(j, ptr,
                      {"name", "weight", "default_state", "states", "any_state_transitions"});
        if (!j.contains("name"))
            fail(at(ptr, "name"), "expected a non-empty string (it is required)");
        out.name = string_value(j["name"], at(ptr, "name"));
        out.weight = number_member(j, ptr, "weight", 1.0f, 0.0, 1.0, "from 0 to 1");
    }
    out.pointer = ptr;
    const std::string states_ptr = at(ptr, "states");
    const json& states = array_member(j, ptr, "states", true);
    if (states.empty())
        fail(states_ptr, "expected at least one state");
    if (states.size() > 0x7FFF)
        fail(states_ptr, "expected fewer states");

    // Names first: transitions may point at any state of the layer.
    out.states.resize(states.size());
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string sptr = at(states_ptr, i);
        // The later array_member calls treat a value that is not an object as having no members,
        // so the kind of each entry is settled here, before anything is read from it.
        if (!states[i].is_object())
            fail(sptr, "expected an object");
        if (!states[i].contains("name"))
            fail(at(sptr, "name"), "expected a non-empty string (it is required)");
        AnimatorState& s = out.states[i];
        s.name = string_value(states[i]["name"], at(sptr, "name"));
        s.hash = animator_hash(s.name);
        // The same two rules as for parameters, but within this layer: different layers may use
        // the same state name, because each has its own id table.
        for (std::size_t k = 0; k < i; ++k) {
            if (out.states[k].name == s.name)
                fail(at(sptr, "name"), "state " + in_quotes(s.name) + " is defined twice");
            if (out.states[k].hash == s.hash)
                fail(at(sptr, "name"), "state " + in_quotes(s.name) + " has the same id as " +
                                           in_quotes(out.states[k].name) + "; rename one of them");
        }
        out.by_hash_.emplace_back(s.hash, static_cast<std::int32_t>(i));
    }
    std::sort(out.by_hash_.begin(), out.by_hash_.end());

    for (std::size_t i = 0; i < states.size(); ++i)
        parse_state(states[i], at(states_ptr, i), out.states[i]);
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string tptr = at(at(states_ptr, i), "transitions");
        const json& list = array_member(states[i], at(states_ptr, i), "transitions", false);
        auto& transitions = out.states[i].transitions;
        transitions.resize(list.size());
        // The source state is passed by address so that its already parsed loop flag and name are
        // at hand for the exit-time check.
        for (std::size_t t = 0; t < list.size(); ++t)
            parse_transition(list[t], at(tptr, t), out, &out.states[i], transitions[t]);
    }
    const json& any = array_member(j, ptr, "any_state_transitions", false);
    out.any_state_transitions.resize(any.size());
    // A null source marks an any-state transition: it allows one more member and has no single
    // state whose loop flag could limit the exit time.
    for (std::size_t t = 0; t < any.size(); ++t)
        parse_transition(any[t], at(at(ptr, "any_state_transitions"), t), out, nullptr,
                         out.any_state_transitions[t]);

    // Without "default_state" the layer starts in the first state listed. The name is resolved
    // last, so it may refer to a state anywhere in the list.
    out.default_state = 0;
    if (auto d = j.find("default_state"); d != j.end())
        out.default_state = state_named(*d, at(ptr, "default_state"), out);
}

// Reads everything but the name, which parse_layer has set, and the transitions, which it reads
// afterwards. Both still have to be in the allowed list, as they are legal members of the same
// object.
void AnimatorControllerParser::parse_state(const json& j, const std::string& ptr,
                                           AnimatorState& out) {
    expect_object(j, ptr,
                  {"name", "length", "loop", "speed", "speed_parameter", "motion", "events",
                   "behaviours", "transitions"});
    if (!j.contains("length"))
        fail(at(ptr, "length"), "expected a finite number of seconds >= 0 (it is required)");
    out.length =
        static_cast<float>(number(j["length"], at(ptr, "length"), 0.0, 3.0e38, "of seconds >= 0"));
    out.loop = bool_member(j, ptr, "loop", false);
    // The test uses the length after narrowing to float. A looping state with a length of 1e-60
    // passes the range check as a double, becomes 0 as a float and is refused here, while a state
    // that does not loop may have length 0.
    if (out.loop && out.length <= 0)
        fail(at(ptr, "length"), "expected a length above 0 for a looping state");
    out.speed = number_member(j, ptr, "speed", 1.0f, 0.0, 3.0e38, ">= 0");
    if (auto it = j.find("speed_parameter"); it != j.end())
        out.speed_parameter = float_parameter(*it, at(ptr, "speed_parameter"));
    if (auto it = j.find("motion"); it != j.end())
        parse_motion(*it, at(ptr, "motion"), out.motion);

    const json& events = array_member(j, ptr, "events", false);
    out.events.resize(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        parse_event(events[i], at(at(ptr, "events"), i), out.events[i]);
        // Recorded before the sort, which loses the list position that error pointers need. With
        // events written at times 0.8 and 0.25, the one at 0.25 is stored first but keeps
        // source_index 1, so a bind error for it points at "/events/1".
        out.events[i].source_index = static_cast<std::uint32_t>(i);
    }
    // A stable sort is needed because events may share a time, and those must stay in the order
    // they were written.
    std::stable_sort(
        out.events.begin(), out.events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    // Accumulated across states and layers: once one state has events the flag stays set, whatever
    // the later ones hold.
    c_->has_events_ = c_->has_events_ || !out.events.empty();

    const json& behaviours = array_member(j, ptr, "behaviours", false);
    // Type names are only required to be non-empty here. Whether such a behaviour exists is left
    // to bind_errors, where the caller supplies the lookup.
    for (std::size_t i = 0; i < behaviours.size(); ++i)
        out.behaviours.push_back(string_value(behaviours[i], at(at(ptr, "behaviours"), i)));
    c_->has_behaviours_ = c_->has_behaviours_ || !out.behaviours.empty();
}

// Each member is optional and leaves its default when absent, so an empty object gives a state
// without root motion. Scale names must be float parameters, which is checked while they are
// turned into indexes.
void AnimatorControllerParser::parse_motion(const json& j, const std::string& ptr,
                                            AnimatorMotion& out) {
    expect_object(j, ptr, {"velocity", "velocity_scale", "angular_velocity", "angular_scale"});
    if (auto it = j.find("velocity"); it != j.end()) {
        const std::string vptr = at(ptr, "velocity");
        if (!it->is_array() || it->size() != 3)
            fail(vptr, "expected a vector [x, y, z] in metres per second");
        float v[3];
        // Components are checked one by one so that the pointer names the bad one, for example
        // "/velocity/1" for y.
        for (std::size_t i = 0; i < 3; ++i)
            v[i] = static_cast<float>(
                number((*it)[i], at(vptr, i), -1.0e6, 1.0e6, "(metres per second)"));
        out.velocity = Vec3{v[0], v[1], v[2]};
    }
    out.angular_velocity =
        number_member(j, ptr, "angular_velocity", 0.0f, -1.0e6, 1.0e6, "(degrees per second)");
    // Both scale lists follow the same rules, so one loop fills them through a pair of member name
    // and destination. Order and repeats are kept: a parameter named twice is stored twice.
    for (auto [key, dest] : {std::pair{"velocity_scale", &out.velocity_scale},
                             std::pair{"angular_scale", &out.angular_scale}}) {
        const json& list = array_member(j, ptr, key, false);
        for (std::size_t i = 0; i < list.size(); ++i)
            dest->push_back(float_parameter(list[i], at(at(ptr, key), i)));
    }
}

void AnimatorControllerParser::parse_event(const json& j, const std::string& ptr,
                                           AnimationEvent& out) {
    expect_object(j, ptr, {"time", "message", "int", "float", "string", "asset"});
    if (!j.contains("time"))
        fail(at(ptr, "time"), "expected a normalised time from 0 to 1 (it is required)");
    out.time = static_cast<float>(number(j["time"], at(ptr, "time"), 0.0, 1.0, "from 0 to 1"));
    if (!j.contains("message"))
        fail(at(ptr, "message"), "expected a message name (it is required)");
    out.message = string_value(j["message"], at(ptr, "message"));
    // Counts the argument members present. Each block overwrites `arg`, so with two of them the
    // later would win; the check at the end refuses the event before that result can be used.
    int args = 0;
    if (auto it = j.find("int"); it != j.end()) {
        out.arg = AnimationEventArg::int32, out.int_value = int_value(*it, at(ptr, "int"));
        ++args;
    }
    if (auto it = j.find("float"); it != j.end()) {
        out.arg = AnimationEventArg::float32;
        out.float_value =
            static_cast<float>(number(*it, at(ptr, "float"), -3.0e38, 3.0e38, "(a float value)"));
        ++args;
    }
    if (auto it = j.find("string"); it != j.end()) {
        // Checked directly instead of through string_value, because an empty string is a legal
        // argument here though not as a name.
        if (!it->is_string())
            fail(at(ptr, "string"), "expected a string");
        out.arg = AnimationEventArg::string, out.string_value = it->get<std::string>();
        ++args;
    }
    if (auto it = j.find("asset"); it != j.end()) {
        const std::string aptr = at(ptr, "asset");
        expect_object(*it, aptr, {"kind", "name"});
        if (!it->contains("kind") || !it->contains("name"))
            fail(aptr, "expected {\"kind\": asset section, \"name\": asset name}");
        out.arg = AnimationEventArg::asset;
        out.asset_kind = string_value((*it)["kind"], at(aptr, "kind"));
        // The asset's name shares the field used by string arguments, so readers must look at
        // `arg` before they interpret it. The asset itself is not looked up at this point.
        out.string_value = string_value((*it)["name"], at(aptr, "name"));
        ++args;
    }
    if (args > 1)
        fail(ptr, "expected at most one argument (int, float, string or asset)");
}

void AnimatorControllerParser::parse_transition(const json& j, const std::string& ptr,
                                                const AnimatorLayer& layer,
                                                const AnimatorState* source,
                                                AnimatorTransition& out) {
    // Members depend on the kind of transition: "can_transition_to_self" is refused on a state's
    // own transitions, so the read further down yields false for them.
    if (source)
        expect_object(j, ptr, {"to", "conditions", "exit_time", "duration", "offset"});
    else
        expect_object(
            j, ptr,
            {"to", "conditions", "exit_time", "duration", "offset", "can_transition_to_self"});
    if (!j.contains("to"))
        fail(at(ptr, "to"), "expected a state name (it is required)");
    out.to = state_named(j["to"], at(ptr, "to"), layer);
    out.duration = number_member(j, ptr, "duration", 0.0f, 0.0, 3.0e38, "of seconds >= 0");
    out.offset = number_member(j, ptr, "offset", 0.0f, 0.0, 1.0, "from 0 to 1");
    out.can_transition_to_self = bool_member(j, ptr, "can_transition_to_self", false);
    if (auto it = j.find("exit_time"); it != j.end()) {
        out.has_exit_time = true;
        out.exit_time = static_cast<float>(
            number(*it, at(ptr, "exit_time"), 0.0, 3.0e38, "(normalised time >= 0)"));
        // A looping source may have an exit time above 1, such as 1.5, but one that does not loop
        // is limited to 1. Any-state transitions skip the limit because their source is not known
        // while parsing.
        if (source && !source->loop && out.exit_time > 1)
            fail(at(ptr, "exit_time"),
                 "expected at most 1: state " + in_quotes(source->name) + " does not loop");
    }
    const json& conditions = array_member(j, ptr, "conditions", false);
    out.conditions.resize(conditions.size());
    for (std::size_t i = 0; i < conditions.size(); ++i)
        parse_condition(conditions[i], at(at(ptr, "conditions"), i), out.conditions[i]);
    // All conditions must hold, and an empty list holds trivially, so without an exit time nothing
    // would hold the transition back.
    if (out.conditions.empty() && !out.has_exit_time)
        fail(ptr, "expected at least one condition or an exit time");
}

// The parameter's type decides which modes are legal and whether a value is needed. For example
// {"parameter": "OnGround", "mode": "false"} on a bool becomes if_false and must have no value,
// while the same mode on a float is refused.
void AnimatorControllerParser::parse_condition(const json& j, const std::string& ptr,
                                               AnimatorCondition& out) {
    expect_object(j, ptr, {"parameter", "mode", "value"});
    if (!j.contains("parameter"))
        fail(at(ptr, "parameter"), "expected a parameter name (it is required)");
    std::string name = string_value(j["parameter"], at(ptr, "parameter"));
    std::int32_t index = c_->find_parameter(name);
    if (index < 0)
        fail(at(ptr, "parameter"), "parameter " + in_quotes(name) + " is not defined");
    out.parameter = static_cast<std::uint16_t>(index);
    const AnimatorParameter& p = c_->parameters_[static_cast<std::size_t>(index)];

    const std::string mptr = at(ptr, "mode");
    // Stays empty when "mode" is absent. Only triggers accept that, having a single possible mode;
    // the other types reach their own refusal, which lists the words they expect.
    std::string mode;
    if (auto it = j.find("mode"); it != j.end() && it->is_string())
        mode = it->get<std::string>();
    else if (it != j.end())
        fail(mptr, "expected a string");
    const bool has_value = j.contains("value");
    switch (p.type) {
    case AnimatorParameterType::boolean:
        if (mode == "true")
            out.mode = AnimatorConditionMode::if_true;
        else if (mode == "false")
            out.mode = AnimatorConditionMode::if_false;
        else
            fail(mptr, "expected \"true\" or \"false\" for bool parameter " + in_quotes(name));
        if (has_value)
            fail(at(ptr, "value"), "expected no value for a bool condition");
        return;
    case AnimatorParameterType::trigger:
        if (!mode.empty() && mode != "set")
            fail(mptr, "expected \"set\" for trigger parameter " + in_quotes(name));
        if (has_value)
            fail(at(ptr, "value"), "expected no value for a trigger condition");
        out.mode = AnimatorConditionMode::trigger_set;
        return;
    case AnimatorParameterType::integer:
    case AnimatorParameterType::floating:
        // Numeric types leave the switch and share the mode words below; bool and trigger
        // conditions are complete and have returned by now.
        break;
    }
    if (mode == "greater")
        out.mode = AnimatorConditionMode::greater;
    else if (mode == "less")
        out.mode = AnimatorConditionMode::less;
    else if (mode == "equals")
        out.mode = AnimatorConditionMode::equals;
    else if (mode == "not_equals")
        out.mode = AnimatorConditionMode::not_equals;
    else
        fail(mptr, "expected one of greater, less, equals, not_equals for " +
                       std::string(type_name(p.type)) + " parameter " + in_quotes(name));
    if (!has_value)
        fail(at(ptr, "value"), "expected a number to compare with (it is required)");
    // Int thresholds are kept apart from float ones so that they stay exact: as a float, 16777217
    // would turn into 16777216. It also means that 2.5 is refused for an int parameter. The field
    // of the other type keeps its default of 0.
    if (p.type == AnimatorParameterType::integer)
        out.int_threshold = int_value(j["value"], at(ptr, "value"));
    else
        out.threshold = static_cast<float>(
            number(j["value"], at(ptr, "value"), -3.0e38, 3.0e38, "(a float value)"));
}

// Roles not mentioned keep an empty path, which is how bone_path and bind_errors recognise an
// unmapped bone. That is why string_value, which refuses empty text, reads the paths. Whether a
// path leads to a child is not checked here.
void AnimatorControllerParser::parse_bones(const json& j, const std::string& ptr) {
    if (!j.is_object())
        fail(ptr, "expected an object of bone role -> child path");
    for (const auto& [key, value] : j.items()) {
        auto role = human_bone_from_name(key);
        if (!role) {
            std::string list;
            for (std::string_view n : enum_names(HumanBone{}))
                list += (list.empty() ? "" : ", ") + std::string(n);
            fail(at(ptr, key), "unknown bone role (expected one of: " + list + ")");
        }
        c_->bones_[static_cast<std::size_t>(*role)] = string_value(value, at(ptr, key));
    }
}

std::shared_ptr<const AnimatorController>
AnimatorController::parse(std::string_view json_text, std::string_view file,
                          std::string_view pointer_prefix) {
    // The parser lives for this call only, and its non-const handle goes with it. The caller is
    // left with a pointer to const, which is what makes it sound to share one controller between
    // animators.
    AnimatorControllerParser parser(file, pointer_prefix);
    return parser.run(json_text);
}

} // namespace hc
