#include "menus/menus_types.hpp"

#include "menus/menu_manager.hpp"
#include "platform/core/type_registry.hpp"

namespace hc {

void register_menus_types() {
    auto& r = TypeRegistry::global();
    r.add<menu_manager>("menu_manager");
}

} // namespace hc
