#pragma once
// A mission enemy died: the mission subsystem looks up its receivers on the character's object
// and counts the death; until it is installed nobody is told.

#include "platform/core/service.hpp"

namespace hc {

class GameObject;

class MissionEnemies : public Service {
public:
    virtual void mission_enemy_died(GameObject& /*character*/) {}

    static MissionEnemies& none() {
        static MissionEnemies nobody;
        return nobody;
    }
};

} // namespace hc
