// An input script of any text: refused with an InputScriptError naming the place, or parsed
// and applied to a running scene frame by frame.

#include "fuzz_support.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/headless/input_script.hpp"
#include "platform/ui/input.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hc;
    fuzz::quiet_log();
    InputScript script;
    try {
        script =
            InputScript::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    } catch (const InputScriptError&) {
        return 0;
    }
    Runtime runtime{RuntimeOptions{}};
    runtime.scene().add_service(std::make_unique<ScriptedInput>(runtime.time()));
    // Ten seconds of frames are enough to reach every early event.
    for (int frame = 0; frame < 600; ++frame) {
        script.apply_due(runtime);
        runtime.frame();
    }
    return 0;
}
