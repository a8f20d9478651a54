/*
 * Stores one description per component type and finds it by name or by C++ type. Registration
 * first asks existing, which returns the earlier entry or throws on a conflict, and only then
 * calls insert, which fills the owning list and both lookup maps together. The remaining functions
 * look up members by name, run validators and produce the text used in error messages.
 */
#include "platform/core/type_registry.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace hc {

namespace {
// Nine significant digits are enough to tell any two float values apart.
std::string number_text(double v, bool whole) {
    char buf[32];
    if (whole)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}
} // namespace

std::function<std::string(const void*)> field_range_check(const FieldType& type, double lo,
                                                          double hi) {
    // The check reads its value through an untyped pointer, so the kind is settled here, once,
    // before the pointer is ever cast.
    if (type.kind != FieldKind::int32 && type.kind != FieldKind::float32)
        throw TypeRegistryError("a range bounds a whole-number or float field, not a " +
                                type.display);
    const bool whole = type.kind == FieldKind::int32;
    std::string expected = (whole ? "a whole number from " : "a number from ") +
                           number_text(lo, whole) + " to " + number_text(hi, whole);
    // The closure owns copies of the bounds and the text, so it can outlive this call. Bounds 1
    // and 8 with a value of 9 give "a whole number from 1 to 8, not 9".
    return [whole, lo, hi, expected](const void* v) -> std::string {
        const double x = whole ? static_cast<double>(*static_cast<const std::int32_t*>(v))
                               : static_cast<double>(*static_cast<const float*>(v));
        // A NaN fails both comparisons and is therefore refused.
        if (x >= lo && x <= hi)
            return {};
        return expected + ", not " + number_text(x, whole);
    };
}

std::string readable_type_name(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence the free deleter. If it fails, the raw
    // type name is returned instead.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string TypeInfo::validate(const Component& c) const {
    // Validators run in the order they were added, and those after the first problem are not run.
    for (const ComponentValidator& v : validators)
        if (std::string problem = v(c); !problem.empty())
            return problem;
    return {};
}

std::string_view arg_kind_name(ArgKind k) {
    switch (k) {
    case ArgKind::none:
        return "no argument";
    case ArgKind::boolean:
        return "bool";
    case ArgKind::int32:
        return "int";
    case ArgKind::float32:
        return "float";
    case ArgKind::string:
        return "string";
    case ArgKind::object:
        return "object";
    case ArgKind::asset:
        return "asset";
    }
    return "?";
}

ArgKind arg_kind_of(const MessageArg& a) {
    // Indexed by the variant's active alternative, so this order must match the alternatives of
    // MessageArg; a change to one needs the same change in the other.
    static constexpr ArgKind kinds[] = {ArgKind::none,    ArgKind::boolean, ArgKind::int32,
                                        ArgKind::float32, ArgKind::string,  ArgKind::object,
                                        ArgKind::asset};
    return kinds[a.index()];
}

const FieldInfo* TypeInfo::find_field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n)
            return &f;
    return nullptr;
}

const MessageInfo* TypeInfo::find_message(std::string_view n) const {
    for (const auto& m : messages)
        if (m.name == n)
            return &m;
    return nullptr;
}

const RoutineInfo* TypeInfo::find_routine(std::string_view n) const {
    for (const auto& r : routines)
        if (r.name == n)
            return &r;
    return nullptr;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::existing(std::type_index type, const std::string& name) const {
    const TypeInfo* same_type = find(type);
    const TypeInfo* same_name = find(name);
    // Both lookups must meet in the same entry for a repeat to be accepted. A known type under a
    // new name, or a known name for a new type, throws; null means that both are free.
    if (same_type && same_type == same_name)
        return same_type;
    if (same_type)
        throw TypeRegistryError("component type \"" + same_type->name +
                                "\" cannot be registered again as \"" + name + "\"");
    if (same_name)
        throw TypeRegistryError("component type name \"" + name + "\" is taken by another type");
    return nullptr;
}

TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    // The id is also the entry's index in types_, which holds as long as entries are only
    // appended.
    info->id = static_cast<std::uint32_t>(types_.size());
    // The reference stays valid after the move below and when the vector grows, because the
    // TypeInfo itself lives on the heap and only its pointer moves.
    TypeInfo& ref = *info;
    by_name_.emplace(ref.name, &ref);
    by_type_.emplace(ref.type, &ref);
    types_.push_back(std::move(info));
    return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    // The map is keyed by std::string without a transparent hash, so the view has to be copied for
    // the lookup.
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index t) const {
    auto it = by_type_.find(t);
    return it == by_type_.end() ? nullptr : it->second;
}

} // namespace hc
