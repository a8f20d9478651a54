#include "menus/menus_types.hpp"

#include "menus/menu_manager.hpp"
#include "menus/menu_ui_manager.hpp"
#include "menus/ui_manager.hpp"
#include "platform/core/type_registry.hpp"

namespace hc {

void register_menus_types() {
    auto& r = TypeRegistry::global();
    r.add<menu_manager>("menu_manager");
    r.add<UI_Manager>("UI_Manager");
    r.add<menu_UI_manager>("menu_UI_manager");
}

} // namespace hc
