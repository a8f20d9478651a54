#pragma once
// Whether a humanoid lies as a ragdoll: the ragdoll component answers; until it is installed
// nobody falls.

#include "platform/core/service.hpp"

namespace hc {

class GameObject;

class Ragdolls : public Service {
public:
    virtual bool ragdolled(const GameObject& /*humanoid*/) const { return false; }
    virtual void set_ragdolled(GameObject& /*humanoid*/, bool /*on*/) {}

    static Ragdolls& none() {
        static Ragdolls upright;
        return upright;
    }
};

} // namespace hc
