#pragma once
// The animation service: the dense list of live animators and the per-frame step that advances
// them in list order. Reached through scene.animation().

#include "platform/core/service.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hc {

class Animator;

class Animation : public Service {
public:
    static constexpr std::string_view kServiceName = "Animation";
    void animate(Scene& scene, float dt) override;

    // Animators that are enabled on active objects.
    std::size_t animator_count() const { return count_; }
    // Animation events and state hooks delivered by the last animate().
    std::uint64_t events_delivered() const { return delivered_; }

private:
    friend class Animator;
    void add(Animator& a);
    void remove(Animator& a);
    void compact();

    // Removal during animate() leaves a hole that is closed afterwards, so the loop neither
    // skips nor repeats an animator; animators added during it wait for the next frame.
    std::vector<Animator*> animators_;
    std::size_t count_ = 0;
    bool iterating_ = false;
    bool holes_ = false;
    std::uint64_t delivered_ = 0;
};

} // namespace hc
