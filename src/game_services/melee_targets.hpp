#pragma once
// What the player's fists need of a struck character beyond its health: the characters'
// behaviour component answers; until it is installed a throw changes nobody's behaviour.

#include "platform/core/service.hpp"

namespace hc {

class GameObject;

class MeleeTargets : public Service {
public:
    // A character thrown by a knock-out blow stops behaving: its behaviour becomes Death.
    // `character` is the struck object (its behaviour component may sit on a parent).
    virtual void set_behaviour_death(GameObject& /*character*/) {}

    static MeleeTargets& none() {
        static MeleeTargets nobody;
        return nobody;
    }
};

} // namespace hc
