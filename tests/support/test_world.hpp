#pragma once
// A fresh runtime and scene for one test, with the services it names installed (see
// support/services.hpp): load a scene from JSON text or SceneData, advance frames or seconds,
// read the log.

#include "platform/core/log.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_loader.hpp"
#include "support/scene_builder.hpp"
#include "support/temp_folder.hpp"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace hc::test {

// A temporary folder named after the running test, removed with its contents at the end.
class TempDir : public TempFolder {
public:
    TempDir();
};

// Installs one service into a runtime's scene.
using Install = void (*)(Runtime&);

class TestWorld {
public:
    // Without a data folder in `options` the world gets a temporary one of its own.
    explicit TestWorld(std::initializer_list<Install> services = {}, RuntimeOptions options = {});
    explicit TestWorld(RuntimeOptions options) : TestWorld({}, std::move(options)) {}
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    Runtime& runtime() { return runtime_; }
    Scene& scene() { return runtime_.scene(); }
    LogCapture& log() { return log_; }
    // An installed service (MissingServiceError when the world was made without it).
    template <class S> S& service() { return scene().required_service<S>(); }
    const std::filesystem::path& data_dir() const { return runtime_.options().data_dir; }

    // Loads a scene now (errors throw SceneLoadError).
    void load(std::string_view json, const std::string& name = "Test");
    void load(const SceneData& data, const std::string& name = "Test") { load(data.json(), name); }
    void frames(int n) { runtime_.run_frames(n); }
    void seconds(double s) { runtime_.run_seconds(s); }
    GameObject& object(std::string_view path);

private:
    static RuntimeOptions with_data_dir(RuntimeOptions o, std::optional<TempDir>& own);
    std::optional<TempDir> own_data_;
    LogCapture log_;
    Runtime runtime_;
};

} // namespace hc::test
