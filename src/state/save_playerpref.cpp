/*
 * Each operation asks store() for the current preference store and forwards the key to it. Without
 * a store the helper logs the operation and key and returns null, and the caller then drops the
 * write or returns a default. Nothing is cached here, so a read reflects what the store holds at
 * that moment.
 */
#include "state/save_playerpref.hpp"

#include "platform/core/log.hpp"
#include "platform/storage/printable.hpp"
#include "platform/storage/storage.hpp"

namespace hc {

namespace {
// The pointer is borrowed from the current Storage; fetch it for each call, since a kept one could
// outlive its owner.
PrefStore* store(std::string_view operation, std::string_view key) {
    if (Storage* s = Storage::current())
        return &s->prefs();
    log::error("Save_Playerpref: " + std::string(operation) + " of key " + quote(key) +
               " ignored: no game is running (no preference store)");
    return nullptr;
}
} // namespace

void Save_Playerpref::Save_int(std::string_view key, std::int32_t value) {
    if (PrefStore* p = store("Save_int", key))
        p->set_int(key, value);
}

void Save_Playerpref::Save_string(std::string_view key, std::string_view value) {
    if (PrefStore* p = store("Save_string", key))
        p->set_string(key, value);
}

std::int32_t Save_Playerpref::Get_Save_int(std::string_view key) {
    PrefStore* p = store("Get_Save_int", key);
    // A missing key and a stored 0 look the same here; Get_int_or can tell them apart with a
    // fallback that is not otherwise used.
    return p ? p->get_int(key, 0) : 0;
}

std::int32_t Save_Playerpref::Get_int_or(std::string_view key, std::int32_t fallback) {
    PrefStore* p = store("Get_int_or", key);
    return p ? p->get_int(key, fallback) : fallback;
}

std::string Save_Playerpref::Get_Save_string(std::string_view key) {
    PrefStore* p = store("Get_Save_string", key);
    return p ? p->get_string(key) : std::string{};
}

void Save_Playerpref::delete_playerpref(std::string_view key) {
    if (PrefStore* p = store("delete_playerpref", key))
        p->remove(key);
}

std::int32_t Save_Playerpref::Add_int(std::string_view key, std::int32_t amount) {
    PrefStore* p = store("Add_int", key);
    return p ? p->add_int(key, amount) : amount;
}

} // namespace hc
