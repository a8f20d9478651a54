#pragma once
// The motorbike kit's camera: after every frame it follows its target bike from behind and
// above, looking at the rider figure (or the bike); with the switch flag on it sits at one of
// the fixed camera views instead, chosen by next_view().

#include "platform/core/component.hpp"

#include <cstdint>
#include <vector>

namespace hc {

class BikeCamera : public Component {
public:
    Ref<Transform> target;                    // the bike being ridden
    bool switch_view = false;                 // use the fixed views rather than following
    std::vector<Ref<Transform>> camera_views; // copied from the bike's settings on mounting
    Ref<Transform> rider;                     // the figure to frame, copied likewise
    float distance = 4;                       // behind the target, metres
    float height = 1.5f;                      // above the target, metres
    float look_height = 1;                    // above the framed point, metres

    // Cycles through the fixed views (and turns the switch flag on); nothing without views.
    void next_view();
    std::int32_t view_index() const { return view_; }

    void late_update() override;

    static void describe(TypeBuilder<BikeCamera>& b) {
        b.field("target", &BikeCamera::target)
            .field("switch_view", &BikeCamera::switch_view)
            .field("camera_views", &BikeCamera::camera_views)
            .field("rider", &BikeCamera::rider)
            .field("distance", &BikeCamera::distance)
            .field("height", &BikeCamera::height)
            .field("look_height", &BikeCamera::look_height)
            .message("next_view", &BikeCamera::next_view);
    }

private:
    std::int32_t view_ = 0;
};

} // namespace hc
