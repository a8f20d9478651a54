/*
 * Enters five component types in the global type registry, each under a string that matches its
 * C++ class name exactly; the two are kept in step by hand.
 */
#include "state/state_types.hpp"

#include "state/cash_manager.hpp"
#include "state/change_scene_loading_bar.hpp"
#include "state/initialize.hpp"
#include "state/save_splash.hpp"
#include "state/splash_screen_script.hpp"

namespace hc {

void register_state_types() {
    auto& r = TypeRegistry::global();
    r.add<Cash_Manager>("Cash_Manager");
    r.add<splash_screen_script>("splash_screen_script");
    r.add<save_splash>("save_splash");
    r.add<initialize>("initialize");
    r.add<Change_Scene_Loading_bar>("Change_Scene_Loading_bar");
}

} // namespace hc
