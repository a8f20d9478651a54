/*
 * Steps the enabled animators of a scene once per call and keeps each one's slot number equal to
 * its place in the list, so that removal needs no search.
 */
#include "platform/animation/animation.hpp"

#include "platform/animation/animator.hpp"
#include "platform/core/scene.hpp"

#include <algorithm>

namespace hc {

Animation& Scene::animation() const {
    return required_service<Animation>();
}

void Animation::animate(Scene&, float dt) {
    delivered_ = 0;
    iterating_ = true;
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i])
            a->advance(dt);
    iterating_ = false;
    if (holes_)
        compact();
}

void Animation::add(Animator& a) {
    a.service_ = this;
    a.service_slot_ = static_cast<std::int32_t>(animators_.size());
    animators_.push_back(&a);
    ++count_;
}

void Animation::remove(Animator& a) {
    const auto slot = static_cast<std::size_t>(a.service_slot_);
    if (iterating_) {
        animators_[slot] = nullptr;
        holes_ = true;
    } else {
        // The last animator fills the gap: removing slot 1 of 4 moves slot 3 there. When the last
        // one removes itself it is rewritten in place, and the reset of its slot below must
        // therefore come after.
        Animator* last = animators_.back();
        animators_[slot] = last;
        last->service_slot_ = static_cast<std::int32_t>(slot);
        animators_.pop_back();
    }
    a.service_ = nullptr;
    a.service_slot_ = -1;
    --count_;
}

void Animation::compact() {
    std::erase(animators_, nullptr);
    for (std::size_t i = 0; i < animators_.size(); ++i)
        animators_[i]->service_slot_ = static_cast<std::int32_t>(i);
    holes_ = false;
}

} // namespace hc
