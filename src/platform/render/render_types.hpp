#pragma once

namespace hc {
// Registers the camera and effect component types and their scene-file checks.
void register_render_types();
} // namespace hc
