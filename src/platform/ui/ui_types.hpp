#pragma once

namespace hc {
// Registers the user-interface and audio component types and their scene-file checks.
void register_ui_types();
} // namespace hc
