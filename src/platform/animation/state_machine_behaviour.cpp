/*
 * Keeps one process-wide table of behaviour factories, built on first use, and runs the named one
 * for every new instance.
 */
#include "platform/animation/state_machine_behaviour.hpp"

namespace hc {

StateBehaviourRegistry& StateBehaviourRegistry::global() {
    static StateBehaviourRegistry registry;
    return registry;
}

std::unique_ptr<StateMachineBehaviour> StateBehaviourRegistry::create(std::string_view name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

} // namespace hc
