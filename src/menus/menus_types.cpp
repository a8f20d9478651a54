/*
 * Adds the menu components to the global type registry, each under the exact spelling of its class
 * name. A new component in this folder needs its header included and its own add line here.
 */
#include "menus/menus_types.hpp"

#include "menus/market_clothes_start_texture_selection.hpp"
#include "menus/melee_combat_system_market_ui.hpp"
#include "menus/menu_manager.hpp"
#include "menus/menu_ui_manager.hpp"
#include "menus/stroreopen.hpp"
#include "menus/ui_manager.hpp"
#include "platform/core/type_registry.hpp"

namespace hc {

void register_menus_types() {
    auto& r = TypeRegistry::global();
    r.add<menu_manager>("menu_manager");
    r.add<UI_Manager>("UI_Manager");
    r.add<menu_UI_manager>("menu_UI_manager");
    r.add<Melee_combat_system_market_ui>("Melee_combat_system_market_ui");
    r.add<market_clothes_start_texture_selection>("market_clothes_start_texture_selection");
    r.add<stroreopen>("stroreopen");
}

} // namespace hc
