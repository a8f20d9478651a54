#include "player/pivot_based_camera_rig.hpp"

#include "platform/core/game_object.hpp"
#include "platform/render/camera.hpp"

namespace hc {

namespace {
// The first Camera at or below `o` on objects that are active in themselves. While a loaded
// hierarchy comes to life the rig is created before its children are active in the hierarchy,
// so the usual active-only lookup would not see the camera yet.
Camera* find_camera(const GameObject& o) {
    if (!o.active_self())
        return nullptr;
    if (Camera* c = o.get_component<Camera>())
        return c;
    for (const Transform* child : o.transform().children())
        if (Camera* c = find_camera(child->game_object()))
            return c;
    return nullptr;
}
} // namespace

void PivotBasedCameraRig::on_create() {
    if (Camera* cam = find_camera(game_object())) {
        m_Cam = cam->transform();
        m_Pivot = cam->transform().parent();
    }
}

} // namespace hc
