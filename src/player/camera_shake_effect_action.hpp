#pragma once
// Shakes its object (the camera) for a while: every frame the local position is the resting one
// plus a small random offset; at the end the resting position is restored.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

#include <string_view>

namespace hc {

class camera_shake_effect_action : public Component {
public:
    static inline Ref<camera_shake_effect_action> shakeitcam; // the first one created

    // Ranges of the per-frame offsets, x then y.
    struct Ranges {
        float x_min, x_max, y_min, y_max;
    };
    static constexpr Ranges kGunShake{0.01f, 0.02f, 0.008f, 0.015f};
    static constexpr Ranges kMeleeShake{0.03f, 0.038f, 0.03f, 0.06f};
    static constexpr std::string_view kRoutine = "shake";

    void on_create() override;
    void on_disable() override;

    // Start a shake of `duration` seconds (gun recoil, melee blows). A new shake replaces a
    // running one and keeps its resting position.
    void shake(float duration);
    void shake_melee(float duration);

    bool shaking() const { return shaking_; }

    static void describe(TypeBuilder<camera_shake_effect_action>& b) {
        b.message("shake", &camera_shake_effect_action::shake)
            .message("shake_melee", &camera_shake_effect_action::shake_melee);
    }

private:
    void start(float duration, const Ranges& r);
    Routine run(float duration, Ranges r);

    Vec3 rest_{};
    bool shaking_ = false;
};

} // namespace hc
