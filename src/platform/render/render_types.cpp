/*
 * Adds Camera, ParticleSystem, LineRenderer and Renderer to the process-wide TypeRegistry, each
 * under its class name as a string; a new render component needs its line here.
 */
#include "platform/render/render_types.hpp"

#include "platform/core/scene_loader.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/renderer.hpp"

namespace hc {

void register_render_types() {
    auto& r = TypeRegistry::global();
    r.add<Camera>("Camera");
    r.add<ParticleSystem>("ParticleSystem");
    r.add<LineRenderer>("LineRenderer");
    r.add<Renderer>("Renderer");
}

} // namespace hc
