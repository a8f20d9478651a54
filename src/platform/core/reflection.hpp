#pragma once
// Field descriptions for scene loading, cloning and inspection. A field is a name, a FieldType
// and an accessor from its owner to the value; the loader and the cloner work on these
// descriptions only, so no component writes its own parser or copy code.

#include "platform/core/asset.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace hc {

class GameObject;
class Transform;
class Component;
struct TypeInfo;

enum class FieldKind {
    boolean,
    int32,
    float32,
    string,
    vec3,
    quat, // written in scene data as Euler angles in degrees
    color,
    enumeration,
    object_ref,    // Ref<GameObject>
    transform_ref, // Ref<Transform>
    component_ref, // Ref<SomeComponent>
    asset_ref,     // AssetRef<SomeAsset>
    list,          // std::vector<...>
    structure,     // a record type with its own fields
};

struct FieldType;

struct FieldInfo {
    std::string name;
    const FieldType* type = nullptr;
    std::function<void*(void* owner)> access;
    // Optional check of a loaded value: empty when fine, else what was expected.
    std::function<std::string(const void* value)> check;
};

// A check that an int32 or float field lies in [lo, hi].
std::function<std::string(const void*)> field_range_check(const FieldType& type, double lo,
                                                          double hi);

struct FieldType {
    FieldKind kind{};
    std::string display; // "int", "float", "list of Guns", ...
    // Assigns the value at `from` to the one at `to` (both of this type); copies of templates
    // are made of these alone.
    void (*copy)(void* to, const void* from) = nullptr;
    // enumeration: the names of the values 0, 1, 2, ...
    std::vector<std::string> enum_names;
    // component_ref: the target component type, resolved through the registry
    std::type_index target{typeid(void)};
    // asset_ref: the asset section name ("clips", "textures", ...) and a checked setter
    std::string asset_kind;
    std::function<bool(void* field, std::shared_ptr<const Asset>)> set_asset;
    std::function<const Asset*(const void* field)> get_asset;
    // list
    const FieldType* element = nullptr;
    std::function<std::size_t(const void*)> list_size;
    std::function<void(void*, std::size_t)> list_resize;
    std::function<void*(void*, std::size_t)> list_at;
    // structure
    std::vector<FieldInfo> members;
};

// Enumerations used as fields provide `std::span<const std::string_view> enum_names(E)` found by
// argument-dependent lookup.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { enum_names(e) } -> std::convertible_to<std::span<const std::string_view>>;
};

// Record types used as fields provide `static void describe(StructBuilder<S>&)`.
template <class S> class StructBuilder;
template <class S>
concept DescribedStruct = requires(StructBuilder<S>& b) {
    S::describe(b);
};

template <class T> struct is_vector : std::false_type {};
template <class T, class A> struct is_vector<std::vector<T, A>> : std::true_type {
    using element = T;
};
template <class T> struct is_ref : std::false_type {};
template <class T> struct is_ref<Ref<T>> : std::true_type { using target = T; };
template <class T> struct is_asset_ref : std::false_type {};
template <class T> struct is_asset_ref<AssetRef<T>> : std::true_type { using asset = T; };

template <class T> const FieldType& field_type();

template <class S> class StructBuilder {
public:
    explicit StructBuilder(std::vector<FieldInfo>& out) : out_(out) {}
    template <class M, class C> StructBuilder& field(std::string name, M C::*member) {
        out_.push_back(FieldInfo{std::move(name), &field_type<M>(), [member](void* owner) -> void* {
                                     return &(static_cast<S*>(owner)->*member);
                                 }});
        return *this;
    }

private:
    std::vector<FieldInfo>& out_;
};

namespace detail {
template <class T> FieldType make_field_type() {
    FieldType t;
    t.copy = [](void* to, const void* from) {
        *static_cast<T*>(to) = *static_cast<const T*>(from);
    };
    if constexpr (std::is_same_v<T, bool>) {
        t.kind = FieldKind::boolean, t.display = "bool";
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        t.kind = FieldKind::int32, t.display = "int";
    } else if constexpr (std::is_same_v<T, float>) {
        t.kind = FieldKind::float32, t.display = "float";
    } else if constexpr (std::is_same_v<T, std::string>) {
        t.kind = FieldKind::string, t.display = "string";
    } else if constexpr (std::is_same_v<T, Vec3>) {
        t.kind = FieldKind::vec3, t.display = "vector [x, y, z]";
    } else if constexpr (std::is_same_v<T, Quat>) {
        t.kind = FieldKind::quat, t.display = "rotation [x, y, z] in degrees";
    } else if constexpr (std::is_same_v<T, Color>) {
        t.kind = FieldKind::color, t.display = "colour [r, g, b, a]";
    } else if constexpr (NamedEnum<T>) {
        static_assert(sizeof(T) == sizeof(std::int32_t), "enum fields are 32-bit");
        t.kind = FieldKind::enumeration, t.display = "enumeration";
        for (auto n : enum_names(T{}))
            t.enum_names.emplace_back(n);
    } else if constexpr (is_ref<T>::value) {
        using Target = typename is_ref<T>::target;
        if constexpr (std::is_same_v<Target, GameObject>) {
            t.kind = FieldKind::object_ref, t.display = "object reference";
        } else if constexpr (std::is_same_v<Target, Transform>) {
            t.kind = FieldKind::transform_ref, t.display = "transform reference";
        } else {
            t.kind = FieldKind::component_ref, t.display = "component reference";
            t.target = std::type_index(typeid(Target));
        }
    } else if constexpr (is_asset_ref<T>::value) {
        using A = typename is_asset_ref<T>::asset;
        t.kind = FieldKind::asset_ref, t.display = std::string("asset from ") + A::kKind;
        t.asset_kind = A::kKind;
        t.set_asset = [](void* field, std::shared_ptr<const Asset> a) {
            auto typed = std::dynamic_pointer_cast<const A>(a);
            if (a && !typed)
                return false;
            *static_cast<T*>(field) = T(std::move(typed));
            return true;
        };
        t.get_asset = [](const void* field) -> const Asset* {
            return static_cast<const T*>(field)->get();
        };
    } else if constexpr (is_vector<T>::value) {
        using E = typename is_vector<T>::element;
        t.kind = FieldKind::list;
        t.element = &field_type<E>();
        t.display = "list of " + t.element->display;
        t.list_size = [](const void* v) { return static_cast<const T*>(v)->size(); };
        t.list_resize = [](void* v, std::size_t n) { static_cast<T*>(v)->resize(n); };
        t.list_at = [](void* v, std::size_t i) -> void* { return &(*static_cast<T*>(v))[i]; };
    } else if constexpr (DescribedStruct<T>) {
        t.kind = FieldKind::structure, t.display = "record";
        StructBuilder<T> b(t.members);
        T::describe(b);
    } else {
        static_assert(sizeof(T) == 0, "this type cannot be a scene-data field");
    }
    return t;
}
} // namespace detail

template <class T> const FieldType& field_type() {
    static const FieldType type = detail::make_field_type<T>();
    return type;
}

} // namespace hc
