// The follow camera's zoom (field of view) and pivot, the spine aiming at the crosshair and the
// character's upright yaw.

#include "platform/core/game_object.hpp"
#include "platform/core/time.hpp"
#include "player/cross_hair.hpp"
#include "player/player_tps_controller.hpp"
#include "player/third_person_character.hpp"

namespace hc {

namespace {

constexpr float kAimFieldOfView = 38;
constexpr float kMeleeFieldOfView = 80;
constexpr float kPivotStep = 0.1f; // fraction of the way home per call

void approach_fov(const Ref<Camera>& cam, float target, float factor) {
    if (Camera* c = cam.get())
        c->field_of_view = lerpf(c->field_of_view, target, factor);
}

} // namespace

void Player_Tps_Controller::lock_rotation() {
    offset_x = static_cast<float>(selected.offset_X_selected);
    offset_y = static_cast<float>(selected.offset_y_selected);
    offset_z = static_cast<float>(selected.offset_Z_selected);
    const Transform* aim = crosshair.get();
    if (!aim)
        return;
    const Vec3 target = aim->position();
    if (Transform* bone = spine.get()) {
        bone->look_at(target);
        bone->set_rotation(bone->rotation() * Quat::euler(offset_x, offset_y, offset_z));
    }
    // Standing still, the whole body turns halfway towards the crosshair's yaw.
    const ThirdPersonCharacter* mover = ThirdPersonCharacter::tp_character.get();
    if (mover && mover->m_ForwardAmount == 0) {
        Transform& body = transform();
        body.look_at(target);
        const float yaw = body.euler_angles().y;
        body.set_local_rotation(slerp(body.local_rotation(), Quat::euler(0, yaw, 0), 0.5f));
    }
}

void Player_Tps_Controller::camera_zoom() {
    Camera* c = main_cam.get();
    if (c && c->field_of_view >= kAimFieldOfView)
        c->field_of_view = lerpf(c->field_of_view, kAimFieldOfView,
                                 time().delta_time() * static_cast<float>(zoom_smooth));
}

void Player_Tps_Controller::camera_far() {
    approach_fov(main_cam, kMeleeFieldOfView, time().delta_time() * 5);
}

void Player_Tps_Controller::camera_zoom_default() {
    pos_rand_x = first_pos_x;
    pos_rand_y = first_pos_y;
    pos_rand_z = first_pos_z;
    const Vec3 home{pos_rand_x, pos_rand_y, pos_rand_z};
    const float fov_default = static_cast<float>(default_zoom_cam);
    GameObject* pivot = camera_pivot.get();
    if (pivot) {
        Transform& t = pivot->transform();
        t.set_local_position(lerp(t.local_position(), home, kPivotStep));
    }
    approach_fov(main_cam, fov_default, time().delta_time() * static_cast<float>(zoom_smooth));
    // Without a pivot there is nothing to bring home: the return is over at once.
    if (!pivot || pivot->transform().local_position() == home) {
        if (Camera* c = main_cam.get())
            c->field_of_view = fov_default;
        action_joystick_pressed = false;
    }
}

void Player_Tps_Controller::camera_instant_default() {
    pos_rand_x = first_pos_x;
    pos_rand_y = first_pos_y;
    pos_rand_z = first_pos_z;
    GameObject* pivot = camera_pivot.get();
    if (!pivot)
        return;
    // Called every frame the laser is off: leave a pivot already home untouched, so its camera
    // is not marked as moved.
    Transform& t = pivot->transform();
    const Vec3 p = t.local_position();
    if (p.x != pos_rand_x || p.y != pos_rand_y || p.z != pos_rand_z)
        t.set_local_position({pos_rand_x, pos_rand_y, pos_rand_z});
}

void Player_Tps_Controller::default_player_rot_pos() {
    Transform& t = transform();
    t.set_local_rotation(Quat::euler(0, t.euler_angles().y, 0));
}

void Player_Tps_Controller::gun_aim_recoil_default() {
    if (CrossHair* c = cross_hair_script_ref.get())
        c->resetpos_crosshair();
}

} // namespace hc
