/*
 * Turns the move axes, the jump button and the crouch key into one Move call on the character per
 * physics step. Both update and fixed_update latch the jump press, since either may be the first
 * to see it, and the step that passes it on clears the latch. While the game is paused or the body
 * is ragdolled, neither reads input and no Move is issued.
 */
#include "player/third_person_user_control.hpp"

#include "game_services/game_service.hpp"
#include "game_services/ragdolls.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/statics.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/input.hpp"
#include "player/player_tps_controller.hpp"
#include "player/third_person_character.hpp"
#include "state/game_state.hpp"

namespace hc {

namespace {
const bool registered = [] {
    on_reset_statics([] { ThirdPersonUserControl::tp_usercontrol = {}; });
    return true;
}();
} // namespace

void ThirdPersonUserControl::on_create() {
    if (!tp_usercontrol)
        tp_usercontrol = this;
}

void ThirdPersonUserControl::on_start() {
    if (Camera* cam = Camera::main(scene()))
        m_Cam = &cam->transform();
    else
        log::warning("Warning: no main camera found. Camera-relative controls need a camera "
                     "tagged \"MainCamera\".");
    m_Character = get_component<ThirdPersonCharacter>();
}

bool ThirdPersonUserControl::held_still() const {
    return Pause_functionality::pause || game_service<Ragdolls>(scene()).ragdolled(game_object());
}

void ThirdPersonUserControl::latch_jump() {
    const Input* input = scene().service<Input>();
    const std::uint64_t frame = time().frame_count();
    // The button reads as down for the whole frame, so once a step has cleared m_Jump the frame
    // number alone prevents a second latch. In a 0.05 s frame with two 0.02 s steps, the first
    // takes the press and the second finds latched_frame_ equal to frame.
    if (m_Jump || !input || latched_frame_ == frame || !input->get_button_down("Jump"))
        return;
    m_Jump = true;
    latched_frame_ = frame;
}

// A frame need not run a physics step (0.02 s steps in 1/60 s frames), so the press is also
// caught here and waits for the next step.
void ThirdPersonUserControl::update() {
    if (!held_still())
        latch_jump();
}

void ThirdPersonUserControl::fixed_update() {
    // A jump latched before the hold is not cleared here; it goes to the first step after it.
    if (held_still())
        return;
    latch_jump();
    const Input* input = scene().service<Input>();
    const float h = input ? input->get_axis("Horizontal") : 0.0f;
    const float v = input ? input->get_axis("Vertical") : 0.0f;
    const bool crouch = input && input->get_key("c");
    if (const Transform* cam = m_Cam.get()) {
        const Vec3 f = cam->forward();
        // Dropping y before normalising keeps the camera's tilt from slowing the walk: forward (0,
        // -0.6, 0.8) becomes (0, 0, 1).
        m_CamForward = Vec3{f.x, 0, f.z}.normalized();
        // Running ignores the vertical axis and goes forward at length 2 even with the stick at
        // rest; h = 0.5 adds one unit to the right.
        if (Player_Tps_Controller::run_player)
            m_Move = 2.0f * (m_CamForward + h * cam->right());
        else
            m_Move = v * m_CamForward + h * cam->right();
    } else {
        m_Move = v * Vec3::forward() + h * Vec3::right();
    }
    if (ThirdPersonCharacter* character = m_Character.get())
        character->Move(m_Move, crouch, m_Jump);
    m_Jump = false;
}

} // namespace hc
