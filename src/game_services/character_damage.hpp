#pragma once
// Hurting a non-player character and reading its health: the population's health component
// answers; until it is installed a character reads as having no health component.

#include "platform/core/service.hpp"

#include <cstdint>
#include <optional>

namespace hc {

class GameObject;

class CharacterDamage : public Service {
public:
    // The four ways of being hurt, named as on the character's health component.
    virtual void health_system_ai_ragdoll(GameObject& /*character*/, std::int32_t /*damage*/) {}
    virtual void health_system_AI_Melee_Death(GameObject& /*character*/, std::int32_t /*damage*/) {}
    virtual void health_system_AI_Melee_force_fantacy_Death(GameObject& /*character*/) {}
    virtual void health_system_AI(GameObject& /*character*/, std::int32_t /*damage*/) {}
    // The character's current health; nullopt when it carries no health component.
    virtual std::optional<std::int32_t> health(const GameObject& /*character*/) const {
        return std::nullopt;
    }
    // The attacked character picks flight or fight, and so do its neighbours.
    virtual void which_action_behaviour_should_perform_next(GameObject& /*character*/,
                                                            GameObject& /*attacker*/,
                                                            std::int32_t /*radius*/) {}

    static CharacterDamage& none() {
        static CharacterDamage nobody;
        return nobody;
    }
};

} // namespace hc
