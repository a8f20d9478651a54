#pragma once
// A follow rig of three levels: the rig follows the target, a pivot child carries the tilt and
// the camera sits below the pivot.

#include "player/abstract_target_follower.hpp"

namespace hc {

class PivotBasedCameraRig : public AbstractTargetFollower {
public:
    Ref<Transform> m_Cam;   // the camera found among the rig's children
    Ref<Transform> m_Pivot; // the camera's parent
    Vec3 m_LastTargetPosition{};

    void on_create() override;
};

} // namespace hc
