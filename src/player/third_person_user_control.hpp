#pragma once
// The player's stick input: every physics step it reads the move stick, the jump button and the
// crouch key and hands a camera-relative move to the character mover.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

#include <cstdint>

namespace hc {

class ThirdPersonCharacter;

class ThirdPersonUserControl : public Component {
public:
    static inline Ref<ThirdPersonUserControl> tp_usercontrol;

    // Found at start, then the state of the last step.
    Ref<ThirdPersonCharacter> m_Character;
    Ref<Transform> m_Cam;
    Vec3 m_CamForward{};
    Vec3 m_Move{};
    bool m_Jump = false; // latched until a physics step consumes it

    void on_create() override;
    void on_start() override;
    void update() override;
    void fixed_update() override;

private:
    bool held_still() const;
    void latch_jump();

    // The frame whose "Jump" press was latched: a frame with several physics steps, or a press
    // seen both by a step and by the frame's update, asks for one jump only.
    std::uint64_t latched_frame_ = 0;
};

} // namespace hc
