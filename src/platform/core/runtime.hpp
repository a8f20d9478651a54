#pragma once
// The headless runtime: owns the scene, the clock and the settings, advances frames in a fixed
// order and switches scene files by name, at once or asynchronously.

#include "platform/core/settings.hpp"
#include "platform/core/time.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace hc {

class Scene;
class SceneLoadJob;

struct RuntimeOptions {
    std::filesystem::path scenes_dir = "scenes"; // scene NAME is read from NAME.json here
    std::filesystem::path data_dir;              // application data folder
    float frame_seconds = 1.0f / 60.0f;          // real time per frame
    // The headless runtime's start for the random generator and for the clock its reseeding
    // reads, so that the same input gives the same run.
    std::uint32_t seed = 0;
};

// An asynchronous scene load as game code sees it. Progress rises to 0.9 while activation is
// held back; done becomes true once the loaded scene has replaced the current one.
class AsyncSceneLoad {
public:
    float progress() const { return progress_; }
    bool is_done() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& scene_name() const { return name_; }
    bool allow_scene_activation = true;

private:
    friend class Runtime;
    std::string name_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    Scene& scene() { return *scene_; }
    const Time& time() const { return time_; }
    Time& mutable_time() { return time_; }
    Settings& settings() { return settings_; }
    const RuntimeOptions& options() const { return options_; }

    // Loads a scene file now, replacing the current content. Throws SceneLoadError.
    void load_scene_now(const std::string& name);
    // Switches to a scene file at the end of the current frame.
    void load_scene(const std::string& name);
    // Loads a scene file over the next frames; it replaces the current content once loaded and
    // allowed to activate.
    std::shared_ptr<AsyncSceneLoad> load_scene_async(const std::string& name);
    std::filesystem::path scene_file(const std::string& name) const;

    // One frame in the fixed order; see runtime.cpp.
    void frame();
    void run_frames(int n);
    void run_seconds(double real_seconds);

    // Called after each scene switch with the new scene's name.
    std::function<void(const std::string&)> on_scene_entered;
    // Called right before a scene switch replaces the current scene's objects (a reader of the
    // scene, such as the program's pictures, still sees them here).
    std::function<void(Runtime&)> before_scene_replaced;
    // Called once per frame before the frame's work (input scripts feed the controls here).
    std::function<void(Runtime&)> before_frame;
    // The last scene load failure (file: place: what was expected); empty when none.
    const std::string& load_error() const { return load_error_; }

private:
    void step_async_load();
    void switch_to(SceneLoadJob& job);

    RuntimeOptions options_;
    Time time_;
    Settings settings_;
    std::unique_ptr<Scene> scene_;
    std::optional<std::string> pending_load_;
    std::shared_ptr<AsyncSceneLoad> async_;
    std::unique_ptr<SceneLoadJob> async_job_;
    std::string load_error_;
};

} // namespace hc
