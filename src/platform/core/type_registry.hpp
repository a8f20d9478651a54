#pragma once
// The type registry: every component type described once, with its name, its scene-data
// fields, its messages (methods callable by name) and its named routines.

#include "platform/core/reflection.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/service.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace hc {

class Component;
class Collider;
struct Collision;

enum class ArgKind { none, boolean, int32, float32, string, object, asset };
std::string_view arg_kind_name(ArgKind k);

using MessageArg = std::variant<std::monostate, bool, std::int32_t, float, std::string,
                                Ref<GameObject>, std::shared_ptr<const Asset>>;
ArgKind arg_kind_of(const MessageArg& a);

struct MessageInfo {
    std::string name;
    ArgKind arg = ArgKind::none;
    std::function<void(Component&, const MessageArg&)> call;
};

struct RoutineInfo {
    std::string name;
    std::function<Routine(Component&)> start;
};

// Which optional hooks a type overrides; the runtime only calls those.
enum Hook : std::uint32_t {
    hook_create = 1u << 0,
    hook_enable = 1u << 1,
    hook_disable = 1u << 2,
    hook_start = 1u << 3,
    hook_update = 1u << 4,
    hook_late_update = 1u << 5,
    hook_fixed_update = 1u << 6,
    hook_trigger_enter = 1u << 7,
    hook_trigger_exit = 1u << 8,
    hook_collision = 1u << 9,
    hook_animator_move = 1u << 10,
    hook_destroy = 1u << 11,
};

// Checks a component after every reference of its scene file has been resolved; returns an
// empty string when it is fine, else what was expected.
using ComponentValidator = std::function<std::string(const Component&)>;

// A service a type cannot work without; a scene file using the type is refused at load when
// the scene lacks it.
struct ServiceNeed {
    std::string_view name;
    bool (*is)(const Service&);
};

struct TypeInfo {
    std::string name;
    std::uint32_t id = 0; // registration order, from 0
    // Per-frame hooks of lower orders run first; equal orders run in registration order.
    std::int32_t order = 0;
    std::type_index type{typeid(void)};
    std::uint32_t hooks = 0;
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> is_instance; // the component is this type or derived
    std::vector<FieldInfo> fields;
    std::vector<MessageInfo> messages;
    std::vector<RoutineInfo> routines;
    std::vector<ComponentValidator> validators;
    std::vector<ServiceNeed> needs;

    // The first problem the validators find, or an empty string.
    std::string validate(const Component& c) const;
    const FieldInfo* find_field(std::string_view n) const;
    const MessageInfo* find_message(std::string_view n) const;
    const RoutineInfo* find_routine(std::string_view n) const;
    bool has(Hook h) const { return (hooks & h) != 0; }
};

template <class T> class TypeBuilder;

// A name taken by another type, or a type used before it was registered: a programming
// error, refused at once rather than leaving a scene to find the wrong type.
class TypeRegistryError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The C++ name of a type as written in source ("hc::Recorder"), for messages.
std::string readable_type_name(const std::type_info& type);

class TypeRegistry {
public:
    static TypeRegistry& global();

    // Registers T under `name` once; registering T again under the same name returns the
    // first registration. Another name for T, or `name` already taken by another type, throws
    // TypeRegistryError.
    template <class T> const TypeInfo& add(std::string name);

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index t) const;
    template <class T> const TypeInfo* find() const { return find(std::type_index(typeid(T))); }
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

private:
    TypeInfo& insert(std::unique_ptr<TypeInfo> info);
    const TypeInfo* existing(std::type_index type, const std::string& name) const;
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> by_name_;
    std::unordered_map<std::type_index, TypeInfo*> by_type_;
};

namespace detail {
template <class F> struct member_fn;
template <class C> struct member_fn<void (C::*)()> {
    static constexpr ArgKind kind = ArgKind::none;
};
template <class C, class A> struct member_fn<void (C::*)(A)> {
    using Arg = std::remove_cvref_t<A>;
    static constexpr ArgKind kind = std::is_same_v<Arg, bool>              ? ArgKind::boolean
                                    : std::is_same_v<Arg, std::int32_t>    ? ArgKind::int32
                                    : std::is_same_v<Arg, float>           ? ArgKind::float32
                                    : std::is_same_v<Arg, std::string>     ? ArgKind::string
                                    : std::is_same_v<Arg, Ref<GameObject>> ? ArgKind::object
                                    : std::is_same_v<Arg, std::shared_ptr<const Asset>>
                                        ? ArgKind::asset
                                        : ArgKind::none;
    static_assert(kind != ArgKind::none, "message argument must be bool, int32, float, "
                                         "string, Ref<GameObject> or shared_ptr<const Asset>");
};

template <class T> std::uint32_t hook_mask();
} // namespace detail

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M, class C> TypeBuilder& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back(
            FieldInfo{std::move(name), &field_type<M>(), [member](void* owner) -> void* {
                          return &(static_cast<T*>(static_cast<Component*>(owner))->*member);
                      }});
        return *this;
    }

    // Bounds the field added last (a whole number or a float) to [lo, hi]; the scene loader
    // refuses a value outside. Counts that size memory take a documented maximum this way.
    TypeBuilder& range(double lo, double hi) {
        FieldInfo& field = last_field("range");
        field.check = field_range_check(*field.type, lo, hi);
        return *this;
    }

    // A check of the field added last, on its loaded value: an empty string when it is fine,
    // else what was expected.
    template <class M> TypeBuilder& check(std::function<std::string(const M&)> f) {
        FieldInfo& field = last_field("check");
        if (field.type != &field_type<M>())
            throw TypeRegistryError(info_.name + "." + field.name + ": check of another type");
        field.check = [f = std::move(f)](const void* v) { return f(*static_cast<const M*>(v)); };
        return *this;
    }

    // A check of the whole component once its file's references are resolved.
    template <class F> TypeBuilder& validate(F f) {
        info_.validators.push_back(
            [f = std::move(f)](const Component& c) { return f(static_cast<const T&>(c)); });
        return *this;
    }

    // A service the type cannot work without (S names itself with kServiceName).
    template <class S> TypeBuilder& needs() {
        info_.needs.push_back(ServiceNeed{S::kServiceName, [](const Service& s) {
                                              return dynamic_cast<const S*>(&s) != nullptr;
                                          }});
        return *this;
    }

    // Where the type's per-frame hooks run among other types' (default 0, lower first).
    TypeBuilder& order(std::int32_t n) {
        info_.order = n;
        return *this;
    }

    template <class F> TypeBuilder& message(std::string name, F C_method) {
        using Info = detail::member_fn<F>;
        MessageInfo m{std::move(name), Info::kind, {}};
        m.call = [C_method](Component& c, const MessageArg& a) {
            T& self = static_cast<T&>(c);
            if constexpr (Info::kind == ArgKind::none) {
                (self.*C_method)();
            } else {
                using Arg = typename Info::Arg;
                if (const Arg* v = std::get_if<Arg>(&a))
                    (self.*C_method)(*v);
                else
                    (self.*C_method)(Arg{});
            }
        };
        info_.messages.push_back(std::move(m));
        return *this;
    }

    template <class C> TypeBuilder& routine(std::string name, Routine (C::*method)()) {
        info_.routines.push_back(RoutineInfo{
            std::move(name), [method](Component& c) { return (static_cast<T&>(c).*method)(); }});
        return *this;
    }

    TypeInfo& info() { return info_; }

private:
    FieldInfo& last_field(const char* what) {
        if (info_.fields.empty())
            throw TypeRegistryError(info_.name + ": " + what + " before any field");
        return info_.fields.back();
    }
    TypeInfo& info_;
};

// Component types may describe themselves with `static void describe(TypeBuilder<T>&)`.
template <class T>
concept DescribedComponent = requires(TypeBuilder<T>& b) {
    T::describe(b);
};

template <class T> const TypeInfo& TypeRegistry::add(std::string name) {
    if (const TypeInfo* e = existing(std::type_index(typeid(T)), name))
        return *e;
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = std::type_index(typeid(T));
    info->hooks = detail::hook_mask<T>();
    info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    info->is_instance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    TypeInfo& ref = insert(std::move(info));
    if constexpr (DescribedComponent<T>) {
        TypeBuilder<T> b(ref);
        T::describe(b);
    }
    return ref;
}

} // namespace hc
