#pragma once
// A mesh renderer, as state: the main texture of its material and the enabled flag (the
// component's own).

#include "platform/core/asset.hpp"
#include "platform/core/component.hpp"

namespace hc {

class Renderer : public Component {
public:
    AssetRef<Texture> material_main_texture;

    void set_main_texture(AssetRef<Texture> texture) { material_main_texture = std::move(texture); }
    const AssetRef<Texture>& main_texture() const { return material_main_texture; }

    static void describe(TypeBuilder<Renderer>& b) {
        b.field("material_main_texture", &Renderer::material_main_texture);
    }
};

} // namespace hc
