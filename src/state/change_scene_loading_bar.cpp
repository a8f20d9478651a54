/*
 * Starts a background load with activation held back, then runs a routine that moves the bar each
 * frame and lets the scene in when the bar reaches the ready mark.
 */
#include "state/change_scene_loading_bar.hpp"

#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"

namespace hc {

void Change_Scene_Loading_bar::on_start() {
    sceneAO_ = scene().runtime().load_scene_async(scene_name);
    sceneAO_->allow_scene_activation = false;
    start_routine("load_progress");
}

Routine Change_Scene_Loading_bar::load_progress() {
    // Hold the handle: the routine outlives nothing but may see the field replaced.
    std::shared_ptr<AsyncSceneLoad> op = sceneAO_;
    for (bool first = true;; first = false) {
        if (!first) {
            timer_ += time().delta_time();
            if (op->is_done())
                co_return;
        }
        Image* bar = loadingProgbar.get();
        const float p = op->progress();
        const float current = bar ? bar->fill_amount() : 0.0f;
        // Until progress is reported the bar creeps by 0.02 a frame. After that time scales it: at
        // progress 0.9 it shows 0.45 after 1 s and 0.9 after 2 s.
        const float fill = p <= 0 ? current + 0.02f : clamp01(timer_ * 0.5f) * p;
        if (bar) {
            bar->set_fill_amount(fill);
            if (bar->fill_amount() >= LOAD_READY_PERCENTAGE) {
                op->allow_scene_activation = true;
                bar->set_fill_amount(1);
            }
        }
        co_await next_frame();
    }
}

} // namespace hc
