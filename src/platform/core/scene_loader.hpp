#pragma once
// Scene files: JSON with assets, templates and the object tree, each component's fields checked
// against the type registry. A bad file is refused with "file: json-pointer: what was expected"
// and nothing of it runs.

#include "platform/core/asset.hpp"
#include "platform/core/json_text.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

class Scene;
class GameObject;

class SceneLoadError : public std::runtime_error {
public:
    SceneLoadError(const std::string& file, const std::string& pointer, const std::string& what)
        : std::runtime_error(
              one_line(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + what)) {}
};

// Loaders for the asset sections of a scene file beyond "clips" and "textures". A loader gets
// the asset's JSON text and throws SceneLoadError on bad data.
using AssetLoader = std::function<std::shared_ptr<const Asset>(
    const std::string& name, std::string_view json, const std::string& file,
    const std::string& pointer)>;
void register_asset_loader(std::string section, AssetLoader loader);

// Loads one scene file in steps; the runtime drives it (at once or over frames).
class SceneLoadJob {
public:
    SceneLoadJob(Scene& scene, std::filesystem::path file, std::string scene_name);
    ~SceneLoadJob();
    SceneLoadJob(const SceneLoadJob&) = delete;
    SceneLoadJob& operator=(const SceneLoadJob&) = delete;

    // Reads the scene from this text instead of the file (the file name labels errors).
    void set_text(std::string text);
    // Does the next slice of work; true while more remains. Throws SceneLoadError.
    bool step();
    void run_to_end();
    // Share of the work done, 0..1.
    float progress() const;
    bool finished() const;
    const std::string& scene_name() const { return scene_name_; }
    // The staged roots (templates included), handed over once finished.
    std::vector<GameObject*> take_roots();
    // The file's assets, for the scene to keep once the file has replaced the old one.
    AssetTable take_assets();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string scene_name_;
};

// While a file's components are checked, the assets of that file (null otherwise), so checks
// and lookups by name see the file's assets before the scene takes them.
const AssetTable* loading_assets();
std::shared_ptr<const Asset> lookup_asset(const AssetTable& table, std::string_view kind,
                                          std::string_view name);

// A key as one token of a JSON pointer ("a/b" becomes "a~1b").
std::string escape_pointer_token(std::string_view s);

// Loads a whole file text into a scene now, activating it (for tests and tools).
void load_scene_text(Scene& scene, std::string_view json, const std::string& file_label,
                     const std::string& scene_name);

} // namespace hc
