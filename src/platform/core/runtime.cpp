#include "platform/core/runtime.hpp"

#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_loader.hpp"

namespace hc {

Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)), scene_(std::make_unique<Scene>(*this)) {}

Runtime::~Runtime() {
    async_job_.reset();
    scene_.reset();
}

std::filesystem::path Runtime::scene_file(const std::string& name) const {
    return options_.scenes_dir / (name + ".json");
}

void Runtime::load_scene_now(const std::string& name) {
    SceneLoadJob job(*scene_, scene_file(name), name);
    job.run_to_end();
    switch_to(job);
}

void Runtime::load_scene(const std::string& name) {
    pending_load_ = name;
}

std::shared_ptr<AsyncSceneLoad> Runtime::load_scene_async(const std::string& name) {
    auto op = std::make_shared<AsyncSceneLoad>();
    op->name_ = name;
    async_ = op;
    async_job_ = std::make_unique<SceneLoadJob>(*scene_, scene_file(name), name);
    return op;
}

void Runtime::switch_to(SceneLoadJob& job) {
    std::vector<GameObject*> roots = job.take_roots();
    if (before_scene_replaced)
        before_scene_replaced(*this);
    scene_->unload_non_persistent();
    scene_->set_assets(job.take_assets());
    scene_->activate_staged(std::move(roots), job.scene_name());
    if (on_scene_entered)
        on_scene_entered(job.scene_name());
}

void Runtime::step_async_load() {
    if (!async_job_)
        return;
    try {
        if (!async_job_->finished()) {
            async_job_->step();
            async_->progress_ = 0.9f * async_job_->progress();
        }
        if (async_job_->finished() && async_->allow_scene_activation) {
            auto job = std::move(async_job_);
            switch_to(*job);
            async_->progress_ = 1.0f;
            async_->done_ = true;
            async_.reset();
        }
    } catch (const SceneLoadError& e) {
        load_error_ = e.what();
        log::error(load_error_);
        async_->failed_ = true;
        async_job_.reset();
        async_.reset();
    }
}

// The frame, in order:
//  1. as many physics steps of 0.02 s x time scale as fit in the scaled frame time; each runs
//     the every-physics-step hooks, then the physics service (step, triggers, contacts);
//  2. first-frame hooks; 3. every-frame hooks; 4. delayed calls due; 5. routines due;
//  6. services' frame update (navigation); 7. animators advance; 8. after-frame hooks;
//  9. deferred destruction; 10. a pending scene switch (immediate or asynchronous).
void Runtime::frame() {
    if (before_frame)
        before_frame(*this);
    Scene& s = *scene_;
    const float real_dt = options_.frame_seconds;
    const float dt = real_dt * time_.time_scale_;
    time_.frame_count_++;
    time_.unscaled_delta_ = real_dt;
    time_.unscaled_time_ += real_dt;
    time_.delta_ = dt;
    time_.time_ += dt;

    const float step = time_.fixed_delta_time();
    if (step > 0 && dt > 0) {
        time_.physics_accumulator_ += dt;
        // A small tolerance so that steps equal to the frame time are not lost to rounding.
        // The tolerance is relative: an absolute one would run a burst of steps at tiny scales.
        while (time_.physics_accumulator_ >= step * (1 - 1e-6)) {
            time_.physics_accumulator_ -= step;
            time_.in_physics_step_ = true;
            s.run_physics_hooks();
            s.for_each_service([](Service& sv, Scene& sc, float d) { sv.physics_step(sc, d); },
                               step);
            time_.in_physics_step_ = false;
        }
    }
    s.run_start_hooks();
    s.run_update_hooks();
    s.scheduler().run_due_calls(time_.time_);
    s.scheduler().run_routines(time_);
    s.for_each_service([](Service& sv, Scene& sc, float d) { sv.frame_update(sc, d); }, dt);
    s.for_each_service([](Service& sv, Scene& sc, float d) { sv.animate(sc, d); }, dt);
    s.run_late_update_hooks();
    s.run_delayed_destruction();

    if (pending_load_) {
        std::string name = std::move(*pending_load_);
        pending_load_.reset();
        async_job_.reset();
        async_.reset();
        try {
            load_scene_now(name);
        } catch (const SceneLoadError& e) {
            load_error_ = e.what();
            log::error(load_error_);
        }
    } else {
        step_async_load();
    }
}

void Runtime::run_frames(int n) {
    for (int i = 0; i < n; ++i)
        frame();
}

void Runtime::run_seconds(double real_seconds) {
    const int frames = static_cast<int>(real_seconds / options_.frame_seconds + 0.5);
    run_frames(frames);
}

} // namespace hc
