/*
 * On start, looks for the saved clothes name among the listed textures and puts the first match on
 * the preview figure. When nothing matches, the figure keeps the texture it already has.
 */
#include "menus/market_clothes_start_texture_selection.hpp"

#include "menus/fight_events.hpp"
#include "state/save_playerpref.hpp"

namespace hc {

void market_clothes_start_texture_selection::on_start() {
    const std::string worn = Save_Playerpref::Get_Save_string("Clothes_save");
    for (const AssetRef<Texture>& t : clothes)
        if (t && t.name() == worn) {
            if (Renderer* r = player_clone.get())
                r->set_main_texture(t);
            return;
        }
}

void market_clothes_start_texture_selection::describe(
    TypeBuilder<market_clothes_start_texture_selection>& b) {
    using Self = market_clothes_start_texture_selection;
    b.field("clothes", &Self::clothes).field("player_clone", &Self::player_clone);
    for (std::string_view event : kFightAnimationEvents)
        b.message(std::string(event), &Self::fight_event);
    // These two events are outside the shared list, so they are bound one by one to the same empty
    // handler.
    b.message("Superpunch_Right", &Self::fight_event);
    b.message("Mid_kickRound_left", &Self::fight_event);
}

} // namespace hc
