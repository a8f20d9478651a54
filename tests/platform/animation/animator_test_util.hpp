#pragma once
// Small helpers for animator tests: controllers from text and readable views of a step.

#include "platform/animation/animator_runtime.hpp"

#include <string>
#include <vector>

namespace hc::test {

inline std::shared_ptr<const AnimatorController> controller(const std::string& json) {
    return AnimatorController::parse(json, "test.json", "/controllers/c");
}

// The message names raised in a step, in order.
inline std::vector<std::string> messages(const AnimatorRuntime& a, const AnimatorStep& step) {
    std::vector<std::string> out;
    for (const AnimatorEvent& e : step.events)
        if (e.kind == AnimatorEventKind::message)
            out.push_back(a.controller()
                              .layers()[e.layer]
                              .states[static_cast<std::size_t>(e.state)]
                              .events[e.event]
                              .message);
    return out;
}

// The hooks raised in a step as "enter A", "update A", "exit B".
inline std::vector<std::string> hooks(const AnimatorRuntime& a, const AnimatorStep& step) {
    std::vector<std::string> out;
    for (const AnimatorEvent& e : step.events) {
        const char* kind = e.kind == AnimatorEventKind::state_enter    ? "enter "
                           : e.kind == AnimatorEventKind::state_update ? "update "
                           : e.kind == AnimatorEventKind::state_exit   ? "exit "
                                                                       : nullptr;
        if (kind)
            out.push_back(
                kind +
                a.controller().layers()[e.layer].states[static_cast<std::size_t>(e.state)].name);
    }
    return out;
}

} // namespace hc::test
