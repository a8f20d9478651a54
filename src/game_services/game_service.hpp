#pragma once
// Reaching a game service: the subsystem that owns a feature installs its implementation as a
// scene service; until it does, callers get the interface's own default, which does nothing.

#include "platform/core/scene.hpp"

namespace hc {

// The installed implementation of S, or S's do-nothing default. S::none() returns a stateless
// instance, so a caller never checks for absence.
template <class S> S& game_service(const Scene& scene) {
    if (S* s = scene.service<S>())
        return *s;
    return S::none();
}

} // namespace hc
