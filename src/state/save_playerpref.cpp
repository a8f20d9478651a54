#include "state/save_playerpref.hpp"

#include "platform/storage/storage.hpp"

namespace hc {

namespace {
PrefStore* store() {
    Storage* s = Storage::current();
    return s ? &s->prefs() : nullptr;
}
} // namespace

void Save_Playerpref::Save_int(std::string_view key, std::int32_t value) {
    if (PrefStore* p = store())
        p->set_int(key, value);
}

void Save_Playerpref::Save_string(std::string_view key, std::string_view value) {
    if (PrefStore* p = store())
        p->set_string(key, value);
}

std::int32_t Save_Playerpref::Get_Save_int(std::string_view key) {
    return Get_int_or(key, 0);
}

std::int32_t Save_Playerpref::Get_int_or(std::string_view key, std::int32_t fallback) {
    PrefStore* p = store();
    return p ? p->get_int(key, fallback) : fallback;
}

std::string Save_Playerpref::Get_Save_string(std::string_view key) {
    PrefStore* p = store();
    return p ? p->get_string(key) : std::string{};
}

void Save_Playerpref::delete_playerpref(std::string_view key) {
    if (PrefStore* p = store())
        p->remove(key);
}

} // namespace hc
