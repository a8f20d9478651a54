#include "platform/core/type_registry.hpp"

namespace hc {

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

TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    info->id = static_cast<std::uint32_t>(types_.size());
    TypeInfo& ref = *info;
    by_name_.emplace(ref.name, &ref);
    by_type_.emplace(ref.type, &ref);
    types_.push_back(std::move(info));
    return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index t) const {
    auto it = by_type_.find(t);
    return it == by_type_.end() ? nullptr : it->second;
}

} // namespace hc
