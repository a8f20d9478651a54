#pragma once
// Writing each field once. `HC_FIELD(b, bullets_in_clip)` registers a member under its own name,
// so the name string and the member cannot drift apart. `field_group(b, &T::selected)` registers
// the members of a nested run-time struct as fields of the component itself, under their own
// names: a component can keep its state grouped by feature while scene data stays flat.
//
//     auto g = field_group(b, &Player_Tps_Controller::selected);
//     HC_FIELD(g, gun_name_selected);   // scene data: "gun_name_selected"

#include "platform/core/type_registry.hpp"

#include <string>
#include <type_traits>

namespace hc {

template <class T, class G> class FieldGroup {
public:
    FieldGroup(TypeBuilder<T>& b, G T::*group) : b_(b), group_(group) {}

    template <class M> FieldGroup& field(std::string name, M G::*member) {
        G T::*group = group_;
        b_.info().fields.push_back(
            FieldInfo{std::move(name), &field_type<M>(), [group, member](void* owner) -> void* {
                          T& self = *static_cast<T*>(static_cast<Component*>(owner));
                          return &((self.*group).*member);
                      }});
        return *this;
    }

private:
    TypeBuilder<T>& b_;
    G T::*group_;
};

template <class T, class G, class C> FieldGroup<T, G> field_group(TypeBuilder<T>& b, G C::*group) {
    static_assert(std::is_base_of_v<C, T>);
    return FieldGroup<T, G>(b, static_cast<G T::*>(group));
}

// The class whose members a builder registers.
template <class B> struct builder_owner;
template <class T> struct builder_owner<TypeBuilder<T>> { using type = T; };
template <class S> struct builder_owner<StructBuilder<S>> { using type = S; };
template <class T, class G> struct builder_owner<FieldGroup<T, G>> { using type = G; };
template <class B> using builder_owner_t = typename builder_owner<std::remove_cvref_t<B>>::type;

} // namespace hc

#define HC_FIELD(builder, member)                                                                  \
    (builder).field(#member, &::hc::builder_owner_t<decltype(builder)>::member)
