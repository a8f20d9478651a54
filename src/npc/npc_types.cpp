/*
 * Adds the path, health, behaviour, manager and ragdoll components to the global type registry,
 * each under a string equal to its class name, which a class rename would not update.
 */
#include "npc/npc_types.hpp"

#include "npc/ai_manager.hpp"
#include "npc/enemy_subscribe.hpp"
#include "npc/generic_health_system.hpp"
#include "npc/path_maker.hpp"
#include "npc/ragdoll_helper.hpp"
#include "platform/core/type_registry.hpp"

namespace hc {

void register_npc_types() {
    auto& r = TypeRegistry::global();
    r.add<Path_maker>("Path_maker");
    r.add<Generic_Health_System>("Generic_Health_System");
    r.add<EnemySubscribe>("EnemySubscribe");
    r.add<AI_Manager>("AI_Manager");
    r.add<RagdollHelper>("RagdollHelper");
    r.add<RagdollPartScript>("RagdollPartScript");
}

} // namespace hc
