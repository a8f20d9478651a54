// The order between types that follow one another each frame.

#include "player/free_look_cam.hpp"
#include "player/player_tps_controller.hpp"
#include "player/player_types.hpp"

#include <gtest/gtest.h>

namespace hc {
namespace {

TEST(UpdateOrder, TheCameraRigRunsAfterThePlayer) {
    register_player_types();
    const TypeInfo* player = TypeRegistry::global().find<Player_Tps_Controller>();
    const TypeInfo* rig = TypeRegistry::global().find<FreeLookCam>();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(rig, nullptr);
    EXPECT_GT(rig->order, player->order);
}

} // namespace
} // namespace hc
