/*
 * Answers name and id lookups on a parsed controller and checks the names it leaves open against
 * one object. Lookups by id are binary searches in tables of (hash, index) pairs that the parser
 * sorts; lookups by name go through the id and then compare the text. Layers are found by a plain
 * scan. The bind check walks layers, states and bones, puts each name to whichever callbacks are
 * set and collects the refusals, so one pass reports them together instead of stopping at the
 * first.
 */
#include "platform/animation/animator_controller.hpp"

#include <algorithm>

namespace hc {

namespace {

std::int32_t search(const std::vector<std::pair<AnimatorHash, std::int32_t>>& sorted,
                    AnimatorHash hash) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), hash,
                               [](const auto& e, AnimatorHash h) { return e.first < h; });
    // lower_bound gives the first entry not below `hash`, which may belong to a larger id, hence
    // the equality test. An unsorted table would make present entries come out as -1.
    return it != sorted.end() && it->first == hash ? it->second : -1;
}

std::string bone_token(HumanBone role) {
    return std::string(enum_names(role)[static_cast<std::size_t>(role)]);
}

} // namespace

std::int32_t AnimatorLayer::find_state(AnimatorHash hash) const {
    return search(by_hash_, hash);
}

std::int32_t AnimatorLayer::find_state(std::string_view name) const {
    std::int32_t i = find_state(animator_hash(name));
    // An unknown name can hash to the id of a known one, so the stored text decides: same id with
    // different text counts as not found.
    return i >= 0 && states[static_cast<std::size_t>(i)].name == name ? i : -1;
}

AnimatorController::AnimatorController(Private, std::string name) : Asset(std::move(name)) {}

std::int32_t AnimatorController::find_parameter(AnimatorHash hash) const {
    return search(parameter_by_hash_, hash);
}

std::int32_t AnimatorController::find_parameter(std::string_view name) const {
    std::int32_t i = find_parameter(animator_hash(name));
    return i >= 0 && parameters_[static_cast<std::size_t>(i)].name == name ? i : -1;
}

std::int32_t AnimatorController::find_layer(std::string_view name) const {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == name)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::vector<AnimatorBindError>
AnimatorController::bind_errors(const AnimatorBindLookup& lookup) const {
    std::vector<AnimatorBindError> errors;
    auto report = [&](std::string ptr, std::string what) {
        if (!what.empty())
            errors.push_back(AnimatorBindError{file_, std::move(ptr), std::move(what)});
    };
    for (const AnimatorLayer& layer : layers_) {
        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            const AnimatorState& state = layer.states[s];
            // The layer's pointer covers both scene-data forms: state 2 of a layer written in
            // place at "/a" gives "/a/states/2", and in the first entry of a "layers" list
            // "/a/layers/0/states/2".
            const std::string sptr = layer.pointer + "/states/" + std::to_string(s);
            if (lookup.message) {
                // Report in scene-data order, whatever the time order is.
                std::vector<const AnimationEvent*> ordered;
                for (const AnimationEvent& e : state.events)
                    ordered.push_back(&e);
                std::sort(ordered.begin(), ordered.end(),
                          [](auto* a, auto* b) { return a->source_index < b->source_index; });
                for (const AnimationEvent* e : ordered)
                    report(sptr + "/events/" + std::to_string(e->source_index) + "/message",
                           lookup.message(*e));
            }
            if (lookup.behaviour)
                for (std::size_t b = 0; b < state.behaviours.size(); ++b)
                    report(sptr + "/behaviours/" + std::to_string(b),
                           lookup.behaviour(state.behaviours[b]));
        }
    }
    if (lookup.bone)
        for (std::size_t r = 0; r < kHumanBoneCount; ++r)
            if (!bones_[r].empty())
                report(pointer_ + "/bones/" + bone_token(static_cast<HumanBone>(r)),
                       lookup.bone(static_cast<HumanBone>(r), bones_[r]));
    return errors;
}

} // namespace hc
