// A scene file as the loader reads it: every component type of the game registered, the
// services of a headless run installed. Bad files must be refused with a SceneLoadError.

#include "fuzz_support.hpp"
#include "game/game_types.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/statics.hpp"
#include "platform/headless/headless.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hc;
    fuzz::quiet_log();
    static const bool registered = (register_game_types(), true);
    (void)registered;
    // A fresh run per input, so no input depends on what an earlier one left.
    reset_statics();
    RuntimeOptions options;
    options.data_dir = fuzz::scratch() / "data";
    options.scenes_dir = fuzz::scratch();
    auto runtime = make_headless_runtime(options);
    try {
        load_scene_text(runtime->scene(),
                        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json",
                        "Fuzz");
    } catch (const SceneLoadError&) {
    }
    runtime.reset();
    reset_statics();
    return 0;
}
