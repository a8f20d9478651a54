#pragma once
// The game camera rig. Free look turns the rig from the look axes and tilts the pivot; while the
// player drives (Player_Tps_Controller::switch_camera_towards_car) the rig instead swings behind
// the vehicle at a fixed height and distance, pulled in when something is in the way.

#include "player/pivot_based_camera_rig.hpp"

#include <cstdint>

namespace hc {

class FreeLookCam : public PivotBasedCameraRig {
public:
    float m_MoveSpeed = 1;        // follow speed towards the target
    float m_TurnSpeed = 1.5f;     // degrees of look per unit of look input
    float m_TurnSmoothing = 0.1f; // rotation smoothing rate; 0 turns instantly
    float m_TiltMax = 75;         // largest downward tilt, degrees
    float m_TiltMin = 45;         // largest upward tilt, degrees
    bool m_LockCursor = false;
    bool m_VerticalAutoReturn = false;

    float m_LookAngle = 0;
    float m_TiltAngle = 0;
    Vec3 m_PivotEulers{};
    Quat m_PivotTargetRot{};
    Quat m_TransformTargetRot{};

    // Vehicle view.
    float smooth = 0.3f; // seconds
    float distance = 5;
    float height = 1;
    float Angle = 20; // extra downward pitch, degrees
    std::int32_t lineOfSightMask = 0;
    float yVelocity = 0;
    float xVelocity = 0;

    Ref<GameObject> rotate_cam_guide; // tutorial hint over the look area

    static inline Ref<FreeLookCam> cam_script;

    static constexpr std::int32_t kLookTutorialStep = 4;

    void on_create() override;
    void update() override;
    void on_disable() override;

    void HandleRotationMovement();
    void Car_Follow_Method();
    // Distance from `origin` along `direction` to the first thing on lineOfSightMask, or
    // `distance` when the way is clear.
    float AdjustLineOfSight(Vec3 origin, Vec3 direction);

    static void describe(TypeBuilder<FreeLookCam>& b);

protected:
    void FollowTarget(float delta_time) override;

private:
    void apply_cursor_lock(bool locked, bool visible);
};

} // namespace hc
