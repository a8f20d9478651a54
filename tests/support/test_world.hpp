#pragma once
// A fresh runtime and scene for one test: load a scene from JSON text, advance frames or
// seconds, read the log.

#include "platform/core/log.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_loader.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace hc::test {

// A temporary folder removed with its contents at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class TestWorld {
public:
    explicit TestWorld(RuntimeOptions options = {});
    ~TestWorld();

    Runtime& runtime() { return runtime_; }
    Scene& scene() { return runtime_.scene(); }
    LogCapture& log() { return log_; }

    // Loads scene text now (errors throw SceneLoadError).
    void load(std::string_view json, const std::string& name = "Test");
    void frames(int n) { runtime_.run_frames(n); }
    void seconds(double s) { runtime_.run_seconds(s); }
    GameObject& object(std::string_view path);

private:
    LogCapture log_;
    Runtime runtime_;
};

} // namespace hc::test
