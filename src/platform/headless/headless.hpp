#pragma once
// The headless runtime: a Runtime with every engine service installed and every platform
// component type registered. Game code sees the same interfaces an engine port provides.

#include "platform/core/runtime.hpp"

#include <memory>

namespace hc {

// Registers the engine layer's component types (UI, audio, physics, ...). Idempotent.
void register_platform_types();
// Installs the headless services into a runtime's scene; throws StorageError when the data
// folder cannot be used.
void install_headless_services(Runtime& runtime);
std::unique_ptr<Runtime> make_headless_runtime(RuntimeOptions options);

} // namespace hc
