#pragma once
// The loading screen: loads a game scene in the background while a bar fills, and lets the
// scene replace the current one once it is loaded and at least 2 seconds have passed.

#include "platform/core/component.hpp"
#include "platform/core/runtime.hpp"
#include "platform/ui/image.hpp"

#include <memory>
#include <string>

namespace hc {

class Change_Scene_Loading_bar : public Component {
public:
    Ref<Image> loadingProgbar;
    std::string scene_name;

    static constexpr float LOAD_READY_PERCENTAGE = 0.9f;

    void on_start() override;
    Routine load_progress();

    float timer() const { return timer_; }
    const std::shared_ptr<AsyncSceneLoad>& sceneAO() const { return sceneAO_; }

    static void describe(TypeBuilder<Change_Scene_Loading_bar>& b) {
        b.field("loadingProgbar", &Change_Scene_Loading_bar::loadingProgbar)
            .field("scene_name", &Change_Scene_Loading_bar::scene_name)
            .routine("load_progress", &Change_Scene_Loading_bar::load_progress);
    }

private:
    std::shared_ptr<AsyncSceneLoad> sceneAO_;
    float timer_ = 0;
};

} // namespace hc
