#pragma once
// The market's copy of the player starts in the clothes the player wears.

#include "platform/core/component.hpp"
#include "platform/render/renderer.hpp"

#include <vector>

namespace hc {

class market_clothes_start_texture_selection : public Component {
public:
    std::vector<AssetRef<Texture>> clothes;
    Ref<Renderer> player_clone;

    void on_start() override;
    void fight_event() {}

    static void describe(TypeBuilder<market_clothes_start_texture_selection>& b);
};

} // namespace hc
