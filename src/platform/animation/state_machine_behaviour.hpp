#pragma once
// State hooks: classes attached to controller states by type name. Each animator gets its own
// instance per state that names the type, so a behaviour may keep per-object fields.

#include "platform/animation/animator_runtime.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace hc {

class Animator;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    // The state started playing (at the start of a cross-fade into it).
    virtual void on_state_enter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    // Every advance while the state plays, the fading-out source of a cross-fade included.
    virtual void on_state_update(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    // The state stopped playing (at the end of a cross-fade out of it).
    virtual void on_state_exit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
};

// Behaviour types by the name controllers use for them.
class StateBehaviourRegistry {
public:
    static StateBehaviourRegistry& global();

    template <class T> void add(std::string name) {
        static_assert(std::is_base_of_v<StateMachineBehaviour, T>);
        factories_[std::move(name)] = [] { return std::make_unique<T>(); };
    }
    bool contains(std::string_view name) const { return factories_.find(name) != factories_.end(); }
    // A new instance, or null for an unknown name.
    std::unique_ptr<StateMachineBehaviour> create(std::string_view name) const;

private:
    std::map<std::string, std::function<std::unique_ptr<StateMachineBehaviour>()>, std::less<>>
        factories_;
};

} // namespace hc
