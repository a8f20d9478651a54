#pragma once
// Small null-safe steps the player's feature files share: a missing target does nothing.

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/ui/audio.hpp"

namespace hc::player_helpers {

inline void set_active(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get())
        g->set_active(on);
}

// Whether the object is switched on in itself (a shown panel or pointer).
inline bool shown(const Ref<GameObject>& o) {
    const GameObject* g = o.get();
    return g && g->active_self();
}

inline void play_once(const Ref<AudioSource>& source, const AssetRef<AudioClip>& clip) {
    if (AudioSource* s = source.get())
        s->play_one_shot(clip);
}

// The time scale, with the physics step following it (0.02 s × time scale).
inline void set_time_scale_and_step(Scene& scene, float scale) {
    Time& t = scene.mutable_time();
    t.set_time_scale(scale);
    t.set_fixed_delta_time(0);
}

} // namespace hc::player_helpers
