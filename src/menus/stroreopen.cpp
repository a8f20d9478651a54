/*
 * Hides the gun posters whenever the component is enabled, and shows or hides the store panel on
 * request, skipping references that resolve to null.
 */
#include "menus/stroreopen.hpp"

#include "platform/core/game_object.hpp"

namespace hc {

void stroreopen::on_enable() {
    for (const Ref<GameObject>& poster : guns_poster_features)
        if (GameObject* p = poster.get())
            p->set_active(false);
}

void stroreopen::open_store() {
    if (GameObject* s = store.get())
        s->set_active(true);
}

void stroreopen::cross() {
    if (GameObject* s = store.get())
        s->set_active(false);
}

} // namespace hc
