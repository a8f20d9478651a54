/*
 * Turns the camera rig on each update, either from the look axes or behind a vehicle, as a static
 * flag of the player's controller decides. Free look only rotates the rig and its pivot and leaves
 * the position to FollowTarget, while the vehicle view sets rotation and position together. The
 * look and tilt angles and the damping velocities are kept between frames, so each update
 * continues from the last.
 */
#include "player/free_look_cam.hpp"

#include "game_services/game_service.hpp"
#include "game_services/tutorial_guide.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/statics.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/physics.hpp"
#include "platform/ui/input.hpp"
#include "player/player_tps_controller.hpp"

#include <cmath>
#include <limits>

namespace hc {

namespace {
// Initialising this constant registers the reset. on_create fills cam_script only when it is
// empty, so clearing it lets the first rig created afterwards claim it.
const bool statics_registered = [] {
    on_reset_statics([] { FreeLookCam::cam_script = nullptr; });
    return true;
}();

// Look input from a script or a device may be garbage; a non-finite axis counts as no input so
// the angles stay usable.
float read_axis(const Input* input, std::string_view name) {
    if (!input)
        return 0;
    const float v = input->get_axis(name);
    return std::isfinite(v) ? v : 0.0f;
}
} // namespace

void FreeLookCam::describe(TypeBuilder<FreeLookCam>& b) {
    describe_follower(b);
    // After the player's controller (order 0): the rig follows where the player ended the frame.
    b.order(10);
    b.field("m_MoveSpeed", &FreeLookCam::m_MoveSpeed)
        .field("m_TurnSpeed", &FreeLookCam::m_TurnSpeed)
        .field("m_TurnSmoothing", &FreeLookCam::m_TurnSmoothing)
        .field("m_TiltMax", &FreeLookCam::m_TiltMax)
        .field("m_TiltMin", &FreeLookCam::m_TiltMin)
        .field("m_LockCursor", &FreeLookCam::m_LockCursor)
        .field("m_VerticalAutoReturn", &FreeLookCam::m_VerticalAutoReturn)
        .field("smooth", &FreeLookCam::smooth)
        .field("distance", &FreeLookCam::distance)
        .field("height", &FreeLookCam::height)
        .field("Angle", &FreeLookCam::Angle)
        .field("lineOfSightMask", &FreeLookCam::lineOfSightMask)
        .field("rotate_cam_guide", &FreeLookCam::rotate_cam_guide);
}

void FreeLookCam::on_create() {
    PivotBasedCameraRig::on_create();
    if (!cam_script)
        cam_script = this;
    apply_cursor_lock(m_LockCursor, !m_LockCursor);
    // The pivot's starting angles are kept because free look replaces only the tilt and takes yaw
    // and roll from here.
    if (const Transform* pivot = m_Pivot.get()) {
        m_PivotEulers = pivot->rotation().euler_angles();
        m_PivotTargetRot = pivot->local_rotation();
    }
    m_TransformTargetRot = transform().local_rotation();
}

void FreeLookCam::update() {
    if (Player_Tps_Controller::switch_camera_towards_car)
        Car_Follow_Method();
    else
        HandleRotationMovement();
    if (m_LockCursor) {
        // Releasing the primary button applies the lock again, which takes the cursor back if
        // something else had freed it.
        const Input* input = scene().service<Input>();
        if (input && input->get_mouse_button_up(0))
            apply_cursor_lock(true, false);
    }
}

void FreeLookCam::on_disable() {
    // Frees and shows the cursor whatever m_LockCursor says, so a disabled rig does not leave it
    // captured.
    apply_cursor_lock(false, true);
}

void FreeLookCam::apply_cursor_lock(bool locked, bool visible) {
    if (Input* input = scene().service<Input>())
        input->set_cursor(locked, visible);
}

void FreeLookCam::FollowTarget(float delta_time) {
    const Transform* target = m_Target.get();
    if (!target)
        return;
    // Covers a fraction of the remaining gap: at speed 1 and a step of 0.02 s, 2% of it.
    transform().set_position(
        lerp(transform().position(), target->position(), delta_time * m_MoveSpeed));
}

void FreeLookCam::HandleRotationMovement() {
    // A frozen game (time scale 0) takes no look input.
    if (time().time_scale() < std::numeric_limits<float>::denorm_min())
        return;

    // Without an input service both axes read 0, yet the smoothing below still carries the rig
    // towards its stored angles.
    const Input* input = scene().service<Input>();
    const float x = read_axis(input, "Mouse X");
    const float y = read_axis(input, "Mouse Y");

    if (x != 0) {
        TutorialGuide& tutorial = game_service<TutorialGuide>(scene());
        GameObject* guide = rotate_cam_guide.get();
        if (guide && guide->active_self() && tutorial.tutorial_mode()) {
            // Hiding the guide makes the active_self test fail on later look input, so the
            // tutorial is not advanced again while the guide stays hidden.
            guide->set_active(false);
            tutorial.next_tutorial(kLookTutorialStep);
        }
    }

    m_LookAngle += x * m_TurnSpeed;
    m_TransformTargetRot = Quat::euler(0, m_LookAngle, 0);

    // Positive tilt looks down, so the upward limit is negated: the defaults give a range of -45
    // to 75 degrees.
    const float lowest = -m_TiltMin;
    const float highest = m_TiltMax;
    // With auto return the tilt comes straight from the axis: at the default limits y = 0.5 gives
    // -22.5, y = -0.5 gives 37.5 and y = 0 levels the view. Otherwise the input adds up over
    // frames.
    if (m_VerticalAutoReturn)
        m_TiltAngle = y > 0 ? lerpf(0, lowest, y) : lerpf(0, highest, -y);
    else
        m_TiltAngle -= y * m_TurnSpeed;
    // Written out rather than std::clamp: scene data may give a range with its ends swapped.
    m_TiltAngle = std::max(lowest, std::min(m_TiltAngle, highest));

    m_PivotTargetRot = Quat::euler(m_TiltAngle, m_PivotEulers.y, m_PivotEulers.z);

    Transform* pivot = m_Pivot.get();
    if (m_TurnSmoothing > 0) {
        // The share of the remaining turn made this frame; a rate of 10 at 0.02 s gives 0.2, so
        // larger values turn faster.
        const float t = m_TurnSmoothing * time().delta_time();
        if (pivot)
            pivot->set_local_rotation(slerp(pivot->local_rotation(), m_PivotTargetRot, t));
        transform().set_local_rotation(
            slerp(transform().local_rotation(), m_TransformTargetRot, t));
    } else {
        if (pivot)
            pivot->set_local_rotation(m_PivotTargetRot);
        transform().set_local_rotation(m_TransformTargetRot);
    }
}

void FreeLookCam::Car_Follow_Method() {
    const Transform* target = m_Target.get();
    if (!target)
        return;
    const float dt = time().delta_time();
    const Vec3 current = transform().euler_angles();
    const Vec3 wanted = target->euler_angles();
    // The velocity members carry the damping's speed over to the next frame. For a level target
    // and the default Angle the pitch settles at 20 degrees.
    const float pitch = smooth_damp_angle(current.x, wanted.x + Angle, xVelocity, smooth, dt);
    const float yaw = smooth_damp_angle(current.y, wanted.y, yVelocity, smooth, dt);
    // Roll is fixed at 0, so a vehicle leaning sideways does not tip the view.
    transform().set_euler_angles({pitch, yaw, 0});

    // Read after the rotation is set, so the rig backs away along its new heading and keeps the
    // look point straight ahead.
    const Vec3 direction = transform().rotation() * Vec3::back();
    const Vec3 look_point = target->position() + Vec3{0, height, 0};
    const float reach = AdjustLineOfSight(look_point, direction);
    // Clears the tilt left by free look, which would otherwise add to the pitch set above.
    if (Transform* pivot = m_Pivot.get())
        pivot->set_local_rotation(Quat::identity());
    transform().set_position(look_point + direction * reach);
}

float FreeLookCam::AdjustLineOfSight(Vec3 origin, Vec3 direction) {
    const auto mask = static_cast<std::uint32_t>(lineOfSightMask);
    // An empty mask can match nothing, so the ray is skipped and the full distance used.
    if (mask == 0)
        return distance;
    Physics* physics = scene().service<Physics>();
    if (!physics)
        return distance;
    // With distance 5 and a wall 3 units behind the look point this returns 3, which pulls the rig
    // in to the wall.
    if (auto hit = physics->raycast(origin, direction, distance, mask))
        return hit->distance;
    return distance;
}

} // namespace hc
