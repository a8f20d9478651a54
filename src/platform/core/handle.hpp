#pragma once
// Handles between scene objects and components. A handle is an index and a generation into
// one process-wide slot table; once its target is destroyed the slot's generation moves on and
// every handle to it reads empty. Zero means "none".

#include <cstdint>
#include <type_traits>
#include <vector>

namespace hc {

class Object;

namespace detail {
struct Slot {
    Object* target = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t next_free = 0;
};
struct SlotTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used
    std::uint32_t free_head = 0;
};
SlotTable& slot_table();
std::uint32_t acquire_slot(Object* target);
void release_slot(std::uint32_t index);
inline Object* resolve(std::uint32_t index, std::uint32_t generation) {
    if (index == 0)
        return nullptr;
    const Slot& s = slot_table().slots[index];
    return s.generation == generation ? s.target : nullptr;
}
} // namespace detail

// Base of everything a handle can point at: game objects and components.
class Object {
public:
    Object() : slot_(detail::acquire_slot(this)) {}
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { detail::release_slot(slot_); }

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return detail::slot_table().slots[slot_].generation; }

private:
    std::uint32_t slot_;
};

// Untyped handle; the layout every typed handle shares, so reflection can remap it.
struct RefBase {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    RefBase() = default;
    explicit RefBase(const Object* o)
        : index(o ? o->slot() : 0), generation(o ? o->generation() : 0) {}
    Object* get_object() const { return detail::resolve(index, generation); }
    explicit operator bool() const { return get_object() != nullptr; }
    // Set to something that has been destroyed since (an unset handle is not expired).
    bool expired() const { return index != 0 && get_object() == nullptr; }
    void reset() { index = generation = 0; }
    bool same_target(const RefBase& o) const {
        return index == o.index && generation == o.generation;
    }
};

template <class T> class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target) {}
    Ref(T& target) : RefBase(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(get_object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    // Handle to the same target viewed as U when it is one, else empty.
    template <class U> Ref<U> as() const { return Ref<U>(dynamic_cast<U*>(get())); }

    static Ref from_base(const RefBase& b) {
        Ref r;
        static_cast<RefBase&>(r) = b;
        return r;
    }
};

} // namespace hc
