#include "app/commands.hpp"
#include "app/event_log.hpp"
#include "app/player_report.hpp"
#include "app/progress_line.hpp"
#include "app/run_pictures.hpp"
#include "app/run_report.hpp"
#include "game/game_types.hpp"
#include "platform/core/log.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/statics.hpp"
#include "platform/headless/headless.hpp"
#include "platform/headless/input_script.hpp"
#include "platform/picture/scene_reader.hpp"
#include "platform/sdk/device.hpp"
#include "platform/storage/storage.hpp"
#include "state/game_state.hpp"
#include "state/save_playerpref.hpp"

#include <cstdio>
#include <fstream>
#include <optional>

namespace hc {

namespace {

// Prints the run as it happens: "[  3.02 s] panel shown: Main menu". A line repeated frame
// after frame (the aim stick's "pressed") is printed once, then as one count of its repeats.
class Printer {
public:
    Printer(const Runtime*& rt, bool quiet, ProgressLine& progress)
        : rt_(rt), quiet_(quiet), progress_(progress),
          scope_([this](LogLevel level, std::string_view line) { write(level, line); }) {}
    ~Printer() { flush(); }
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    void flush() {
        progress_.clear();
        if (repeats_ > 0)
            std::printf("[%7.2f s] (the line above %d more times)\n", last_time_, repeats_);
        repeats_ = 0;
    }

private:
    void write(LogLevel level, std::string_view line) {
        if (quiet_)
            return;
        const double t = rt_ ? rt_->time().unscaled_time_precise() : 0.0;
        if (level == last_level_ && line == last_) {
            ++repeats_;
            last_time_ = t;
            return;
        }
        flush();
        last_level_ = level;
        last_.assign(line);
        const char* mark = level == LogLevel::error     ? "error: "
                           : level == LogLevel::warning ? "warning: "
                                                        : "";
        std::printf("[%7.2f s] %s%.*s\n", t, mark, static_cast<int>(line.size()), line.data());
    }

    const Runtime*& rt_;
    bool quiet_;
    ProgressLine& progress_;
    std::string last_;
    LogLevel last_level_ = LogLevel::info;
    int repeats_ = 0;
    double last_time_ = 0;
    LogSinkScope scope_;
};

} // namespace

int run_play(const AppOptions& options) {
    const Runtime* current = nullptr;
    ProgressLine progress(!options.quiet);
    Printer printer(current, options.quiet, progress);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    InputScript script;
    const auto script_file =
        options.script.empty() ? options.scenes_dir / "default_script.json" : options.script;
    try {
        script = InputScript::load(script_file);
    } catch (const InputScriptError& e) {
        std::fprintf(stderr, "herocity: %s\n", e.what());
        return 2;
    }
    double seconds = options.seconds;
    if (seconds <= 0)
        seconds = (script.events().empty() ? 0.0 : script.events().back().at) + 3.0;
    if (const std::string why = RunPictures::check(options, seconds); !why.empty()) {
        std::fprintf(stderr, "herocity: %s\n", why.c_str());
        return 1;
    }
    RunPictures pictures(options, seconds);

    register_game_types();
    reset_statics();
    RuntimeOptions ro;
    ro.scenes_dir = options.scenes_dir;
    ro.data_dir = options.data_dir;
    ro.seed = options.seed;
    std::unique_ptr<Runtime> runtime;
    try {
        runtime = make_headless_runtime(ro);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "herocity: %s\n", e.what());
        return 2;
    }
    current = runtime.get();
    const auto& events = static_cast<const EventLog&>(
        runtime->scene().add_service<Telemetry>(std::make_unique<EventLog>(runtime->time())));
    RunReport run_report(events);
    runtime->on_scene_entered = [](const std::string& name) {
        log::info("scene entered: " + name);
    };
    runtime->before_frame = [&script](Runtime& rt) { script.apply_due(rt); };

    try {
        runtime->load_scene_now("Menu");
    } catch (const SceneLoadError& e) {
        std::fprintf(stderr, "herocity: %s\n", e.what());
        return 2;
    }
    PlayerReport report;
    const int frames = static_cast<int>(seconds / ro.frame_seconds + 0.5);
    for (int i = 0; i < frames; ++i) {
        runtime->frame();
        report.observe(*runtime);
        run_report.observe(*runtime);
        if (!runtime->load_error().empty()) {
            progress.clear();
            std::fprintf(stderr, "herocity: %s\n", runtime->load_error().c_str());
            return 2;
        }
        // The player quit from the menu.
        if (const Device* device = runtime->scene().service<Device>();
            device && device->quit_requested())
            break;
        try {
            pictures.after_frame(*runtime, events);
        } catch (const PictureError& e) {
            progress.clear();
            std::fprintf(stderr, "herocity: %s\n", e.what());
            return 2;
        }
        if (progress.due())
            progress.update(runtime->time().unscaled_time_precise(), seconds,
                            Save_Playerpref::Get_Save_int(Enum_save_var::score),
                            count_characters(runtime->scene()));
    }
    try {
        pictures.at_end(*runtime, events);
    } catch (const PictureError& e) {
        progress.clear();
        std::fprintf(stderr, "herocity: %s\n", e.what());
        return 2;
    }
    printer.flush();
    std::printf("summary: scene %s after %.2f s, cash $%d\n", runtime->scene().name().c_str(),
                runtime->time().unscaled_time_precise(),
                Save_Playerpref::Get_Save_int(Enum_save_var::score));
    for (const std::string& line : report.lines())
        std::printf("%s\n", line.c_str());
    for (const std::string& line : run_report.summary_lines())
        std::printf("%s\n", line.c_str());
    if (!options.report.empty()) {
        std::ofstream out(options.report, std::ios::binary | std::ios::trunc);
        out << run_report.json();
        out.close();
        if (!out) {
            std::fprintf(stderr, "herocity: %s: cannot write the report\n",
                         options.report.string().c_str());
            return 2;
        }
    }
    return 0;
}

} // namespace hc
