#pragma once
// A game run for the saved-state and start-up tests: a TestWorld over a temporary data folder
// and a temporary scenes folder, with the services a headless run installs. launch() again
// starts the next run of the game on the same saved state.

#include "platform/ui/ui_types.hpp"
#include "state/state_types.hpp"
#include "support/services.hpp"
#include "support/test_world.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace hc::test {

class StateTest : public ::testing::Test {
protected:
    StateTest() {
        register_ui_types();
        register_state_types();
        launch();
    }

    // Ends the current run (if any) and starts a fresh runtime on the same folders. The same
    // services as the headless runtime's; this program does not link the physics and
    // navigation behind the full headless set-up, and nothing here needs them.
    void launch() {
        world_.reset();
        RuntimeOptions o;
        o.data_dir = data_.path();
        o.scenes_dir = scenes_.path();
        world_.emplace(std::initializer_list<Install>{install::storage, install::input,
                                                      install::audio, install::analytics},
                       o);
        Runtime& rt = world_->runtime();
        entered_.clear();
        rt.on_scene_entered = [this](const std::string& name) { entered_.push_back(name); };
    }

    TestWorld& world() { return *world_; }
    Runtime& runtime() { return world_->runtime(); }
    Scene& scene() { return world_->scene(); }
    PrefStore& prefs() { return scene().prefs(); }
    ScriptedAnalytics& analytics() { return world_->service<ScriptedAnalytics>(); }
    // Names of the scenes entered through the runtime since the last launch().
    const std::vector<std::string>& entered() const { return entered_; }

    void write_scene(const std::string& name, const std::string& json) {
        std::ofstream(scenes_.path() / (name + ".json")) << json;
    }
    void write_scene(const std::string& name, const SceneData& data) {
        write_scene(name, data.json());
    }

    template <class T> T& component(std::string_view path) {
        T* c = world_->object(path).get_component<T>();
        if (!c)
            throw std::runtime_error("no such component at " + std::string(path));
        return *c;
    }

    TempDir data_;
    TempDir scenes_;

private:
    std::optional<TestWorld> world_;
    std::vector<std::string> entered_;
};

} // namespace hc::test
